// The profiles and the statistics page on a headless lobby, through taps and
// typed text, against the scripted server and the reference server.
#include <json/json.h>

#include "support/SocialFixture.h"
#include "account/PlayerInfo.h"
#include "content/DownLoadPlayer.h"
#include "engine/2d/Label.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/input/TextInput.h"
#include "engine/ui/TextField.h"
#include "account/GuestRegisterInfo.h"
#include "account/GuestRegisterView.h"
#include "social/OtherInfo.h"
#include "social/OwnInfo.h"
#include "social/RecordInfo.h"

namespace socialtest {
namespace {

using testsupport::ScriptedServer;

// Builds a player record as the lists hold it, with each value a string, numbers included. The
// tests rely on 25, 900 and 40 appearing as level, coins and age on the card.
engine::Dictionary* player(const std::string& id, const std::string& name) {
    engine::Dictionary* d = engine::Dictionary::create();
    for (auto [k, v] : std::vector<std::pair<std::string, std::string>>{{"user_id", id},
                                                                        {"user_name", name},
                                                                        {"user_signature", "s"},
                                                                        {"user_sex", "1"},
                                                                        {"user_grade", "25"},
                                                                        {"user_totalMoney", "900"},
                                                                        {"user_age", "40"},
                                                                        {"user_address", "Rome"},
                                                                        {"user_headPicName", "user_headpic-09.png"}})
        d->setObject(engine::String::create(v), k);
    return d;
}

// Takes the hub's place as delegate and only notes the calls, so a test can tell a guest prompt
// from an action that was really passed on. The number that comes with a message or gift is
// dropped.
class Recorder : public OtherInfoDelegate {
  public:
    void calledWhenGuestRegister(int index, bool flag) override { prompts.push_back({index, flag}); }
    void calledWhenSendMessage(const std::string& name, int) override { events.push_back("write " + name); }
    void calledWhenSendMessageGift(const std::string& name, int) override { events.push_back("gift " + name); }
    void calledWhenDeleteFriends() override { events.push_back("deleted"); }
    std::vector<std::pair<int, bool>> prompts;
    std::vector<std::string> events;
};

class ProfileTest : public SocialFixture {
  protected:
    // The player's record is set before the lobby is built on it. The type decides what the
    // profiles allow: the tests pass "2" for a guest.
    void signInScripted(const std::string& type = "1") {
        ASSERT_TRUE(data_->setPlayerInfoPropertyWithJsonArray(userinfo("marina", type)));
        openLobby();
    }
    // Walks down by tag from the lobby's host, starting at the card: card({a, b}) is the child b
    // of the child a of the card. One missing step makes the whole result null, and card({}) is
    // the card itself, so it also tells whether a profile is open.
    engine::Node* card(std::initializer_list<int> tags) {
        std::vector<int> path = {info::kCardTag};
        path.insert(path.end(), tags);
        engine::Node* n = lobby_->host;
        for (int t : path) n = n ? n->getChildByTag(t) : nullptr;
        return n;
    }
    std::string text(std::initializer_list<int> tags) {
        auto* label = dynamic_cast<engine::Label*>(card(tags));
        return label ? label->getString() : "<none>";
    }
    // Taps a field of the card and types into it, one insertion per piece.
    void type(int fieldTag, const std::vector<std::string>& pieces, bool clear = true) {
        // The tap is what attaches the field to the text input. Without it the insertions below
        // would not reach this field.
        tapNode(card({fieldTag}));
        auto* field = dynamic_cast<engine::TextField*>(card({fieldTag}));
        // Stops before the clearing loop, which would never end if the deletions went elsewhere
        // and the field stayed full.
        ASSERT_TRUE(field && field->isAttached()) << fieldTag;
        if (clear)
            while (!field->getString().empty()) engine::TextInput::getInstance()->deleteBackward();
        // A piece of several characters arrives in one insertion, as a paste would, so how the
        // text is cut up matters for fields that filter input.
        for (const auto& p : pieces) engine::TextInput::getInstance()->insertText(p);
        engine::TextInput::getInstance()->insertText("\n");
    }
    // Whether a waiting view on `panel` is showing.
    static bool waiting(engine::Node* panel) {
        // The view may remain on the panel with nothing in it, so its presence alone does not
        // count as waiting.
        engine::Node* view = panel ? panel->getChildByTag(CutomWaitingView::kViewTag) : nullptr;
        return view && view->getChildrenCount() > 0;
    }
    // The panel goes under the hub, but its card appears under the lobby's host, where card()
    // looks. The local reference is gone on return, so the returned pointer is good only while the
    // panel stays in the hub. `index` is a position in the player list.
    OtherInfo* openOther(Recorder& recorder, int index) {
        engine::RefPtr<OtherInfo> panel = OtherInfo::create();
        hub_->addChild(panel.get(), 4, OtherInfo::kPanelTag);
        panel->OtherInfoWithDelegate(&recorder, lobby_->host, index);
        return panel.get();
    }
};

TEST_F(ProfileTest, RemoveFriendIsOfferedForAFriendWhereverItStands) {
    signInScripted();
    engine::Array* shown = me()->getPlayerList();
    // The ids run from 200 to 205, so index 4 is player 204.
    for (int i = 0; i < 6; ++i) shown->addObject(player(std::to_string(200 + i), "p" + std::to_string(i)));
    me()->getFriendList()->removeAllObjects();
    // A plain string among the records: the search for a friend has to step over entries that are
    // not dictionaries.
    me()->getFriendList()->addObject(engine::String::create("sssss"));
    me()->getFriendList()->addObject(player("9", "x"));
    me()->getFriendList()->addObject(player("0204", "p4"));  // the same id, written another way
    // A friend with an empty id must not match a player, nor end the search.
    me()->getFriendList()->addObject(player("", "nobody"));
    struct Case {
        int index;
        bool isFriend;
    } cases[] = {{4, true}, {0, false}, {5, false}};
    for (const auto& c : cases) {
        Recorder r;
        OtherInfo* panel = openOther(r, c.index);
        EXPECT_EQ(c.isFriend, panel->isFriend()) << c.index;
        // The friend menu holds one of two buttons, remove or add. Checking both lookups catches a
        // menu that shows the two together or neither.
        EXPECT_EQ(c.isFriend, card({OtherInfo::kFriendMenuTag, OtherInfo::kRemoveFriendTag}) != nullptr);
        EXPECT_EQ(!c.isFriend, card({OtherInfo::kFriendMenuTag, OtherInfo::kAddFriendTag}) != nullptr);
        EXPECT_EQ("25", text({info::kLevelTag}));
        EXPECT_EQ("900", text({info::kCoinsTag}));
        EXPECT_EQ("40", text({info::kAgeLabelTag}));
        // Taking the panel away must take its card too, although the card is not the panel's
        // child. It also clears the way for the next round, where card() would otherwise find the
        // old one.
        panel->removeFromParentAndCleanup(true);
        EXPECT_FALSE(card({}));
    }
}

TEST_F(ProfileTest, AGuestGetsThePromptForWriteGiftAndAddFriendAndNothingIsSent) {
    signInScripted("2");
    me()->getPlayerList()->addObject(player("5", "ann"));
    Recorder r;
    openOther(r, 0);
    // Counted after the lobby has opened, so only requests caused by the taps can change it. The
    // settle() below lets a late request arrive before the second count.
    const size_t before = scripted_.seenCount();
    tapNode(card({OtherInfo::kMailMenuTag, OtherInfo::kWriteTag}));
    tapNode(card({OtherInfo::kMailMenuTag, OtherInfo::kGiftTag}));
    tapNode(card({OtherInfo::kFriendMenuTag, OtherInfo::kAddFriendTag}));
    ASSERT_TRUE(settle());
    // One prompt for each of the three taps, while the profile stays open underneath.
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{0, true}, {0, true}, {0, true}}), r.prompts);
    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(before, scripted_.seenCount());
    EXPECT_TRUE(card({}));
}

