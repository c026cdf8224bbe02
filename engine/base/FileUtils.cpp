/*
 * Finds, reads and safely replaces files for the engine over POSIX calls. Relative names are
 * looked up in the writable folder and then in the content root, both process-wide settings
 * without a lock. Failures come back as false or an empty path, not as exceptions. Writing goes
 * through a temporary file that is renamed over the target, so a reader sees either the old
 * content or the new.
 */
#include "engine/base/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"

namespace engine {

namespace {
std::string& contentRoot() {
    // Built on first use, so other static initializers can already call in.
    static std::string root = ".";
    return root;
}
std::string& writablePath() {
    static std::string path = "./";
    return path;
}
std::string joined(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}
}  // namespace

void FileUtils::setContentRoot(const std::string& dir) {
    contentRoot() = dir.empty() ? "." : dir;
}

const std::string& FileUtils::getContentRoot() {
    return contentRoot();
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::string path = dir.empty() ? "." : dir;
    // The stored path always ends in a slash, so a name can be appended directly.
    if (path.back() != '/') path += '/';
    writablePath() = path;
}

const std::string& FileUtils::getWritablePath() {
    return writablePath();
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
    if (name.empty()) return "";
    // An absolute path skips both folders and is only checked for existence.
    if (name[0] == '/') return isFileExist(name) ? name : "";
    // The writable folder comes first, so a file there hides one of the same name in the content.
    std::string inWritable = joined(writablePath(), name);
    if (isFileExist(inWritable)) return inWritable;
    std::string inContent = joined(contentRoot(), name);
    if (isFileExist(inContent)) return inContent;
    return "";
}

bool FileUtils::isFileExist(const std::string& path) {
    struct stat st {};
    // Only regular files count; a folder of that name gives false.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    if (isDirectoryExist(path)) return true;
    std::string partial;
    size_t start = 0;
    // Creates one level per pass: a/b/c makes a, then a/b, then a/b/c. A leading slash gives an
    // empty first part, which is skipped.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        partial = path.substr(0, slash);
        if (!partial.empty() && !isDirectoryExist(partial)) {
            // EEXIST is accepted because another thread or process may have made the folder since
            // the check above.
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
                logWarning("files: cannot create folder %s", partial.c_str());
                return false;
            }
        }
        start = slash + 1;
    }
    // Checked once more, since EEXIST could also have meant a plain file.
    return isDirectoryExist(path);
}

bool FileUtils::removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool FileUtils::readFile(const std::string& path, std::string& out, size_t maxBytes) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    struct stat st {};
    // The size is taken from the open file, so it belongs to the very file being read. One larger
    // than maxBytes is refused, not cut short.
    if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > maxBytes) {
        std::fclose(f);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = out.empty() ? 0 : std::fread(&out[0], 1, out.size(), f);
    std::fclose(f);
    // If the file shrank after it was measured, only the bytes actually read are kept.
    out.resize(got);
    return true;
}

namespace {
std::function<void(const std::string&)>& beforeRenameHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}
std::atomic<unsigned> tempCounter{0};
}  // namespace

void FileUtils::setBeforeRenameHook(std::function<void(const std::string& tempPath)> hook) {
    beforeRenameHook() = std::move(hook);
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& bytes) {
    // The counter keeps two threads of one process writing the same file off each other's temporary.
    std::string temp =
        path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(tempCounter.fetch_add(1));
    // Mode 0600 makes the file readable by its owner only, and the rename carries that over to the
    // target.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        logWarning("files: cannot write %s", temp.c_str());
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so it is simply repeated.
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(temp.c_str());
            logWarning("files: write to %s failed", temp.c_str());
            return false;
        }
        // A write may take only part of the data; the next pass goes on from there.
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool ok = ::fsync(fd) == 0;
    // close() stands first so that it runs even when the sync failed.
    ok = (::close(fd) == 0) && ok;
    // At this point the temporary is complete and the target still untouched.
    if (ok && beforeRenameHook()) beforeRenameHook()(temp);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        logWarning("files: cannot replace %s", path.c_str());
        return false;
    }
    return true;
}

std::string FileUtils::defaultUserDataDirectory(const std::string& appFolder) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset, here and for HOME.
    if (xdg && *xdg) return joined(xdg, appFolder);
    const char* home = std::getenv("HOME");
    // With HOME=/h and the folder app this gives /h/.local/share/app; without HOME it starts at
    // the current folder.
    return joined(joined(home && *home ? home : ".", ".local/share"), appFolder);
}

}  // namespace engine
