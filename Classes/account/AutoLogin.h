#pragma once

#include <string>

#include "engine/2d/Layer.h"
#include "engine/base/RefPtr.h"
#include "widgets/CutomWaitingView.h"

class UserLoginDelegate;

// The version check of the login scene: asks the server whether this build is
// current. The reply is plain text: a first character "1" lets the player in
// (continueGameForVerfyVersion); anything else is the address of the new
// version, and the update dialog stays up for good, its one button opening
// that address.
//
// Decisions:
// - No network, a failed transfer and an empty reply (or one of blanks) leave
//   the scene with nothing to do, so the checker shows why, with a Retry
//   button that runs the check again; the select buttons stay disabled until
//   a check passes, so an out-of-date build cannot slip past it.
// - Only an http or https address of printable characters is handed to the
//   host to open; an HTML page or binary text still shows the update dialog
//   (the build is not current) but opening it only logs.
class AutoLogin : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(AutoLogin)
    const char* getClassName() const override { return "AutoLogin"; }

    // Starts the check for `listener` (the login scene).
    void AutoLoginInitinteface(UserLoginDelegate* listener);

    bool isShowingUpdate() const { return showingUpdate_; }
    bool isOfferingRetry() const { return getChildByTag(kRetryMenuTag) != nullptr; }
    // The address the update button opens ("" before a reply asked for one).
    const std::string& getUpdateAddress() const { return updateAddress_; }

    static bool isWebAddress(const std::string& text);

    // How a version reply reads: current (its first character is "1"), not
    // current (`address` is the whole reply without surrounding blanks), or
    // unusable (empty or only blanks: the same as a failed transfer).
    enum class VersionReply { Current, NotCurrent, Unusable };
    static VersionReply readVersionReply(const std::string& body, std::string& address);

    static constexpr const char* kPath = "/kestrel/SlotMachine/verfyversion.php";
    static constexpr const char* kAppId = "AndroidMarigold";
    // Clear of the waiting view's tag (3).
    static constexpr int kUpdateBackgroundTag = 11;
    static constexpr int kUpdateTextTag = 12;
    static constexpr int kUpdateMenuTag = 13;
    static constexpr int kRetryTextTag = 14;
    static constexpr int kRetryMenuTag = 15;
    static constexpr int kWaitingViewZOrder = 20;

  private:
    void sendCheck();
    void checkFailed(const char* why);
    void showUpdateDialog(const std::string& address);
    void openUpdateAddress();

    UserLoginDelegate* listener_ = nullptr;
    engine::RefPtr<CutomWaitingView> waitingView_;
    std::string updateAddress_;
    bool showingUpdate_ = false;
};
