#pragma once

#include <string>

// One file download job, owned by the caller (usually on its stack).
struct DownLoadProperty {
    // The file to write.
    std::string localPath;
    // The address to fetch.
    std::string url;
    // When false and localPath already exists, nothing is fetched.
    bool overwrite = false;
};
