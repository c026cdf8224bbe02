// The mail manager and the message operations against a scripted server:
// what they send, how they read every reply, and what reaches the listener.
#include <json/json.h>

#include "MailFixture.h"
#include "social/DownMailManager.h"
#include "social/GiftCatalog.h"
#include "social/Message.h"
#include "social/MessageInfo.h"

namespace {

const char* kList = "/kestrel/SlotMachine/messagelist.php";
const char* kManager = "/kestrel/SlotMachine/messagemanager.php";

std::string element(int id, const std::string& type, const char* isRead, const std::string& subject = "Hi") {
    Json::Value m(Json::objectValue);
    m["message_id"] = std::to_string(id);
    m["message_sender"] = "alice";
    m["message_receiver"] = "bob";
    m["message_subject"] = subject;
    m["message_content"] = "text";
    m["message_type"] = type;
    m["message_sendtime"] = "2026-12-24 10:00:00";
    m["message_giftnum"] = "1";
    if (isRead) m["message_isRead"] = isRead;
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    return Json::writeString(w, m);
}

std::string listReply(const std::vector<std::string>& elements, const std::string& result = "2") {
    std::string text = "{\"result\":\"" + result + "\",\"MessageInfoDictArray\":[";
    for (size_t i = 0; i < elements.size(); ++i) text += (i ? "," : "") + elements[i];
    return text + "]}";
}

class MailDataTest : public MailFixture {
  protected:
    Message* manager() {
        Message* m = Message::create();
        m->init(this);
        scene_->addChild(m, 3);
        return m;
    }
    // Scripts the list path by kind: mail, gifts and count replies.
    void script(const std::string& normal, const std::string& gifts, const std::string& count = "") {
        scripted_.on(kList, [=](const testsupport::ScriptedServer::Seen& r) {
            if (r.body.find("MessageListType_Normal") != std::string::npos)
                return testsupport::ScriptedServer::reply(200, normal);
            if (r.body.find("MessageListType_Gift") != std::string::npos)
                return testsupport::ScriptedServer::reply(200, gifts);
            return testsupport::ScriptedServer::reply(200, count);
        });
    }
};

TEST_F(MailDataTest, TriggersAskForTheirListsAndCountUnreadAsTheFlagSays) {
    // Unread: a missing flag, "0", anything but "1".
    script(listReply({element(1, "1", nullptr), element(2, "5", "0"), element(3, "1", "1")}),
           listReply({element(4, "2", "1"), element(5, "9", "yes")}), R"({"result":"2","count":"17"})");
    Message* m = manager();

    m->startDownLoadMessage(2);
    ASSERT_TRUE(quiet());
    ASSERT_EQ(finished_, std::vector<int>({3}));
    EXPECT_EQ(m->getNormalArray()->count(), 3u);
    EXPECT_EQ(m->getGiftArray()->count(), 2u);
    auto* first = static_cast<MessageInfo*>(m->getNormalArray()->objectAtIndex(0));
    EXPECT_EQ(first->getId(), 1);
    EXPECT_TRUE(first->isNotRead());
    EXPECT_FALSE(static_cast<MessageInfo*>(m->getNormalArray()->objectAtIndex(2))->isNotRead());
    EXPECT_FALSE(waiting(m));

    // Started again before the first ended: one report, no message twice.
    finished_.clear();
    m->startDownLoadMessage(2);
    m->startDownLoadMessage(2);
    ASSERT_TRUE(quiet());
    EXPECT_EQ(finished_, std::vector<int>({3}));
    EXPECT_EQ(m->getNormalArray()->count(), 3u);
    EXPECT_EQ(m->getGiftArray()->count(), 2u);

    m->startDownLoadMessage(3);  // gifts only: the mail list stays empty
    ASSERT_TRUE(quiet());
    EXPECT_EQ(finished_.back(), 1);
    EXPECT_EQ(m->getNormalArray()->count(), 0u);
    EXPECT_EQ(m->getGiftArray()->count(), 2u);

    m->startDownLoadMessage(1);  // the server's count, both lists empty
    ASSERT_TRUE(quiet());
    EXPECT_EQ(finished_.back(), 17);
    EXPECT_EQ(m->getGiftArray()->count(), 0u);

    std::vector<std::string> bodies;
    for (const auto& seen : scripted_.seen()) bodies.push_back(seen.body);
    const std::string n = "MessageListType=MessageListType_Normal&FromNumber=0&Count=500";
    const std::string g = "MessageListType=MessageListType_Gift&FromNumber=0&Count=500";
    const std::string c = "MessageListType=MessageListType_Count&FromNumber=0&Count=500";
    EXPECT_EQ(bodies, std::vector<std::string>({n, g, n, n, g, g, c}));
    EXPECT_EQ(engine::UserDefault::shared().getStringForKey(Message::kPostTypeKey, ""),
              "MessageListType_Count");
    EXPECT_TRUE(h_.logContains("17------msgNum"));
}

TEST_F(MailDataTest, BadListRepliesEndTheDownloadWithoutCrashOrStaleLists) {
    std::vector<std::string> many;
    for (int i = 0; i < 600; ++i) many.push_back(element(i + 1, "1", "0"));
    const std::string weird =
        R"({"result":"2","MessageInfoDictArray":[7,"x",null,{"message_id":12,"message_type":99,"message_isRead":1},)"
        R"({"message_subject":"\u00fc","message_content":"bad )"
        "\xff\xfe"
        R"( bytes"}]})";
    struct Case {
        const char* name;
        testsupport::ScriptedServer::Reply normal;
        std::vector<int> finished;
        unsigned kept;
        std::vector<std::string> dialogs;
        int logins;
    } cases[] = {
        {"more than 500", testsupport::ScriptedServer::reply(200, listReply(many)), {500}, 500, {}, 0},
        {"odd elements", testsupport::ScriptedServer::reply(200, weird), {1}, 2, {}, 0},
        {"empty list", testsupport::ScriptedServer::reply(200, listReply({})), {0}, 0, {}, 0},
        {"result 3",
         testsupport::ScriptedServer::reply(200, listReply({element(1, "1", "0")}, "3")),
         {0},
         0,
         {},
         0},
        {"unknown result",
         testsupport::ScriptedServer::reply(200, R"({"result":"7"})"),
         {0},
         0,
         {"Get mail failed / Marigold Server"},
         0},
        {"no result",
         testsupport::ScriptedServer::reply(200, R"({"MessageInfoDictArray":[]})"),
         {0},
         0,
         {"Get mail failed / Marigold Server"},
         0},
        {"expired",
         testsupport::ScriptedServer::reply(200, R"({"result":"1"})"),
         {},
         0,
         {"Login timeout / Marigold Server"},
         1},
        {"not JSON",
         testsupport::ScriptedServer::reply(200, "<html>busy</html>", "text/html"),
         {0},
         0,
         {},
         0},
        {"server error",
         testsupport::ScriptedServer::reply(500, listReply({element(1, "1", "0")})),
         {0},
         0,
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finished_.clear();
        h_.clearMessages();
        loginSwitches_ = 0;
        scripted_.on(kList, [&c](const testsupport::ScriptedServer::Seen& r) {
            if (r.body.find("Normal") != std::string::npos) return c.normal;
            return testsupport::ScriptedServer::reply(200, listReply({}));
        });
        Message* m = manager();
        m->startDownLoadMessage(2);
        ASSERT_TRUE(quiet());
        EXPECT_EQ(finished_, c.finished);
        EXPECT_EQ(m->getNormalArray()->count(), c.kept);
        EXPECT_EQ(messageTexts(), c.dialogs);
        EXPECT_EQ(loginSwitches_, c.logins);
        EXPECT_FALSE(waiting(m));
        m->removeFromParent();
    }
}

