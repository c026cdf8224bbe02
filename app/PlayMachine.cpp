/*
 * Signs a player in without the usual screens, opens one machine and, on request, plays it through
 * simulated taps while saving pictures. Starting puts up a bare scene whose layer downloads files,
 * sends the sign-in and moves on to the loading scene. That layer reports through a state and a
 * failure text kept here, which the demo watches, so the start has to come before the demo. The
 * demo advances the frames itself, finds buttons by tag and returns at the first error it reports.
 */
#include "PlayMachine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "ScriptRunner.h"
#include "account/Login.h"
#include "account/LoginScene.h"
#include "account/PlayerData.h"
#include "account/Register.h"
#include "account/ServerRequest.h"
#include "account/UserLoginDelegate.h"
#include "app/DeviceInfo.h"
#include "app/GameScene.h"
#include "app/SceneControl.h"
#include "content/DLMRQueue.h"
#include "content/DownLoad.h"
#include "content/DownLoadMapIconAndPro.h"
#include "content/DownLoadProperty.h"
#include "content/DownLoadResourceUrl.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/MessageBox.h"
#include "engine/base/Plist.h"
#include "engine/base/String.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/ui/Menu.h"
#include "bonus/SmallGames.h"
#include "bonus/WheelGameLayer.h"
#include "screen/BoostersLayer.h"
#include "screen/RulesInfoLayer.h"
#include "screen/SmallGameMessageTip.h"
#include "screen/UserInterfaceController.h"
#include "screen/UserInterfaceLayer.h"
#include "screen/UserInterfaceTopLayer.h"
#include "slot/GameInfo.h"
#include "slot/TurnAnimation.h"

namespace {

// Shared by the whole program run, not held per layer: the sign-in layer writes it, and the demo
// polls it while pumping frames. A new start sets it back to SigningIn.
PlayMachine::State state_ = PlayMachine::State::Idle;
std::string failure_;

// Used for failures found before a sign-in form has been sent, when nothing else has told the
// person yet; that is why it opens a message box, which refused() does not.
void fail(const std::string& why) {
    state_ = PlayMachine::State::Failed;
    failure_ = why;
    engine::logWarning("play-machine: %s", why.c_str());
    engine::messageBox(why, "Failed");
}

// The sign-in step: a bare scene whose layer sends the request and, on
// success, hands over to the loading scene.
class PlayMachineLayer : public engine::Layer, public UserLoginDelegate {
  public:
    ENGINE_CREATE_FUNC(PlayMachineLayer)
    const char* getClassName() const override { return "PlayMachineLayer"; }

    // These fields are filled in by start() before the scene runs, and begin() reads them on a
    // later tick.
    int mapLevel = 1;
    std::string user, password;

    void onEnter() override {
        engine::Layer::onEnter();
        // A delay of 0 moves the work to the scheduler, so the downloads do not run inside the
        // scene's own entering.
        scheduleOnce([this](float) { begin(); }, "begin", 0);
    }

  private:
    // The order matters: the URL table comes first because fetchMachine builds its addresses from
    // it, the files come next, and the sign-in goes last because its success opens the loading
    // scene at once.
    void begin() {
        DownLoadResourceUrl* table = DownLoadResourceUrl::shareDefault();
        const bool fetched = table && table->start();
        engine::UserDefault& settings = engine::UserDefault::shared();
        // Stored on success as well as on failure, so a good fetch clears the flag left by an
        // earlier bad one.
        settings.setBoolForKey("NetWork Fail", !fetched);
        settings.flush();
        if (!fetched) {
            fail("cannot reach the game server at " + ServerRequest::serverBaseURL());
            return;
        }
        if (DLMRQueue* queue = DLMRQueue::shareDefault()) queue->initResourceProperty();
        // What the login scene's worker fetches, then the machine's own files.
        DownLoadMapIconAndPro::downLoadMapIcon();
        DownLoadMapIconAndPro::downLoadWheel();
        DownLoadMapIconAndPro::downLoadFirstMapPro();
        // Machine 1 needs no folder fetch here, since downLoadFirstMapPro has just been called for
        // it.
        if (mapLevel >= 2) fetchMachine(*table, engine::FileUtils::getWritablePath() + "MapResource/");
        user.empty() ? registerGuest() : login();
    }

