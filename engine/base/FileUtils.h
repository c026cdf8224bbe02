#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Where files live: the packaged content root (read-only, the application
// package) and the writable directory (downloads, settings, cookies). Both are
// settings of the process; the desktop driver fills them from the command line.
class FileUtils {
  public:
    static void setContentRoot(const std::string& dir);
    static const std::string& getContentRoot();
    static void setWritablePath(const std::string& dir);
    // Always ends with "/".
    static const std::string& getWritablePath();

    // Absolute paths are returned as they are; a relative name is looked up in
    // the writable directory, then in the content root; "" when neither has it.
    static std::string fullPathForFilename(const std::string& name);

    static bool isFileExist(const std::string& path);
    static bool isDirectoryExist(const std::string& path);
    // Creates the folder and its parents.
    static bool createDirectory(const std::string& path);
    static bool removeFile(const std::string& path);
    // False when the file is missing, unreadable or larger than `maxBytes`.
    static bool readFile(const std::string& path, std::string& out, size_t maxBytes = 256u * 1024u * 1024u);
    // Writes a temporary file beside `path`, flushes it to disk and renames it
    // over `path`, so a crash leaves either the old or the new file, never half.
    static bool writeFileAtomically(const std::string& path, const std::string& bytes);
    // Tests only: runs after the temporary file is flushed and before the rename,
    // so a test can stop the process exactly there (a crash between the two).
    static void setBeforeRenameHook(std::function<void(const std::string& tempPath)> hook);
    // The default writable directory of the desktop: $XDG_DATA_HOME/<app> or ~/.local/share/<app>.
    static std::string defaultUserDataDirectory(const std::string& appFolder);
};

}  // namespace engine