TEST_F(MailDataTest, MessageTextsAreCleanedAndMembersReadWhateverTheirType) {
    Json::Value dict;
    Json::Reader().parse(R"({"message_id":"42","message_type":2,"message_giftnum":500,"message_isRead":"1",)"
                         R"("message_subject":"a&b=c 100% \u00fc"})",
                         dict);
    dict["message_content"] = std::string("ok\xC3\x28 \xF0\x9F\x8E\x81") + std::string(20000, 'x');
    MessageInfo* info = MessageInfo::create();
    ASSERT_TRUE(info->initWithMessageInfoDict(dict));
    EXPECT_EQ(info->getId(), 42);
    EXPECT_EQ(info->getType(), "2");
    EXPECT_FALSE(info->isNotRead());
    EXPECT_EQ(info->getSubject(), "a&b=c 100% \xC3\xBC");
    EXPECT_EQ(info->getContent().substr(0, 11), "ok\xEF\xBF\xBD( \xF0\x9F\x8E\x81");
    EXPECT_LE(info->getContent().size(), MessageInfo::kMaxContentBytes);
    EXPECT_EQ(GiftCatalog::receivedText(*info), "500 coins ");
    EXPECT_EQ(GiftCatalog::pictureForType("9"), "giftPic01.png");
    EXPECT_EQ(GiftCatalog::pictureForType("5"), "");
    // Cut at a character, never inside one.
    EXPECT_EQ(MessageInfo::cleanText("\xC3\xBC\xC3\xBC", 3), "\xC3\xBC");
    EXPECT_FALSE(info->initWithMessageInfoDict(Json::Value("not an object")));
}