    // The files the machine list names for machine n that are not here yet.
    void fetchMachine(const DownLoadResourceUrl& table, const std::string& folder) {
        // The RefPtr has to outlive the loop below: `machine` and `names` are plain pointers
        // reached through this dictionary.
        engine::RefPtr<engine::Dictionary> list = engine::Plist::readDictionary(folder + "MapList.plist");
        engine::Dictionary* machine = list ? list->dictionaryForKey(std::to_string(mapLevel)) : nullptr;
        engine::Array* names = machine ? machine->arrayForKey("ResourceNames") : nullptr;
        // A machine that is not in the list only leaves a warning. begin() still goes on to the
        // sign-in, so this does not set the Failed state.
        if (!names) {
            engine::logWarning("play-machine: the machine list has no machine %d", mapLevel);
            return;
        }
        const std::string target = folder + "MapResource_" + std::to_string(mapLevel) + "/";
        engine::FileUtils::createDirectory(target);
        int fetched = 0;
        for (size_t i = 0; i < names->count(); ++i) {
            // An entry that is not a string is skipped, and the rest of the list is still fetched.
            auto* name = dynamic_cast<engine::String*>(names->objectAtIndex(i));
            if (!name) continue;
            const std::string file = name->getString();
            // A name from the server stays a file of the machine's folder.
            if (file.empty() || file.find('/') != std::string::npos || file.find("..") != std::string::npos)
                continue;
            DownLoadProperty job;
            job.localPath = target + file;
            job.url = table.getUrlMapfolderNosuffix() + std::to_string(mapLevel) + "/" + file;
            // Only a result of 2 is counted. Any other result is passed over and the loop goes on,
            // so the number logged below can be smaller than the number of names.
            if (DownLoad::startDownLoadRetrying(&job) == 2) ++fetched;
        }
        engine::logInfo("play-machine: %d files of machine %d fetched", fetched, mapLevel);
    }

    // The sign-in goes through the login scene's own forms, without their elements.
    void login() {
        // The state is set before the form is sent. Were it set afterwards, a callback arriving
        // during the call would have its result overwritten with SigningIn.
        state_ = PlayMachine::State::SigningIn;
        Login* form = Login::create();
        addChild(form);
        // `this` is the delegate, so the outcome comes back through the overrides below; the null
        // stands where a screen would pass its elements.
        form->initForm(nullptr, this, true);
        form->goLoginWithUserNameAndPwd(user, password);
    }

    void registerGuest() {
        DeviceInfo* device = DeviceInfo::shareDefault();
        // Without a device id there is nothing to register under, so this ends as a failure before
        // any form is made.
        if (!device || device->getDeviceId().empty())
            return fail("this device has no id to register a guest with");
        state_ = PlayMachine::State::SigningIn;
        Register* form = Register::create();
        addChild(form);
        form->initForm(nullptr, this);
        form->showRegisterView(true);
    }

    // The forms have shown their own message by now.
    void backFromLoginLayerFailed() override { refused(); }
    void backFromRegisterFailed() override { refused(); }
    void doneFromRegisterWhenSuccessAndLoginFailed() override { refused(); }
    // The three failure callbacks end here with one shared text, which the demo later hands out as
    // its error.
    void refused() {
        state_ = PlayMachine::State::Failed;
        failure_ =
            "the game server at " + ServerRequest::serverBaseURL() + " refused or did not answer the sign-in";
        engine::log("play-machine: %s", failure_.c_str());
    }

