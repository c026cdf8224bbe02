#pragma once

#include <cstddef>
#include <string>

// One file download job, owned by the caller (usually on its stack).
struct DownLoadProperty {
    // The file to write; it must lie inside the writable data directory.
    std::string localPath;
    // The address to fetch (http or https).
    std::string url;
    // When false and localPath already exists, nothing is fetched.
    bool overwrite = false;
    // The most bytes the file may have once decoded; 0 means DownLoad::kMaxFileBytes.
    size_t maxBytes = 0;
    // Set by the downloader when it refused the job for good (another scheme,
    // a path outside the data directory, a file over its cap): repeating it
    // would only be refused again.
    bool refused = false;
};