TEST_F(MailDataTest, OperationsSendTheirFieldsAndReadTheirOwnResults) {
    engine::RefPtr<DownMailManager> mail = DownMailManager::create();
    mail->addDelegateToArray(this);
    std::string next;
    scripted_.on(kManager, [&next](const testsupport::ScriptedServer::Seen&) {
        return testsupport::ScriptedServer::reply(200, next);
    });
    const std::string record = R"(,"userinfo":{"user_name":"bob","user_totalMoney":"10500.00"})";
    struct Case {
        std::function<void()> start;
        std::string reply;
        std::string body;
        std::string report;
        std::vector<std::string> dialogs;
        int logins;
    } cases[] = {
        {[&] { mail->startAlreadReadMail(7); },
         R"({"result":"2")" + record + "}",
         "MessageOperator=UpdateMessageRead&message_id=7",
         "read ok",
         {},
         0},
        {[&] { mail->startAlreadReadMail(7); },
         R"({"result":"1"})",
         "",
         "read failed",
         {"Read mail failed / Marigold Server"},
         0},
        {[&] { mail->startAlreadReadMail(7); }, R"({"result":"8"})", "", "read failed", {}, 1},
        {[&] { mail->startDeleteMsg(9); },
         R"({"result":"3"})",
         "message_id=9&MessageOperator=DelMessage",
         "delete ok",
         {},
         0},
        {[&] { mail->startDeleteMsg(9); },
         R"({"result":"1"})",
         "",
         "delete failed",
         {"Delete mail failed / Marigold Server"},
         0},
        {[&] { mail->startAllAlreadReadMail(Message::kGiftKind); },
         R"({"result":"2"})",
         "MessageOperator=SetAllMessageRead&MessageListType=MessageListType_Gift",
         "readAll ok",
         {},
         0},
        {[&] { mail->startAllAlreadReadMail(Message::kGiftKind); },
         R"({"result":"3"})",
         "",
         "readAll failed",
         {},
         0},
        {[&] { mail->startAllAlreadDeleteMail(Message::kNormalKind); },
         R"({"result":"4"})",
         "MessageOperator=DeleteEmail&MessageListType=MessageListType_Normal",
         "deleteRead ok",
         {},
         0},
        {[&] { mail->startAllAlreadDeleteMail(Message::kNormalKind); },
         R"({"result":"1"})",
         "",
         "deleteRead failed",
         {},
         1},
        {[&] { mail->startAlreadReadMail(7); }, "Service Unavailable", "", "read failed", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body + " -> " + c.reply);
        reports_.clear();
        h_.clearMessages();
        loginSwitches_ = 0;
        next = c.reply;
        size_t before = scripted_.seenCount();
        c.start();
        ASSERT_TRUE(quiet());
        EXPECT_EQ(reports_, std::vector<std::string>({c.report}));
        EXPECT_EQ(messageTexts(), c.dialogs);
        EXPECT_EQ(loginSwitches_, c.logins);
        if (!c.body.empty()) {
            EXPECT_EQ(scripted_.seen()[before].body, c.body);
        }
    }
    // The collected gift's record reached the player.
    EXPECT_EQ(player_->getPlayerInfo()->getTotalMoney(), "10500.00");
    EXPECT_TRUE(h_.logContains("开始删除单个邮件"));

    // A failed transfer is a failure; a listener that left hears nothing.
    scripted_.on(kManager, testsupport::ScriptedServer::reply(503, ""));
    reports_.clear();
    mail->startDeleteMsg(1);
    ASSERT_TRUE(quiet());
    EXPECT_EQ(reports_, std::vector<std::string>({"delete failed"}));
    mail->removeDelegateFromArray(this);
    mail->startDeleteMsg(1);
    ASSERT_TRUE(quiet());
    EXPECT_EQ(reports_.size(), 1u);
}

}  // namespace