    // The player is handed over before the loading scene is asked for, so that scene starts with
    // the signed-in player in place. The state changes first too, because the scene change ends
    // this layer's part.
    void doneFromRegisterWhenSuccessAndLoginSuccess() override {
        LoginScene::handOverSignedInPlayer();
        state_ = PlayMachine::State::SignedIn;
        engine::logInfo("play-machine: signed in, opening machine %d", mapLevel);
        if (SceneControl* scenes = SceneControl::shareScene()) scenes->goLoadingScene(mapLevel);
    }
};

// Frames of 1/60 s while real time passes, until `done` or `seconds` of real time.
bool pumpUntil(const std::function<bool()>& done, double seconds) {
    // The limit is in real time because server answers take real time, while game time moves 1/60
    // s a pass. With a 2 ms sleep, 360 passes give 6 s of game time in as little as 0.72 s, so
    // game time can run well ahead of the clock.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock, so one that already holds returns true without
    // advancing a frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ScriptRunner::advance(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Returns null while another scene, such as the loading scene, is running or while the game scene
// has no game info yet. The demo uses that to tell when the machine has opened.
UserInterfaceController* screen() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    for (engine::Node* child : running->getChildren()) {
        auto* game = dynamic_cast<GameScene*>(child);
        if (game && game->GetGameInfo())
            return static_cast<GameInfo*>(game->GetGameInfo())->getUIController();
    }
    return nullptr;
}

// A missing parent, a missing tag or a node that is not a label all give an empty string, which
// atof later reads as 0, that is, no win.
std::string labelText(engine::Node* parent, int tag) {
    auto* label = parent ? dynamic_cast<engine::Label*>(parent->getChildByTag(tag)) : nullptr;
    return label ? label->getString() : "";
}

// Takes a point in world coordinates. Press and release use the same touch id and fall in the same
// frame; the frame advanced afterwards lets the game act on them before the caller looks at the
// result.
void tapAt(const engine::Point& at) {
    engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
    touches->touchBegan(0, at);
    touches->touchEnded(0, at);
    ScriptRunner::advance(1.0f / 60.0f);
}

// The node must not be null. Its centre is worked out in its own space and then converted, so a
// 100 by 40 button is pressed at its local (50, 20) wherever its parents have moved it.
void tap(engine::Node* node) {
    engine::Point centre(node->getContentSize().width / 2, node->getContentSize().height / 2);
    engine::Point at = node->convertToWorldSpace(centre);
    engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
    touches->touchBegan(0, at);
    touches->touchEnded(0, at);
    ScriptRunner::advance(1.0f / 60.0f);
}

// Walks the scene as screen() does but hands back the game info itself. Callers look it up again
// after waiting, as the scene may have changed in the meantime.
GameInfo* gameInfo() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    for (engine::Node* child : running->getChildren()) {
        auto* game = dynamic_cast<GameScene*>(child);
        if (game && game->GetGameInfo()) return static_cast<GameInfo*>(game->GetGameInfo());
    }
    return nullptr;
}

// The folder and the name are joined as they stand, so `dir` has to end in a slash.
bool shot(ScriptRunner& shots, const std::string& dir, const char* name, std::string& error) {
    if (!shots.screenshot(dir + name, error)) return false;
    std::printf("slotgame: wrote %s%s\n", dir.c_str(), name);
    return true;
}

// The screen's buttons that are off, for the report after each panel.
std::string disabledButtons(UserInterfaceController* ui) {
    // Each tag is added with a space before it, for example " 3 7". An empty result means that
    // every button in both menus is enabled, and the callers rely on that as their test.
    std::string off;
    for (engine::Menu* menu : {ui->getPanel()->getMenu(), ui->getTopBar()->getMenu()}) {
        for (engine::Node* child : menu->getChildren()) {
            auto* item = dynamic_cast<engine::MenuItem*>(child);
            if (item && !item->isEnabled()) off += " " + std::to_string(item->getTag());
        }
    }
    return off;
}

