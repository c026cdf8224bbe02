/*
 * Runs the login screen, from the version check through the automatic login or a form chosen by
 * the player to the main scene. Meanwhile one background thread fetches map icons and the wheel,
 * and a shared atomic flag tells the scene when it has finished. The forms report back through the
 * listener methods, which either restore the select buttons or start waiting for that flag. Only
 * when the login has succeeded and the flag is set does checkReady hand over the player and change
 * scene.
 */
#include "account/LoginScene.h"

#include <mutex>
#include <thread>

#include "account/AutoLogin.h"
#include "account/ForgetPwdViewController.h"
#include "account/Login.h"
#include "account/PlayerData.h"
#include "account/Register.h"
#include "account/SecretStore.h"
#include "app/FileOperation.h"
#include "app/SceneControl.h"
#include "app/ScreenPointConvert.h"
#include "content/DLMRQueue.h"
#include "content/DownLoadMapIconAndPro.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/MessageBox.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "widgets/CutomWaitingView.h"
#include "widgets/ExitMessage.h"

namespace {

// The one icon-and-wheel worker of the program and the flag it sets.
struct Worker {
    // Guards thread and done, which are examined and replaced together. The thread's own function
    // does not take it, so joining while holding it cannot deadlock on this lock.
    std::mutex mutex;
    std::thread thread;
    // Shared with the scenes and the thread, so the flag outlives whichever of them lets go first.
    // It is null until the first worker starts.
    std::shared_ptr<std::atomic<bool>> done;
    // Set at the program's exit: what is still to fetch is not fetched.
    std::atomic<bool> cancel{false};
};

Worker& worker() {
    // Allocated once and never deleted: destroying a std::thread that is still joinable would
    // terminate the program, and the running thread keeps a reference to this object.
    static Worker* w = new Worker();
    return *w;
}

// The flag of the running worker, or of a new one started now.
std::shared_ptr<std::atomic<bool>> startOrJoinWorker() {
    Worker& w = worker();
    std::lock_guard<std::mutex> lock(w.mutex);
    // A scene opened while the worker is still busy shares its flag instead of starting a second
    // download. Once the flag is true, the next call starts a new run.
    if (w.done && !w.done->load()) return w.done;
    // Assigning a new thread over a joinable one would terminate the program, so the finished one
    // has to be joined first.
    if (w.thread.joinable()) w.thread.join();  // finished: only its end is left
    auto done = std::make_shared<std::atomic<bool>>(false);
    w.done = done;
    // Counted before the thread exists, so there is no moment when the work is under way but not
    // yet registered. The thread makes the matching end() call as its last step.
    engine::BackgroundWork::begin();
    w.thread = std::thread([done, &w] {
        DownLoadMapIconAndPro::downLoadMapIcon(&w.cancel);
        DownLoadMapIconAndPro::downLoadWheel(&w.cancel);
        done->store(true);
        engine::BackgroundWork::end();
    });
    return done;
}

}  // namespace

engine::Scene* LoginScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (LoginScene* layer = LoginScene::create()) scene->addChild(layer);
    return scene;
}

bool LoginScene::init() {
    if (!engine::Layer::init()) return false;
    setKeypadEnabled(true);
    PlayerData* player = PlayerData::sharePlayerData();
    // After a logout nothing is fetched again: the flag is true from the start, and the first
    // readiness check after a login can pass.
    if (player && player->getPlayerInfo()->getLoggedOut())
        ready_ = std::make_shared<std::atomic<bool>>(true);
    else
        ready_ = startOrJoinWorker();

    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* background = engine::Sprite::create("login_BG.png");
    background->setPosition(win.width * 0.5f, win.height * 0.5f);
    addChild(background, 0, kBackgroundTag);
    engine::Sprite* panel = engine::Sprite::create("login_UIBG.png");
    panel->setPosition(win.width * 0.5f, win.height * 0.55f);
    addChild(panel, 0, kPanelTag);
    buildSelectButtons();

    AutoLogin* version = AutoLogin::create();
    addChild(version, kVersionZOrder, kVersionTag);
    // The buttons are disabled before the check starts, because its continuation,
    // continueGameForVerfyVersion, leads to isAutoLoginGame, which may enable them. In the reverse
    // order that could be undone.
    setSelectButtonsEnabled(false);
    version->AutoLoginInitinteface(this);
    return true;
}

