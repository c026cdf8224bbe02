// The social hub inside the real lobby, against the reference server: the
// avatar button opens the own profile, and a new avatar saved there is the
// lobby's avatar button when the profile closes.
#include "support/LobbyFixture.h"
#include "engine/input/TextInput.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "social/OwnInfo.h"
#include "social/UserNetWork.h"

namespace {

class LobbyHubTest : public LobbyFixture {
  protected:
    engine::Node* card(MainScene* lobby, std::initializer_list<int> tags) {
        engine::Node* n = lobby->getBackground()->getChildByTag(info::kCardTag);
        for (int t : tags) n = n ? n->getChildByTag(t) : nullptr;
        return n;
    }
    static std::string avatarImage(MainScene* lobby) {
        engine::Node* menu = lobby->getBackground()->getChildByTag(MainScene::TagAvatarMenu);
        auto* item = menu && !menu->getChildren().empty()
                         ? dynamic_cast<engine::MenuItemSprite*>(menu->getChildren()[0])
                         : nullptr;
        auto* sprite = item ? dynamic_cast<engine::Sprite*>(item->getNormalImage()) : nullptr;
        return sprite ? sprite->getImageName() : "<none>";
    }
};

TEST_F(LobbyHubTest, TheAvatarButtonOpensTheProfileAndASavedAvatarRebuildsIt) {
    signInGuest();
    MainScene* lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    UserNetWork* hub = lobby->getUserNetWork();
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(hub->isCurrent(UserNetWork::Tab::Players));
    EXPECT_EQ(avatarImage(lobby), "user_headpic-07.png");

    tapNode(lobby->getBackground()->getChildByTag(MainScene::TagAvatarMenu)->getChildren()[0]);
    ASSERT_NE(hub->getChildByTag(OwnInfo::kPanelTag), nullptr);
    EXPECT_TRUE(lobby->getSelectMap() != nullptr);
    tapNode(card(lobby, {OwnInfo::kDisplayMenuTag, OwnInfo::kEditTag}));
    // Avatar 2 is in the picker's window.
    engine::Node* picker = card(lobby, {OwnInfo::kPickerTag});
    ASSERT_NE(picker, nullptr);
    auto* scroll = dynamic_cast<engine::ScrollView*>(picker);
    tapNode(scroll->getContainer()->getChildByTag(OwnInfo::kPickerTag + 1 + 2)->getChildByTag(OwnInfo::kPickerTag + 2));
    tapNode(card(lobby, {OwnInfo::kEmailFieldTag}));
    engine::TextInput::getInstance()->insertText("guest@mail.org");
    engine::TextInput::getInstance()->insertText("\n");
    tapNode(card(lobby, {OwnInfo::kEditMenuTag, OwnInfo::kOkTag}));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(PlayerData::sharePlayerData()->getPlayerInfo()->getHeadPicName(), "user_headpic-02.png");
    EXPECT_EQ(PlayerData::sharePlayerData()->getPlayerInfo()->getEmail(), "guest@mail.org");
    // While the profile is open the lobby's buttons are off.
    EXPECT_FALSE(dynamic_cast<engine::Menu*>(lobby->getBackground()->getChildByTag(MainScene::TagAvatarMenu))
                     ->isEnabled());

    tapNode(card(lobby, {info::kStatsMenuTag, info::kCloseTag}));
    EXPECT_EQ(hub->getChildByTag(OwnInfo::kPanelTag), nullptr);
    EXPECT_EQ(avatarImage(lobby), "user_headpic-02.png");
    EXPECT_TRUE(dynamic_cast<engine::Menu*>(lobby->getBackground()->getChildByTag(MainScene::TagAvatarMenu))
                    ->isEnabled());
    EXPECT_TRUE(hub->getStrip()->getScrollView() == nullptr || hub->getStrip()->getScrollView()->isVisible());
}

}  // namespace
