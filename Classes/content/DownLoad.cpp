#include "content/DownLoad.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"

namespace {

// Only a plain file counts as present: a link planted there is fetched over.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool speaksHttp(const std::string& url) {
    std::string head = url.substr(0, 8);
    for (char& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// Whether `path` names a file inside the writable directory through real
// folders only: no "." or ".." step, no symbolic link, nothing but folders.
bool insideDataDirectory(const std::string& path) {
    const std::string& root = engine::FileUtils::getWritablePath();
    if (root.empty() || path.size() <= root.size() || path.compare(0, root.size(), root) != 0) return false;
    std::string walked = root;
    size_t at = root.size();
    for (;;) {
        size_t slash = path.find('/', at);
        std::string step = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (step.empty() || step == "." || step == "..") return false;
        if (slash == std::string::npos) return true;
        walked += step;
        struct stat st {};
        if (::lstat(walked.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        walked += '/';
        at = slash + 1;
    }
}

struct Sink {
    FILE* file;
    size_t written = 0;
    size_t limit;
    bool overflow = false;
};

// Unique per process and call, so two threads fetching the same file (the
// queue and a machine's probability refresh) never share a temporary file.
std::string temporaryPathFor(const std::string& path) {
    static std::atomic<unsigned long> serial{0};
    return path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
}

// The bytes arrive decoded, so the cap holds however well the reply was compressed.
size_t writeCallback(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t bytes = size * count;
    if (bytes > sink->limit - sink->written) {
        sink->overflow = true;
        return 0;
    }
    sink->written += bytes;
    return DownLoad::my_fwrite(data, size, count, sink->file);
}

// A new file only this process can have made: a name planted beforehand
// (a link to somewhere else) makes it fail instead of being followed.
FILE* createPartFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, "w+b");
    if (!file) ::close(fd);
    return file;
}

}  // namespace

size_t DownLoad::my_fwrite(void* data, size_t size, size_t count, FILE* stream) {
    if (!stream) {
        engine::messageBox("fp为空", "fp为空");
        return static_cast<size_t>(-1);
    }
    return std::fwrite(data, size, count, stream);
}

int DownLoad::startDownLoad(DownLoadProperty* job) {
    if (!job) return 0;
    auto refuse = [job](const char* why) {
        engine::logWarning("DownLoad: refused %s for %s: %s", job->url.c_str(), job->localPath.c_str(), why);
        job->refused = true;
        return 0;
    };
    if (!speaksHttp(job->url)) return refuse("only http and https are fetched");
    if (!insideDataDirectory(job->localPath)) return refuse("not a file inside the data directory");
    if (!job->overwrite && fileExists(job->localPath)) return 1;
    const size_t limit = job->maxBytes > 0 ? job->maxBytes : kMaxFileBytes;

    const std::string partPath = temporaryPathFor(job->localPath);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        FILE* file = createPartFile(partPath);
        if (!file) return 0;
        CURL* handle = curl_easy_init();
        if (!handle) {
            engine::log("没有创建成功");
            std::fclose(file);
            std::remove(partPath.c_str());
            return 0;
        }
        Sink sink{file, 0, limit};
        curl_easy_setopt(handle, CURLOPT_URL, job->url.c_str());
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &writeCallback);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, kTimeoutSeconds);
        curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "gzip");
        CURLcode code = curl_easy_perform(handle);
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(handle);
        // An error page is not the file: stored, it would count as present and
        // never be fetched again. No status at all is no HTTP reply.
        const bool statusOk = status >= 200 && status < 300;
        std::fseek(file, 0, SEEK_END);
        long size = std::ftell(file);
        bool written = std::fclose(file) == 0;
        if (code == CURLE_OK && statusOk && size > 0 && written) {
            if (std::rename(partPath.c_str(), job->localPath.c_str()) == 0) return 2;
            engine::logWarning("DownLoad: cannot store %s", job->localPath.c_str());
            break;
        }
        if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
            std::remove(partPath.c_str());
            char why[64];
            std::snprintf(why, sizeof why, "larger than %zu bytes", limit);
            return refuse(why);
        }
        if (code == CURLE_OK && status >= 300 && status < 400) {
            std::remove(partPath.c_str());
            return refuse("a redirect, which is not followed");
        }
        if (code != CURLE_OK)
            engine::logWarning("DownLoad: %s: %s", job->url.c_str(), curl_easy_strerror(code));
        else if (!statusOk)
            engine::logWarning("DownLoad: %s: status %ld", job->url.c_str(), status);
        std::remove(partPath.c_str());
    }
    std::remove(partPath.c_str());
    return 0;
}

int DownLoad::startDownLoadRetrying(DownLoadProperty* job, const std::atomic<bool>* cancel) {
    auto cancelled = [cancel] { return cancel && cancel->load(); };
    for (int attempt = 0; attempt < kJobAttempts && !cancelled(); ++attempt) {
        if (attempt > 0) {
            for (int waited = 0; waited < kRetryPauseMs && !cancelled(); waited += 50) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (cancelled()) break;
        }
        int result = startDownLoad(job);
        if (result != 0 || job->refused) return result;
    }
    return 0;
}