TEST_F(ProfileTest, TheHubShowsAGuestThePromptAndItsRegisterButtonTheBindingForm) {
    signInScripted("2");
    me()->getPlayerList()->addObject(player("5", "ann"));
    // Here the hub itself opens the profile and is its delegate, unlike openOther, where the
    // Recorder takes the calls.
    hub_->calledWhenTouchUp(0);
    // Looks the prompt up afresh on each call, so it gives null once the prompt is closed and the
    // new one after it opens again.
    auto prompt = [&] { return hub_->getChildByTag(UserNetWork::kGuestPromptTag); };
    auto promptButton = [&](int tag) {
        return harness::Harness::find(prompt(), {GuestRegisterInfo::kBackgroundTag, GuestRegisterInfo::kMenuTag, tag});
    };
    tapNode(card({OtherInfo::kMailMenuTag, OtherInfo::kWriteTag}));
    ASSERT_TRUE(prompt());
    // OK: back on the profile, still dimmed.
    tapNode(promptButton(GuestRegisterInfo::kOkTag));
    EXPECT_FALSE(prompt());
    EXPECT_TRUE(card({}));
    EXPECT_TRUE(hub_->isBlocked());
    // Register: the profile goes and the binding form opens; its back gives the lobby back.
    tapNode(card({OtherInfo::kFriendMenuTag, OtherInfo::kAddFriendTag}));
    tapNode(promptButton(GuestRegisterInfo::kRegisterTag));
    EXPECT_FALSE(prompt());
    EXPECT_FALSE(card({}));
    EXPECT_FALSE(hub_->getChildByTag(OtherInfo::kPanelTag));
    auto* form = dynamic_cast<GuestRegisterView*>(hub_->getChildByTag(UserNetWork::kGuestRegisterViewTag));
    ASSERT_TRUE(form);
    tapNode(harness::Harness::find(form, {GuestRegisterView::kPanelTag, GuestRegisterView::kMenuTag,
                                          GuestRegisterView::kBackTag}));
    EXPECT_FALSE(hub_->isBlocked());
    EXPECT_FALSE(form->getParent());
    // Neither the mail nor the friend request that led to the prompts was posted.
    EXPECT_TRUE(bodiesFor(OtherInfo::kMailPath).empty());
}