// A bonus game the last spin opened, played box by box from box 1 until the empty one.
bool playBonusGame(GameInfo* game, ScriptRunner& shots, const std::string& dir, std::string& error) {
    // The game opens the bonus on its own some frames after the spin, so the pointer is polled
    // instead of being read once.
    if (!pumpUntil([game] { return game->getSmallGames() != nullptr; }, 30)) {
        error = "the bonus game did not open";
        return false;
    }
    SmallGames* bonus = game->getSmallGames();
    ScriptRunner::advance(1.0f);
    if (!shot(shots, dir, "bonus.png", error)) return false;
    // The balance is kept as text; it is turned into a number only for the line printed at the
    // end, not for any check.
    const double before = std::atof(PlayerData::sharePlayerData()->getPlayerInfo()->getTotalMoney().c_str());
    // Boxes are numbered from 1. The loop ends after the last box or as soon as a tap has ended
    // the game, whichever comes first.
    for (int box = 1; box <= SmallGames::kBoxes && !bonus->isOver(); ++box) {
        engine::Rect r = bonus->getBoxRect(box);
        tapAt(engine::Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2));
        ScriptRunner::advance(0.5f);
    }
    ScriptRunner::advance(1.0f);
    if (!shot(shots, dir, "bonus-open.png", error)) return false;
    // The end panel is the sign that the credit has come back, so the balance is read again only
    // after it appears.
    if (!pumpUntil([bonus] { return bonus->getEndPanel() != nullptr; }, 30)) {
        error = "the bonus credit did not come back";
        return false;
    }
    ScriptRunner::advance(0.5f);
    if (!shot(shots, dir, "bonus-end.png", error)) return false;
    const double after = std::atof(PlayerData::sharePlayerData()->getPlayerInfo()->getTotalMoney().c_str());
    std::printf("slotgame: bonus game: multiplier %d, win %.2f, server balance %.2f -> %.2f\n",
                bonus->getTotalMultiple(), static_cast<double>(bonus->getWin()), before, after);
    // Background, menu and button are nested, and each lookup passes a null on, so one test at the
    // end covers all three levels.
    engine::Node* back = bonus->getEndPanel()->getChildByTag(SmallGameMessageTip::kBackgroundTag);
    back = back ? back->getChildByTag(SmallGameMessageTip::kMenuTag) : nullptr;
    back = back ? back->getChildByTag(SmallGameMessageTip::kBackTag) : nullptr;
    if (!back) {
        error = "the bonus game's end panel has no back button";
        return false;
    }
    tap(back);
    // The wait captures the game and not `bonus`, because the bonus layer may be gone once it
    // closes.
    if (!pumpUntil([game] { return game->getSmallGames() == nullptr; }, 10)) {
        error = "the bonus game did not close";
        return false;
    }
    return true;
}

// The wheel from the top bar: one spin at the first stake, then closed.
bool demoWheel(GameInfo* game, ScriptRunner& shots, const std::string& dir, std::string& error) {
    UserInterfaceController* ui = game->getUIController();
    tap(ui->getTopBar()->getMenu()->getChildByTag(UserInterfaceTopLayer::BtnWheel));
    // The wheel is looked up by tag under the game after the tap's frame, and the cast makes sure
    // that what carries the tag really is a wheel.
    auto* wheel = dynamic_cast<WheelGameLayer*>(game->getChildByTag(GameInfo::TagWheel));
    if (!wheel) {
        error = "the wheel button opened no wheel";
        return false;
    }
    ScriptRunner::advance(0.5f);
    if (!shot(shots, dir, "wheel.png", error)) return false;
    PlayerInfo* info = PlayerData::sharePlayerData()->getPlayerInfo();
    // Copied as a number before the spin, because `info` is read again afterwards for the second
    // figure of the report.
    const int chips = info->getCherry();
    tap(wheel->getButton(WheelGameLayer::BtnSpin));
    if (wheel->isSpinning()) {
        ScriptRunner::advance(4.0f);
        if (!shot(shots, dir, "wheel-turning.png", error)) return false;
        if (!pumpUntil([wheel] { return !wheel->isSpinning(); }, 30)) {
            error = "the wheel did not stop";
            return false;
        }
        ScriptRunner::advance(0.5f);
        if (!shot(shots, dir, "wheel-stopped.png", error)) return false;
        std::printf("slotgame: wheel: segment %d at stake %d, chips %d -> %d, server balance %s\n",
                    wheel->getSegment(), wheel->getStake(), chips, info->getCherry(),
                    info->getTotalMoney().c_str());
    } else {
        std::printf("slotgame: wheel: %d chips do not cover the stake\n", chips);
        if (!shot(shots, dir, "wheel-no-chips.png", error)) return false;
        return true;
    }
    tap(wheel->getButton(WheelGameLayer::BtnClose));
    // The tap has already advanced one frame, so a wheel still found under its tag did not react
    // to the button.
    if (game->getChildByTag(GameInfo::TagWheel)) {
        error = "the wheel's close button left it open";
        return false;
    }
    return true;
}

