/*
 * Builds a headless slot screen for tests and gives them short ways to tap it and read it back.
 * SetUp prepares the content folder, the bet file, the sound player and the player; a test then
 * usually calls record() for the player's data and build() for the screen, in that order. Taps go
 * through the harness to the real buttons, and what the screen asks of its spin controller ends up
 * as text in a list. File replacements have to come before build(), which is when the screen is
 * created.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "account/PlayerData.h"
#include "app/GameScene.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/audio/RecordingSoundPlayer.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/ui/Menu.h"
#include "support/Harness.h"
#include "screen/LinesLayer.h"
#include "screen/UserInterfaceController.h"
#include "screen/UserInterfaceLayer.h"
#include "screen/UserInterfaceTopLayer.h"
#include "slot/GameInfoDelegate.h"

// A spin controller that only records what the screen asks of it.
class RecordingGameInfo : public GameInfoDelegate {
  public:
    // Nothing spins here: the call is noted and no result follows, so a test ends the turn itself
    // with turnFinished().
    void startTurn() override { calls.push_back("startTurn"); }
    void handleValidReuslt() override { calls.push_back("handleValidReuslt"); }
    void stopLinesAnim() override { calls.push_back("stopLinesAnim"); }
    void allLinesDisappear() override { calls.push_back("allLinesDisappear"); }
    void doubleNumber() override { calls.push_back("doubleNumber"); }
    void goBooster(int type, const char* image) override {
        // A null image is written as empty text, which leaves a trailing space: type 2 without an
        // image is "goBooster 2 ".
        calls.push_back("goBooster " + std::to_string(type) + " " + (image ? image : ""));
    }
    void messageTip(MessageTipDelegate*, MessageTipType type) override {
        calls.push_back("messageTip " + std::to_string(static_cast<int>(type)));
    }
    void exitMessageTip() override { calls.push_back("exitMessageTip"); }
    void leaveUPMessageTip(MessageTipDelegate*, int level, float) override {
        // The level is kept and the float is dropped, so tests can't check the latter through this
        // list.
        calls.push_back("leaveUPMessageTip " + std::to_string(level));
    }
    void enterShopLayer(ShopLayerDeleaget*) override { calls.push_back("enterShopLayer"); }
    void exitShopLayer() override { calls.push_back("exitShopLayer"); }
    void enterWheelGame(WheelGameDelegate*) override { calls.push_back("enterWheelGame"); }
    void exitWheelGame() override { calls.push_back("exitWheelGame"); }
    void enterGameSetLayer(GameSetDelegate*) override { calls.push_back("enterGameSetLayer"); }
    void exitGameSetLayer() override { calls.push_back("exitGameSetLayer"); }
    // Compares whole entries, arguments included: count("goBooster") doesn't match "goBooster 2
    // x.png".
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
    // Grows for the whole test, in call order; a second build() doesn't empty it.
    std::vector<std::string> calls;
};

// A headless slot screen of machine 1 (the build's packaged content, with any
// file replaced by the test) run by a recording spin controller, a recording
// sound player and a signed-in player.
class ScreenFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The game's own scale: the art is drawn at twice the design size.
        h_.director()->setContentScaleFactor(2.0f);
        content_ = h_.dataDir() + "content/";
        std::filesystem::create_directories(content_);
        const std::string package = std::string(SLOT_BINARY_DIR) + "/content/package";
        for (const auto& entry : std::filesystem::directory_iterator(package)) {
            // Links instead of copies: the packaged files stay shared and a test can swap a single
            // name in its own folder.
            std::filesystem::create_symlink(entry.path(), content_ + entry.path().filename().string());
        }
        engine::FileUtils::setContentRoot(content_);
        std::filesystem::create_directories(h_.dataDir() + "MapResource");
        // Needs the MapResource folder made just above, because opening a file for writing doesn't
        // create folders.
        writeProbability(5);
        // The engine is handed the address of a member, which is why TearDown must take it back
        // before the fixture is destroyed.
        engine::SoundPlayer::setInstance(&sound_);
        player_ = PlayerData::create();
    }

    void TearDown() override { engine::SoundPlayer::setInstance(nullptr); }

    // Replaces a packaged file of machine 1 with `text`.
    void replaceContent(const std::string& name, const std::string& text) {
        // The link has to go first. Writing through it would change the packaged file itself, and
        // with it the tests that run later.
        std::filesystem::remove(content_ + name);
        std::ofstream(content_ + name) << text;
    }

    void writeProbability(float initialBet) {
        std::ofstream(h_.dataDir() + "MapResource/Probability.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>Bet_Init_Score</key><string>"
            << initialBet << "</string></dict></plist>\n";
    }

    // Line steps and bet steps of an "InputRules.plist".
    static std::string inputRules(const std::vector<int>& lines, const std::vector<float>& bets) {
        std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
            "version=\"1.0\"><dict><key>lines_item</key><dict>";
        for (size_t i = 0; i < lines.size(); ++i)
            text += "<key>lines_value" + std::to_string(i + 1) + "</key><string>" + std::to_string(lines[i]) +
                    "</string>";
        text += "</dict><key>bets_item</key><dict>";
        for (size_t i = 0; i < bets.size(); ++i) {
            // A stream writes 0.5 as "0.5", where std::to_string would give "0.500000".
            std::ostringstream value;
            value << bets[i];
            text += "<key>bets_value" + std::to_string(i + 1) + "</key><string>" + value.str() + "</string>";
        }
        return text + "</dict></dict></plist>\n";
    }

    // The player record as the server sends it.
    void record(const std::string& money, int level = 1, const std::string& extra = "") {
        // `extra` is raw JSON members without a leading comma, such as "user_cherry":"7" with its
        // quotes; the comma is added here when there is something to add. The values are not
        // escaped.
        std::string json = "{\"userinfo\":{\"user_name\":\"tester\",\"user_totalMoney\":\"" + money +
                           "\",\"user_grade\":\"" + std::to_string(level) + "\"" +
                           (extra.empty() ? "" : ",") + extra + "}}";
        ASSERT_TRUE(player_->setPlayerInfoPropertyWithJsonArray(json));
    }

    // Builds the screen inside a slot-machine scene of machine 1.
    UserInterfaceController* build() {
        // A screen built before goes first, so the new slot-machine scene is the shared one.
        if (ui_) h_.run(engine::Scene::create());
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(GameScene::create());
        // A plain pointer that the next build() replaces; a pointer a test kept from the earlier
        // screen must not be used after that.
        ui_ = UserInterfaceController::create();
        scene->addChild(ui_);
        ui_->init(&game_);
        h_.run(scene);
        return ui_;
    }

    // Taps the centre of a node that lies on the screen.
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        // The centre in the node's own coordinates, (30, 20) for a 60 by 40 node, turned into
        // world points for the tap.
        engine::Point centre(node->getContentSize().width / 2, node->getContentSize().height / 2);
        h_.tap(node->convertToWorldSpace(centre));
    }

    engine::Node* panelButton(int tag) const { return ui_->getPanel()->getMenu()->getChildByTag(tag); }
    engine::Node* topButton(int tag) const { return ui_->getTopBar()->getMenu()->getChildByTag(tag); }
    std::string panelText(int tag) const {
        auto* label = dynamic_cast<engine::Label*>(ui_->getPanel()->getChildByTag(tag));
        return label ? label->getString() : "<none>";
    }
    std::string balanceText() const {
        auto* label = dynamic_cast<engine::Label*>(
            ui_->getTopBar()->getChildByTag(UserInterfaceTopLayer::TagTotalMoney));
        return label ? label->getString() : "<none>";
    }
    int coinCount() const {
        int n = 0;
        // Coins are found by tag. The range holds 27 tags, one more than the largest shower the
        // tests expect (26), so one coin too many would show up in the count.
        for (int tag = 9382; tag <= 9408; ++tag) n += ui_->getTopBar()->getChildByTag(tag) != nullptr;
        return n;
    }
    int effectCount(const std::string& path) const {
        int n = 0;
        // Both the kind of call and the exact path must match; other sound calls with the same
        // path don't count.
        for (const auto& call : sound_.calls())
            n += call.op == engine::RecordingSoundPlayer::Op::PlayEffect && call.path == path;
        return n;
    }

    harness::Harness h_;
    engine::RecordingSoundPlayer sound_;
    engine::RefPtr<PlayerData> player_;
    RecordingGameInfo game_;
    UserInterfaceController* ui_ = nullptr;
    std::string content_;
};
