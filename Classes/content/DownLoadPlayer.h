#pragma once

#include <json/json.h>

#include <string>

#include "content/DownLoadPlayerDelegate.h"
#include "engine/2d/Layer.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"

// One page of a player list (friends, active players, leaderboard) fetched
// from activeUser.php and turned into player records: dictionaries of texts
// under "user_id", "user_signature", "user_name", "user_sex", "user_grade",
// "user_totalMoney", "user_age", "user_address" and "user_headPicName".
//
// Every reply replaces the shown player list of the signed-in player's
// record; a reply read in friend mode replaces the friend list too. The
// result array collects the records of every reply since the last
// initDownLoadPlayer(), so a second reply without it appends.
//
// The reply is outside input. Decisions on what the server may get wrong:
// - A reply that is not a JSON object ends like a failed transfer
//   (calledWhenDownloadPlayerInfoFiled) and replaces nothing, so a list's
//   user never waits for good behind its waiting view.
// - "userInfoArray" missing or not an array reads as an empty list; an entry
//   that is not an object is skipped; only the first 50 entries count.
// - A member that is missing or of another type reads as "" (a number is
//   written in decimal, so an id sent as a number still compares); "user_grade"
//   is a whole number (a JSON integer or a string of digits), else "0".
// - Texts longer than 256 bytes are cut at a character boundary: nothing the
//   game shows or sends back from a record is longer, and a label never has
//   to rasterize a megabyte.
// - An avatar name other than "user_headpic-01.png" … "user_headpic-30.png"
//   becomes a random one of those.
//
// It is never shown; the request keeps it alive until its completion ran, and
// deleteDownLoadObj() makes a late reply reach nobody.
class DownLoadPlayer : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(DownLoadPlayer)
    bool init() override;
    const char* getClassName() const override { return "DownLoadPlayer"; }

    void initDownLoadPlayer(DownLoadPlayerDelegate* delegate, bool friendMode);
    // Sends "FromNumber=..&Count=..&<key>=<listType>"; callers pass "UserListType" as key.
    void startDownLoadPlayer(int fromNumber, int count, const std::string& listType, const std::string& key);
    void deleteDownLoadObj() { delegate_ = nullptr; }

    engine::Array* getResultArray() const { return result_.get(); }
    bool isFriendMode() const { return friendMode_; }

    // The steps for a reply object after the request convention's common ones
    // (public for the bad-input tests): records built, lists replaced, delegate told.
    void handlePlayerReply(const Json::Value& root);
    // One record from one "userInfoArray" entry.
    static engine::Dictionary* playerRecordWithJson(const Json::Value& entry);

    static constexpr const char* kPath = "/kestrel/SlotMachine/activeUser.php";
    static constexpr size_t kMaxRecords = 50;
    static constexpr size_t kMaxTextBytes = 256;

  private:
    engine::RefPtr<engine::Array> result_;
    DownLoadPlayerDelegate* delegate_ = nullptr;
    bool friendMode_ = false;
};
