#pragma once

// Hears the Players tab end a download, shown or failed.
class OtherPlayerDelegate {
  public:
    virtual ~OtherPlayerDelegate() = default;
    virtual void calledWhenOtherPlayerDownloadFinished() {}
};