TEST_F(ProfileTest, AFullFriendListRefusesAnotherRequest) {
    signInScripted();
    me()->getPlayerList()->addObject(player("500", "ann"));
    me()->getFriendList()->removeAllObjects();
    // Fills the list with ids 0 to 49, exactly 50 friends. The shown player has id 500, which is
    // not among them, so the card offers the add button.
    for (int i = 0; i < 50; ++i) me()->getFriendList()->addObject(player(std::to_string(i), "f"));
    Recorder r;
    openOther(r, 0);
    tapNode(card({OtherInfo::kFriendMenuTag, OtherInfo::kAddFriendTag}));
    ASSERT_TRUE(settle());
    ASSERT_EQ(1u, h_.messages().size());
    EXPECT_EQ("Can only add 50 friends", h_.messages()[0].message);
    EXPECT_EQ("Marigold Server", h_.messages()[0].title);
    // A friend request goes out on the mail path, so no body there means the refusal came before
    // any sending.
    EXPECT_TRUE(bodiesFor(OtherInfo::kMailPath).empty());
}

TEST_F(ProfileTest, TheAgeFieldTakesTwoDigitsAndTheOtherFieldsTheirLimits) {
    signInScripted();
    hub_->showOwnInfo();
    tapNode(card({OwnInfo::kDisplayMenuTag, OwnInfo::kEditTag}));
    // 7 is taken, x is refused, 8 makes 78, and 9 would be a third digit.
    type(info::kAgeFieldTag, {"7", "x", "8", "9"});
    EXPECT_EQ("78", dynamic_cast<engine::TextField*>(card({info::kAgeFieldTag}))->getString());
    // Of 14 single insertions the first 12 stay.
    type(info::kLocationFieldTag, std::vector<std::string>(14, "z"));
    EXPECT_EQ(12u, dynamic_cast<engine::TextField*>(card({info::kLocationFieldTag}))->getCharCount());
    // Each ü is two bytes in UTF-8, so 80 kept letters are 160 bytes: the limit counts characters,
    // not bytes.
    type(info::kSignatureFieldTag, std::vector<std::string>(90, "ü"));
    EXPECT_EQ(80u, dynamic_cast<engine::TextField*>(card({info::kSignatureFieldTag}))->getCharCount());
    EXPECT_TRUE(h_.logContains("Age_Edit"));
    EXPECT_TRUE(h_.logContains("Sig_Edit"));
    EXPECT_TRUE(h_.logContains("Location_Edit"));
}