bool demoBoostersAndRules(UserInterfaceController* ui, ScriptRunner& shots, const std::string& dir,
                          std::string& error) {
    tap(ui->getPanel()->getMenu()->getChildByTag(UserInterfaceLayer::BtnBoosters));
    BoostersLayer* boosters = ui->getBoostersLayer();
    // The layer is reachable even when it is not shown, so having a parent is the test for open.
    // The rules layer below is tested for null instead.
    if (!boosters->getParent()) {
        error = "the boosters button opened no panel";
        return false;
    }
    ScriptRunner::advance(0.5f);
    if (!shot(shots, dir, "boosters.png", error)) return false;
    tap(boosters->getButton(BoostersLayer::BtnClose));

    tap(ui->getPanel()->getMenu()->getChildByTag(UserInterfaceLayer::BtnPayTable));
    RulesInfoLayer* rules = ui->getRulesLayer();
    if (!rules) {
        error = "the pay-table button opened no rules pages";
        return false;
    }
    ScriptRunner::advance(0.5f);
    if (!shot(shots, dir, "rules.png", error)) return false;
    tap(rules->getButton(RulesInfoLayer::BtnNext));
    ScriptRunner::advance(0.2f);
    if (!shot(shots, dir, "rules-2.png", error)) return false;
    tap(rules->getButton(RulesInfoLayer::BtnReturn));
    return true;
}

}  // namespace

// Returns before anything is fetched or sent; the outcome is read later through state() and
// failure().
void PlayMachine::start(int mapLevel, const std::string& user, const std::string& password) {
    PlayMachineLayer* layer = PlayMachineLayer::create();
    layer->mapLevel = mapLevel;
    layer->user = user;
    layer->password = password;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    // Set before the scene is replaced, and the old reason is cleared, so that a demo waiting for
    // SigningIn to end does not act on the result of an earlier run.
    state_ = State::SigningIn;
    failure_.clear();
    if (SceneControl* scenes = SceneControl::shareScene())
        scenes->customReplaceScene(scene);
    else
        engine::Director::getInstance()->replaceScene(scene);
}

PlayMachine::State PlayMachine::state() {
    return state_;
}

const std::string& PlayMachine::failure() {
    return failure_;
}

