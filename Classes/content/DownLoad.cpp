#include "content/DownLoad.h"

#include <curl/curl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"

namespace {

bool fileExists(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// Unique per process and call, so two threads fetching the same file (the
// queue and a machine's probability refresh) never share a temporary file.
std::string temporaryPathFor(const std::string& path) {
    static std::atomic<unsigned long> serial{0};
    return path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
}

size_t writeCallback(char* data, size_t size, size_t count, void* stream) {
    return DownLoad::my_fwrite(data, size, count, static_cast<FILE*>(stream));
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
    if (!job->overwrite && fileExists(job->localPath)) return 1;

    const std::string partPath = temporaryPathFor(job->localPath);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        FILE* file = std::fopen(partPath.c_str(), "w+b");
        if (!file) return 0;
        CURL* handle = curl_easy_init();
        if (!handle) {
            engine::log("没有创建成功");
            std::fclose(file);
            std::remove(partPath.c_str());
            return 0;
        }
        curl_easy_setopt(handle, CURLOPT_URL, job->url.c_str());
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &writeCallback);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, file);
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, kTimeoutSeconds);
        curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "gzip");
        CURLcode code = curl_easy_perform(handle);
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(handle);
        // An error page is not the file: stored, it would count as present and
        // never be fetched again. Status 0 is a scheme without one (file://).
        const bool statusOk = status == 0 || (status >= 200 && status < 300);
        std::fseek(file, 0, SEEK_END);
        long size = std::ftell(file);
        bool written = std::fclose(file) == 0;
        if (code == CURLE_OK && statusOk && size > 0 && written) {
            if (std::rename(partPath.c_str(), job->localPath.c_str()) == 0) return 2;
            engine::logWarning("DownLoad: cannot store %s", job->localPath.c_str());
            break;
        }
        if (code != CURLE_OK)
            engine::logWarning("DownLoad: %s: %s", job->url.c_str(), curl_easy_strerror(code));
        else if (!statusOk)
            engine::logWarning("DownLoad: %s: status %ld", job->url.c_str(), status);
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
        if (result != 0) return result;
    }
    return 0;
}