void LoginScene::joinWorker() {
    Worker& w = worker();
    std::lock_guard<std::mutex> lock(w.mutex);
    // Set before the join so that the worker can skip what is left and the wait is shorter. It is
    // cleared after the join, or the next worker would start out cancelled.
    w.cancel = true;
    if (w.thread.joinable()) w.thread.join();
    w.cancel = false;
}

void LoginScene::buildSelectButtons() {
    engine::Node* board = panel();
    if (!board) return;
    const float height = board->getContentSize().height;
    const float x = board->getContentSize().width / 2;
    const float top = height - ScreenPointConvert::convertNumByDevice(264);
    // The buttons share the strip between two margins, 264 at the top and 58 at the bottom before
    // conversion. Each sits in the middle of one third: with a span of 120 they lie 20, 60 and 100
    // below the top, which is 40 apart.
    const float span = top - ScreenPointConvert::convertNumByDevice(58);
    auto button = [x](const char* image, int tag, float y, engine::MenuItem::Callback callback) {
        engine::MenuItemImage* item = engine::MenuItemImage::create(image, image, std::move(callback));
        item->setTag(tag);
        item->setPosition(x, y);
        return item;
    };
    engine::Menu* menu = engine::Menu::create(
        button("login_register01.png", kRegisterButtonTag, top - span / 6,
               [this](engine::Ref*) { goRegister(); }),
        button("login_login01.png", kLoginButtonTag, top - span * 3 / 6, [this](engine::Ref*) { goLogin(); }),
        button("login_guest01.png", kGuestButtonTag, top - span * 5 / 6,
               [this](engine::Ref*) { goGuestLogin(); }),
        nullptr);
    menu->setPosition(0, 0);
    board->addChild(menu, 0, kSelectMenuTag);
}

engine::Menu* LoginScene::getSelectMenu() const {
    // Yields null when the panel or the menu is absent, for example after clearPanel, and
    // setSelectButtonsEnabled then does nothing.
    engine::Node* board = panel();
    return board ? dynamic_cast<engine::Menu*>(board->getChildByTag(kSelectMenuTag)) : nullptr;
}

void LoginScene::setSelectButtonsEnabled(bool enabled) {
    engine::Menu* menu = getSelectMenu();
    if (!menu) return;
    for (int tag : {kRegisterButtonTag, kLoginButtonTag, kGuestButtonTag}) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag))) item->setEnabled(enabled);
    }
}

void LoginScene::removeEveryForm() {
    // The version check counts as a form here, so opening any form also takes it away.
    for (int tag : {kLoginTag, kRegisterTag, kForgetTag, kVersionTag}) removeChildByTag(tag, true);
}

void LoginScene::clearPanel() {
    if (engine::Node* board = panel()) board->removeAllChildrenWithCleanup(true);
}

void LoginScene::goLogin() {
    removeEveryForm();
    clearPanel();
    Login* form = Login::create();
    // The form joins the scene before it is initialised, while its visible elements go on the
    // scene's panel. That is why removing a form and clearing the panel are separate steps.
    addChild(form, 0, kLoginTag);
    form->initForm(panel(), this, false);
}

void LoginScene::goRegister() {
    removeEveryForm();
    clearPanel();
    Register* form = Register::create();
    addChild(form, 0, kRegisterTag);
    form->initForm(panel(), this);
    form->showRegisterView(false);
}

void LoginScene::goGuestLogin() {
    // The guest path leaves the panel uncleared, so the select buttons stay visible but disabled.
    // backFromRegisterFailed can therefore simply enable them again.
    setSelectButtonsEnabled(false);
    removeEveryForm();
    Register* form = Register::create();
    addChild(form, 0, kRegisterTag);
    form->initForm(panel(), this);
    form->showRegisterView(true);
}

void LoginScene::goForgetPwd() {
    removeEveryForm();
    clearPanel();
    ForgetPwdViewController* form = ForgetPwdViewController::create();
    addChild(form, 0, kForgetTag);
    form->initForm(panel(), this);
}