// Expects start() to have been called. From Idle the first wait ends at once, because the state is
// not SigningIn, and the second test then turns that into an error.
bool PlayMachine::runHeadlessDemo(ScriptRunner& shots, const std::string& dir, int spins,
                                  std::string& error) {
    engine::FileUtils::createDirectory(dir);
    if (!pumpUntil([] { return state_ != State::SigningIn; }, 30) || state_ != State::SignedIn) {
        error = state_ == State::Failed ? failure_ : "the sign-in did not finish";
        return false;
    }
    // The loading scene takes 6 s of game time.
    if (!pumpUntil([] { return screen() != nullptr; }, 30)) {
        error = "the machine did not open";
        return false;
    }
    ScriptRunner::advance(1.0f);
    if (!shots.screenshot(dir + "idle.png", error)) return false;
    std::printf("slotgame: wrote %sidle.png\n", dir.c_str());

    bool won = false;
    for (int spin = 1; spin <= spins; ++spin) {
        // Looked up again for each spin, so a scene change between two spins ends in an error and
        // not in the use of an old pointer.
        UserInterfaceController* ui = screen();
        if (!ui) {
            error = "the slot screen went away";
            return false;
        }
        engine::Node* button = ui->getPanel()->getMenu()->getChildByTag(UserInterfaceLayer::BtnSpin);
        tap(button);
        // One frame after the tap the spin must be under way. The balance goes into the message
        // because too little money is a likely reason.
        if (!ui->isSpinning()) {
            error = "the Spin button did not start a spin (balance " +
                    labelText(ui->getTopBar(), UserInterfaceTopLayer::TagTotalMoney) + ")";
            return false;
        }
        if (spin == 1) {
            ScriptRunner::advance(0.5f);
            if (!shots.screenshot(dir + "spinning.png", error)) return false;
            std::printf("slotgame: wrote %sspinning.png\n", dir.c_str());
        }
        if (!pumpUntil([ui] { return !ui->isSpinning(); }, 30)) {
            error = "spin " + std::to_string(spin) + " did not end";
            return false;
        }
        // The balance rolls for a while; the lines start blinking after 1 s.
        ScriptRunner::advance(0.5f);
        const std::string win = labelText(ui->getPanel(), UserInterfaceLayer::TagWins);
        PlayerInfo* info = PlayerData::sharePlayerData()->getPlayerInfo();
        std::printf("slotgame: spin %d: win %s, server balance %s\n", spin, win.c_str(),
                    info->getTotalMoney().c_str());
        // Both the amount and the lines are needed, since the pictures taken here are of the
        // lines; a win amount without shown lines does not end the loop.
        if (std::atof(win.c_str()) > 0 && ui->getShownLines()->count() > 0) {
            if (!shots.screenshot(dir + "win.png", error)) return false;
            std::printf("slotgame: wrote %swin.png\n", dir.c_str());
            // All lines blink for 4 s; then one line at a time with its frames and sparks.
            ScriptRunner::advance(4.2f);
            if (!shots.screenshot(dir + "win-line.png", error)) return false;
            std::printf("slotgame: wrote %swin-line.png\n", dir.c_str());
            ScriptRunner::advance(2.0f);
            std::printf("slotgame: balance label %s\n",
                        labelText(ui->getTopBar(), UserInterfaceTopLayer::TagTotalMoney).c_str());
            won = true;
        }
        GameInfo* game = gameInfo();
        // The tests run left to right: without the bonus flag, or before the turn has shown its
        // stop, nothing is played. The function returns only when the bonus was played and failed,
        // with `error` already filled in.
        if (game && game->getGameResultController()->getSmallGameFlag() &&
            game->GetTurnAnimation()->isShownStop() && !playBonusGame(game, shots, dir, error))
            return false;
        // Placed after the bonus, so a winning spin that also opened one is still played to its
        // end.
        if (won) break;
    }
    // Running out of spins without a win is only reported; the panels are still visited and the
    // demo can still succeed.
    if (!won) std::printf("slotgame: no win in %d spins\n", spins);

    // The panels of the slot screen, each entered and left by its buttons.
    GameInfo* game = gameInfo();
    if (!game) {
        error = "the slot screen went away";
        return false;
    }
    UserInterfaceController* ui = game->getUIController();
    // The win presentation may still hold the buttons; it gives them back within seconds.
    pumpUntil([ui] { return disabledButtons(ui).empty(); }, 10);
    // The wheel has to succeed before the other panels are tried, and whichever fails has set
    // `error`.
    if (!demoWheel(game, shots, dir, error) || !demoBoostersAndRules(ui, shots, dir, error)) return false;
    const std::string off = disabledButtons(ui);
    std::printf("slotgame: after the panels the screen's buttons are %s\n",
                off.empty() ? "all enabled" : ("off:" + off).c_str());
    if (!off.empty()) {
        error = "buttons left off after the panels:" + off;
        return false;
    }
    return true;
}
