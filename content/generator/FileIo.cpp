/*
 * Moves whole files between disk and strings in binary mode, so bytes are not translated;
 * writeIfChanged compares through read first.
 */
#include "FileIo.h"

#include <fstream>
#include <sstream>

bool FileIo::read(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool FileIo::writeIfChanged(const std::filesystem::path& p, const std::string& bytes) {
    std::string old;
    // A missing file fails the read and so falls through to the write.
    if (read(p, old) && old == bytes) return true;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}