TEST_F(ProfileTest, TheAvatarPickerNamesAndTheCardRisesAboveTheKeyboard) {
    signInScripted();
    hub_->showOwnInfo();
    auto* own = dynamic_cast<OwnInfo*>(hub_->getChildByTag(OwnInfo::kPanelTag));
    ASSERT_TRUE(own);
    tapNode(card({OwnInfo::kDisplayMenuTag, OwnInfo::kEditTag}));
    // Goes through the picker's first child to the cell and then to the item in it. The cell's tag
    // is one higher than its item's, so for picture 3 they are kPickerTag + 4 and kPickerTag + 3.
    tapNode(card({OwnInfo::kPickerTag})->getChildren()[0]->getChildByTag(OwnInfo::kPickerTag + 3 + 1)->getChildByTag(
        OwnInfo::kPickerTag + 3));
    EXPECT_EQ("user_headpic-03.png", own->getPickedHeadPic());
    // Called directly for the other numbers: 7 is padded to 07, while 12 already has two digits.
    own->headPicClicked(7);
    EXPECT_EQ("user_headpic-07.png", own->getPickedHeadPic());
    own->headPicClicked(12);
    EXPECT_EQ("user_headpic-12.png", own->getPickedHeadPic());
    // The card shows the picked picture at once, before a save.
    EXPECT_EQ("user_headpic-12.png", dynamic_cast<engine::Sprite*>(card({info::kAvatarTag}))->getImageName());

    // The resting height, against which the moves below are measured.
    const float y = card({})->getPosition().y;
    tapNode(card({info::kAgeFieldTag}));
    EXPECT_FLOAT_EQ(y + 80, card({})->getPosition().y);
    tapNode(card({info::kEmailFieldTag}));
    // The rise is 90 from the resting height, not on top of the 80 before. Going straight from one
    // field to another must not add the two up.
    EXPECT_FLOAT_EQ(y + 90, card({})->getPosition().y);
    engine::TextInput::getInstance()->insertText("\n");
    EXPECT_FLOAT_EQ(y, card({})->getPosition().y);

    // Back drops the pick and the edits.
    tapNode(card({OwnInfo::kEditMenuTag, OwnInfo::kBackTag}));
    // The card returns to picture 04, not the picked 12.
    EXPECT_EQ("user_headpic-04.png", dynamic_cast<engine::Sprite*>(card({info::kAvatarTag}))->getImageName());
    EXPECT_TRUE(card({OwnInfo::kDisplayMenuTag}));
    EXPECT_FALSE(card({OwnInfo::kPickerTag}));
}

TEST_F(ProfileTest, ASaveChecksTheMailAndSendsOnlyWhatWasPickedAndTyped) {
    scripted_.on(PlayerData::kUpdatePath, ScriptedServer::reply(200, userinfo("marina")));
    signInScripted();
    hub_->showOwnInfo();
    tapNode(card({OwnInfo::kDisplayMenuTag, OwnInfo::kEditTag}));
    // The text contains no mail address, so OK must stop with a message and keep the edit menu
    // open for a correction.
    type(OwnInfo::kEmailFieldTag, {"no address"});
    tapNode(card({OwnInfo::kEditMenuTag, OwnInfo::kOkTag}));
    ASSERT_EQ(1u, h_.messages().size());
    EXPECT_EQ("Mail format error", h_.messages()[0].message);
    EXPECT_EQ("Error", h_.messages()[0].title);
    EXPECT_TRUE(card({OwnInfo::kEditMenuTag}));

    type(OwnInfo::kEmailFieldTag, {"write to ", "m@x.org", " please"});
    type(info::kLocationFieldTag, {"Köln"});
    tapNode(card({OwnInfo::kEditMenuTag, OwnInfo::kFemaleTag}));
    tapNode(card({OwnInfo::kEditMenuTag, OwnInfo::kOkTag}));
    ASSERT_TRUE(settle());
    auto bodies = bodiesFor(PlayerData::kUpdatePath);
    // A single body also shows that the refused attempt before it sent nothing.
    ASSERT_EQ(1u, bodies.size());
    // The body is compared whole, so the order of the fields counts. Values are percent-encoded: a
    // space is %20, @ is %40 and ö is %C3%B6. The signature and age go along though they were not
    // typed here, and there is no picture name, as none was picked.
    EXPECT_EQ("user_signature=hi&user_address=K%C3%B6ln&user_age=30&user_sex=2&user_email=write%20to%20m%40x.org%"
              "20please",
              bodies[0]);
    EXPECT_TRUE(h_.logContains("发送完毕"));
    EXPECT_FALSE(waiting(hub_->getChildByTag(OwnInfo::kPanelTag)));
}

TEST_F(ProfileTest, ARefusedSaveLeavesTheTypedValuesOnTheCardAndTheRecordAsItWas) {
    // Three kinds of failure: a result that refuses, a page that is not JSON, and a server error.
    // The first cuts 15 characters off the usual reply and puts another opening in front, so it
    // depends on the exact start of what userinfo() returns.
    for (auto answer : {ScriptedServer::reply(200, "{\"result\":\"4 (no)\"," + userinfo("marina").substr(15)),
                        ScriptedServer::reply(200, "<html/>", "text/html"), ScriptedServer::reply(503, "")}) {
        scripted_.on(PlayerData::kUpdatePath, answer);
        signInScripted();
        hub_->showOwnInfo();
        tapNode(card({OwnInfo::kDisplayMenuTag, OwnInfo::kEditTag}));
        type(info::kSignatureFieldTag, {"new words"});
        tapNode(card({OwnInfo::kEditMenuTag, OwnInfo::kOkTag}));
        ASSERT_TRUE(settle());
        // The card keeps what was typed while the player's record still has the old signature: the
        // record changes only on an accepted answer.
        EXPECT_EQ("new words", text({info::kSignatureLabelTag}));
        EXPECT_EQ("hi", me()->getSignature());
        auto* own = hub_->getChildByTag(OwnInfo::kPanelTag);
        EXPECT_FALSE(waiting(own));
        // The data object must have let go of the panel by now, since the close below removes it
        // and a later answer would otherwise be reported to it.
        EXPECT_EQ(nullptr, data_->getPlayerChangeDelegate());
        tapNode(card({info::kStatsMenuTag, info::kCloseTag}));
        EXPECT_FALSE(hub_->getChildByTag(OwnInfo::kPanelTag));
        EXPECT_EQ(1, lobby_->headUpdates);
        // Reset so that each round again expects exactly one update of the lobby's head picture.
        lobby_->headUpdates = 0;
    }
}

