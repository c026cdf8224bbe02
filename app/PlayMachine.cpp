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
#include "screen/UserInterfaceController.h"
#include "screen/UserInterfaceLayer.h"
#include "screen/UserInterfaceTopLayer.h"
#include "slot/GameInfo.h"

namespace {

PlayMachine::State state_ = PlayMachine::State::Idle;
std::string failure_;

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

    int mapLevel = 1;
    std::string user, password;

    void onEnter() override {
        engine::Layer::onEnter();
        scheduleOnce([this](float) { begin(); }, "begin", 0);
    }

  private:
    void begin() {
        DownLoadResourceUrl* table = DownLoadResourceUrl::shareDefault();
        const bool fetched = table && table->start();
        engine::UserDefault& settings = engine::UserDefault::shared();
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
        if (mapLevel >= 2) fetchMachine(*table, engine::FileUtils::getWritablePath() + "MapResource/");
        user.empty() ? registerGuest() : login();
    }

    // The files the machine list names for machine n that are not here yet.
    void fetchMachine(const DownLoadResourceUrl& table, const std::string& folder) {
        engine::RefPtr<engine::Dictionary> list = engine::Plist::readDictionary(folder + "MapList.plist");
        engine::Dictionary* machine = list ? list->dictionaryForKey(std::to_string(mapLevel)) : nullptr;
        engine::Array* names = machine ? machine->arrayForKey("ResourceNames") : nullptr;
        if (!names) {
            engine::logWarning("play-machine: the machine list has no machine %d", mapLevel);
            return;
        }
        const std::string target = folder + "MapResource_" + std::to_string(mapLevel) + "/";
        engine::FileUtils::createDirectory(target);
        int fetched = 0;
        for (size_t i = 0; i < names->count(); ++i) {
            auto* name = dynamic_cast<engine::String*>(names->objectAtIndex(i));
            if (!name) continue;
            const std::string file = name->getString();
            // A name from the server stays a file of the machine's folder.
            if (file.empty() || file.find('/') != std::string::npos || file.find("..") != std::string::npos)
                continue;
            DownLoadProperty job;
            job.localPath = target + file;
            job.url = table.getUrlMapfolderNosuffix() + std::to_string(mapLevel) + "/" + file;
            if (DownLoad::startDownLoadRetrying(&job) == 2) ++fetched;
        }
        engine::logInfo("play-machine: %d files of machine %d fetched", fetched, mapLevel);
    }

    // The sign-in goes through the login scene's own forms, without their elements.
    void login() {
        state_ = PlayMachine::State::SigningIn;
        Login* form = Login::create();
        addChild(form);
        form->initForm(nullptr, this, true);
        form->goLoginWithUserNameAndPwd(user, password);
    }

    void registerGuest() {
        DeviceInfo* device = DeviceInfo::shareDefault();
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
    void refused() {
        state_ = PlayMachine::State::Failed;
        failure_ =
            "the game server at " + ServerRequest::serverBaseURL() + " refused or did not answer the sign-in";
        engine::log("play-machine: %s", failure_.c_str());
    }

    void doneFromRegisterWhenSuccessAndLoginSuccess() override {
        LoginScene::handOverSignedInPlayer();
        state_ = PlayMachine::State::SignedIn;
        engine::logInfo("play-machine: signed in, opening machine %d", mapLevel);
        if (SceneControl* scenes = SceneControl::shareScene()) scenes->goLoadingScene(mapLevel);
    }
};

// Frames of 1/60 s while real time passes, until `done` or `seconds` of real time.
bool pumpUntil(const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ScriptRunner::advance(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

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

std::string labelText(engine::Node* parent, int tag) {
    auto* label = parent ? dynamic_cast<engine::Label*>(parent->getChildByTag(tag)) : nullptr;
    return label ? label->getString() : "";
}

void tap(engine::Node* node) {
    engine::Point centre(node->getContentSize().width / 2, node->getContentSize().height / 2);
    engine::Point at = node->convertToWorldSpace(centre);
    engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
    touches->touchBegan(0, at);
    touches->touchEnded(0, at);
    ScriptRunner::advance(1.0f / 60.0f);
}

}  // namespace

void PlayMachine::start(int mapLevel, const std::string& user, const std::string& password) {
    PlayMachineLayer* layer = PlayMachineLayer::create();
    layer->mapLevel = mapLevel;
    layer->user = user;
    layer->password = password;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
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

    for (int spin = 1; spin <= spins; ++spin) {
        UserInterfaceController* ui = screen();
        if (!ui) {
            error = "the slot screen went away";
            return false;
        }
        engine::Node* button = ui->getPanel()->getMenu()->getChildByTag(UserInterfaceLayer::BtnSpin);
        tap(button);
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
            return true;
        }
    }
    std::printf("slotgame: no win in %d spins\n", spins);
    return true;
}