void LoginScene::continueGameForVerfyVersion() {
    isAutoLoginGame();
}

void LoginScene::isAutoLoginGame() {
    const std::string name = engine::UserDefault::shared().getStringForKey("AutoLoginName", "");
    // Without a stored name there is nothing to try, and the player gets the buttons. Otherwise
    // they stay disabled while the automatic login runs, until backFromLoginLayerFailed enables
    // them or the success path removes the panel.
    if (name.empty()) {
        setSelectButtonsEnabled(true);
        return;
    }
    Login* form = Login::create();
    addChild(form, 0, kLoginTag);
    form->initForm(panel(), this, true);
    form->goLoginWithUserNameAndPwd(name, SecretStore::getProtectedString("AutoLoginPassword"));
}

void LoginScene::backFromRegisterClose() {
    removeEveryForm();
    // Clearing comes before rebuilding, so that the form's elements and an earlier select menu are
    // gone when the new one is added under the same tag.
    clearPanel();
    buildSelectButtons();
}

void LoginScene::backFromRegisterFailed() {
    setSelectButtonsEnabled(true);
}

void LoginScene::doneFromRegisterWhenSuccessAndLoginFailed() {
    // The select buttons are back on the panel before the message is shown, so the player can
    // choose again after it.
    backFromRegisterClose();
    engine::messageBox("Login failed", "Marigold Server");
    setSelectButtonsEnabled(true);
}

void LoginScene::backFromLoginLayer() {
    backFromRegisterClose();
}

void LoginScene::backFromLoginLayerFailed() {
    setSelectButtonsEnabled(true);
}

void LoginScene::forgetFromLoginLayer() {
    goForgetPwd();
}

void LoginScene::doneFromRegisterWhenSuccessAndLoginSuccess() {
    removeEveryForm();
    removeChildByTag(kPanelTag, true);
    engine::UserDefault& settings = engine::UserDefault::shared();
    settings.setBoolForKey("EnableShowShopDiscount", true);
    settings.flush();
    // Success can be reported again while the scene is waiting; the view already there is then
    // reused and not stacked.
    if (!waitingView_) {
        waitingView_ = CutomWaitingView::create();
        addChild(waitingView_.get(), kWaitingViewZOrder);
    }
    waitingView_->addWaitingAction();
    // The flag is polled from the scene's own schedule, so the worker thread only has to set an
    // atomic value and never touches nodes.
    schedule([this](float) { checkReady(); }, "checkReady", kReadyCheckInterval);
}

void LoginScene::checkReady() {
    if (!isReady()) return;
    // Stopped before the hand-over, so that a later tick cannot send the player to the main scene
    // twice.
    unschedule("checkReady");
    ready_.reset();
    if (waitingView_) {
        waitingView_->removeWaitingAction();
        waitingView_->removeFromParent();
        waitingView_ = nullptr;
    }
    // The player's data is passed on and the queue started before the scene changes, so both are
    // done when the main scene is requested.
    handOverSignedInPlayer();
    if (SceneControl* control = SceneControl::shareScene()) control->goMainScene();
}

void LoginScene::handOverSignedInPlayer() {
    if (PlayerData* player = PlayerData::sharePlayerData()) {
        PlayerInfo* info = player->getPlayerInfo();
        // The grade is passed as text and the money as the getter returns it. With no player in
        // memory this step is skipped, but the queue still starts.
        FileOperation::setUserInfo(info->getUserName(false), std::to_string(info->getUserGrade()),
                                   info->getTotalMoney());
    }
    if (DLMRQueue* queue = DLMRQueue::shareDefault()) queue->start();
}

void LoginScene::keyBackClicked() {
    // The scene serves both as the node the exit prompt opens over and as the receiver of its
    // answer, which arrives in one of the two methods below.
    ExitMessage::openOver(this, this);
}

void LoginScene::backClickByExitMSG() {
    ExitMessage::closeOver(this);
}

void LoginScene::exitClickByExitMSG() {
    ExitMessage::closeOverAndQuit(this);
}