TEST_F(ProfileTest, StatisticsShowWithSeparatorsAndNonNumbersAsZero) {
    // The values come as strings and, for totalWinMoney, as a bare number. Both kinds must be
    // read, and "abc" becomes 0.
    scripted_.on(RecordInfo::kPath,
                 ScriptedServer::reply(200, "{\"spinNum\":\"1234567\",\"totalWinTimes\":\"12\",\"totalSpendMoney\":"
                                            "\"abc\",\"maxWinMoney\":\"1234567\",\"totalWinMoney\":1000}"));
    signInScripted();
    hub_->showOwnInfo();
    tapNode(card({info::kStatsMenuTag, info::kStatsTag}));
    ASSERT_TRUE(settle());
    EXPECT_EQ("username=marina", bodiesFor(RecordInfo::kPath).back());
    engine::Node* page = harness::Harness::find(hub_.get(), {RecordInfo::kPanelTag, RecordInfo::kBackgroundTag});
    ASSERT_TRUE(page);
    auto label = [&](int tag) { return dynamic_cast<engine::Label*>(page->getChildByTag(tag))->getString(); };
    // Separators go in every three digits from the right: 1234567 becomes 1,234,567, while 12 has
    // none.
    EXPECT_EQ("1,234,567", label(RecordInfo::kMaxWinTag));
    EXPECT_EQ("1,234,567", label(RecordInfo::kSpinNumTag));
    EXPECT_EQ("12", label(RecordInfo::kWinTimesTag));
    EXPECT_EQ("0", label(RecordInfo::kSpendTag));
    EXPECT_EQ("1,000", label(RecordInfo::kTotalWinTag));
    EXPECT_TRUE(hub_->isBlocked());

    // The profile tab goes back to the own profile; close unblocks.
    tapNode(page->getChildByTag(RecordInfo::kMenuTag)->getChildByTag(RecordInfo::kProfileTabTag));
    EXPECT_FALSE(hub_->getChildByTag(RecordInfo::kPanelTag));
    EXPECT_TRUE(card({}));
    tapNode(card({info::kStatsMenuTag, info::kStatsTag}));
    ASSERT_TRUE(settle());
    // The first page was removed by the profile tab, so the pointer has to be looked up again
    // before its menu is used.
    page = harness::Harness::find(hub_.get(), {RecordInfo::kPanelTag, RecordInfo::kBackgroundTag});
    tapNode(page->getChildByTag(RecordInfo::kMenuTag)->getChildByTag(RecordInfo::kCloseTag));
    EXPECT_FALSE(hub_->isBlocked());
    EXPECT_FALSE(hub_->getChildByTag(RecordInfo::kPanelTag));
    // Closing the statistics closes the own profile with them, and does not return to it as the
    // tab does.
    EXPECT_FALSE(hub_->getChildByTag(OwnInfo::kPanelTag));

    // A failed statistics download builds no page and leaves the lobby usable.
    scripted_.on(RecordInfo::kPath, ScriptedServer::reply(500, ""));
    // Opens the own profile anew, since the close above removed it; the scripted 500 takes effect
    // with the next tap on statistics.
    hub_->showOwnInfo();
    tapNode(card({info::kStatsMenuTag, info::kStatsTag}));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(hub_->isBlocked());
    EXPECT_FALSE(harness::Harness::find(hub_.get(), {RecordInfo::kPanelTag, RecordInfo::kBackgroundTag}));
    // The waiting view must be gone as well, or it would remain over a lobby that is no longer
    // blocked.
    EXPECT_FALSE(harness::Harness::find(hub_.get(), {RecordInfo::kPanelTag, CutomWaitingView::kViewTag}));
}

}  // namespace
}  // namespace socialtest
