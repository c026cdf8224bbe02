#pragma once

namespace engine {
class Array;
}

// Hears one player-list download end.
class DownLoadPlayerDelegate {
  public:
    virtual ~DownLoadPlayerDelegate() = default;
    // `players` holds the records of the reply (dictionaries of "user_" texts);
    // `friendMode` says the reply was read as the friend list.
    virtual void calledWhenDownloadPlayerInfoFinished(engine::Array* players, bool friendMode) {
        (void)players, (void)friendMode;
    }
    // The transfer failed; nothing was replaced.
    virtual void calledWhenDownloadPlayerInfoFiled() {}
};
