#pragma once

#include <string>

#include "engine/base/Ref.h"

// The server URL table: where the machine list, icons and machine folders
// are on the game server. One shared instance, created by the application
// object; a later instance never replaces it.
class DownLoadResourceUrl : public engine::Ref {
  public:
    DownLoadResourceUrl();
    ~DownLoadResourceUrl() override;

    // Null, after the "Assert error" box, when the application made none.
    static DownLoadResourceUrl* shareDefault();

    // Fetches the URL table and the machine list afresh and makes every
    // machine's folder; true when all of that worked.
    bool start();

    const std::string& getDownloadResourceUrl() const { return downloadResourceUrl_; }
    const std::string& getUrlMapfolderNosuffix() const { return urlMapfolderNosuffix_; }
    const std::string& getUrlMaplist() const { return urlMaplist_; }
    const std::string& getUrlProbabilityList() const { return urlProbabilityList_; }
    const std::string& getUrlWheelProbabilityList() const { return urlWheelProbabilityList_; }
    const std::string& getUrlWheelRun() const { return urlWheelRun_; }

    // The game server's base address: the settings key "ServerBaseURL",
    // "http://127.0.0.1:8080" when unset, without a trailing "/".
    static std::string serverBaseUrl();

  private:
    std::string downloadResourceUrl_;
    std::string urlMapfolderNosuffix_;
    std::string urlMaplist_;
    std::string urlProbabilityList_;
    std::string urlWheelProbabilityList_;
    std::string urlWheelRun_;

    static DownLoadResourceUrl* shared_;
};
