#pragma once

#include <map>
#include <mutex>
#include <string>

namespace engine {

// The key-value settings store: booleans, integers, floats and texts with
// defaults. Values change in memory at once and reach the disk on flush(), as
// one file replaced atomically. A damaged file is logged and reads as empty.
class UserDefault {
  public:
    static UserDefault& shared();

    bool getBoolForKey(const std::string& key, bool fallback = false);
    int getIntegerForKey(const std::string& key, int fallback = 0);
    float getFloatForKey(const std::string& key, float fallback = 0.0f);
    std::string getStringForKey(const std::string& key, const std::string& fallback = "");
    bool hasKey(const std::string& key);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    void removeKey(const std::string& key);

    bool flush();

    // The file in use; defaults to "UserDefault.plist" in the writable directory.
    // Setting it drops what is in memory and rereads on the next access.
    void setFilePath(const std::string& path);
    std::string getFilePath();

  private:
    enum class Kind { Bool, Integer, Real, Text };
    struct Entry {
        Kind kind;
        std::string text;
        long long integer = 0;
        double real = 0;
    };
    void loadIfNeeded();
    void put(const std::string& key, Entry entry);

    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    std::string path_;
    bool loaded_ = false;
    bool dirty_ = false;
};

}  // namespace engine
