// Two players on one machine: two headless game processes, each with its own
// data directory, against one reference server. One asks the other to be a
// friend, the other accepts in the mailbox, both see each other on the
// Friends tab, and one removes the other, all through taps by node path.
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "support/GameProcess.h"
#include "support/ReferenceServer.h"

namespace {

Json::Value parse(const std::string& text) {
    Json::Value v;
    Json::CharReaderBuilder b;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    reader->parse(text.data(), text.data() + text.size(), &v, &errors);
    return v;
}

Json::Value readJson(const std::string& path) {
    std::string text;
    engine::FileUtils::readFile(path, text);
    return parse(text);
}

void findAll(const Json::Value& node, const std::function<bool(const Json::Value&)>& pick,
             std::vector<const Json::Value*>& out) {
    if (!node.isObject()) return;
    if (pick(node)) out.push_back(&node);
    for (const Json::Value& child : node["children"]) findAll(child, pick, out);
}

// The names under the avatar strip, in order.
std::vector<std::string> stripNames(const Json::Value& root) {
    std::vector<const Json::Value*> strips, labels;
    findAll(root, [](const Json::Value& n) { return n["class"] == "ScrollShow"; }, strips);
    std::vector<std::string> names;
    if (strips.empty()) return names;
    findAll(*strips.front(), [](const Json::Value& n) { return n["class"] == "Label"; }, labels);
    for (const Json::Value* l : labels) names.push_back((*l)["text"].asString());
    return names;
}

// "image:enabled" for the menu items showing these images, in the order asked.
std::vector<std::string> buttons(const Json::Value& root, const std::vector<std::string>& images) {
    std::vector<std::string> out;
    for (const std::string& image : images) {
        std::vector<const Json::Value*> found;
        findAll(root, [&](const Json::Value& n) { return n.isMember("enabled") && n["image"] == image; }, found);
        for (const Json::Value* item : found) out.push_back(image + ":" + ((*item)["enabled"].asBool() ? "1" : "0"));
    }
    return out;
}

bool shows(const Json::Value& root, const std::string& cls) {
    std::vector<const Json::Value*> found;
    findAll(root, [&](const Json::Value& n) { return n["class"] == cls; }, found);
    return !found.empty();
}

// A player registered and then driven by plain HTTP, to read what the server holds.
class Account {
  public:
    Account(int port, std::string name) : client_("127.0.0.1", port), name_(std::move(name)) {
        auto r = client_.Post("/kestrel/SlotMachine/register.php",
                              httplib::Params{{"username", name_},
                                              {"password", "secret99"},
                                              {"userType", "RealUser"},
                                              {"DeviceID", "dev-" + name_},
                                              {"localcountry", "DE"},
                                              {"userheadepic", "user_headpic-05.png"},
                                              {"AppID", "AndroidMarigold"}});
        registered_ = r && parse(r->body)["result"].asString() == "4";
        if (r) cookie_ = r->get_header_value("Set-Cookie").substr(0, r->get_header_value("Set-Cookie").find(';'));
    }
    bool registered() const { return registered_; }
    // The friend list as the server holds it. A sign-in of the game ends this
    // account's earlier session, so each look signs in afresh.
    std::vector<std::string> friends() {
        auto in = client_.Post("/kestrel/SlotMachine/login.php",
                               httplib::Params{{"username", name_}, {"password", "secret99"}, {"DeviceID", "dev-" + name_}});
        if (in) cookie_ = in->get_header_value("Set-Cookie").substr(0, in->get_header_value("Set-Cookie").find(';'));
        auto r = client_.Post("/kestrel/SlotMachine/activeUser.php", httplib::Headers{{"Cookie", cookie_}},
                              httplib::Params{{"FromNumber", "0"}, {"Count", "10"}, {"UserListType", "FriendsUser"}});
        std::vector<std::string> out;
        const Json::Value list = r ? parse(r->body) : Json::Value();
        for (const auto& p : list["userInfoArray"]) out.push_back(p["user_name"].asString());
        return out;
    }
    // The game's options that sign this player in and open machine 1 (the back key leads to the lobby).
    std::vector<std::string> signIn() const { return {"--play-machine", "1", "--user", name_, "--password", "secret99"}; }

  private:
    httplib::Client client_;
    std::string name_;
    std::string cookie_;
    bool registered_ = false;
};

const std::string kHost = "Scene/MainScene/Sprite";
const std::string kCard = kHost + "/Sprite#1011";
const std::string kAvatar0 = "Scene/MainScene/UserNetWork/ScrollShow/ScrollView#1/Node/ScrollMenu/MenuItemImage#0";
// From the machine the sign-in opens, back to the lobby once the hub has loaded.
const std::string kToLobby =
    "wait-for **/UserInterfaceLayer/Menu#3/MenuItemSprite#5 60\nkey back\nwait-for Scene/MainScene 30\nsync\n"
    "wait 1\n";
std::string tab(int tag) {
    return "tap " + kHost + "/Menu#1/MenuItemImage#" + std::to_string(tag) + "\nsync\nwait 1\n";
}

class SocialScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing::TempDir() + "social-" + std::to_string(::getpid());
        // Process ids come round again: an earlier run's folder would hand its saved
        // login and dumps to this one.
        std::filesystem::remove_all(dir_);
        engine::FileUtils::createDirectory(dir_);
    }
    // Runs one process to its end; the script's OUT is the run's folder.
    void play(testsupport::GameProcess& game, const testsupport::ReferenceServer& server, std::string script,
              const std::vector<std::string>& options) {
        for (size_t at = script.find("OUT"); at != std::string::npos; at = script.find("OUT", at))
            script.replace(at, 3, game.folder());
        ASSERT_TRUE(game.start(server.url(), script, options));
        ASSERT_EQ(0, game.wait()) << game.errors();
    }
    std::string dir_;
};

TEST_F(SocialScriptTest, TwoPlayersBefriendLookUpAndRemoveEachOther) {
    const std::string build = SLOT_BINARY_DIR;
    testsupport::ReferenceServer server(
        SLOT_SERVER_EXE, "--content " + build + "/content/server --package " + build + "/content/package");
    ASSERT_TRUE(server.running());
    Account marina(server.port(), "marina_a"), bobby(server.port(), "bobby_b");
    ASSERT_TRUE(marina.registered() && bobby.registered());
    testsupport::GameProcess a(SLOTGAME_EXE, dir_ + "/a"), b(SLOTGAME_EXE, dir_ + "/b");

    // Bobby comes online; marina finds him among the players, asks him to be a
    // friend and looks at his statistics, then at the other tabs and her own profile.
    play(b, server, kToLobby + "quit\n", bobby.signIn());
    play(a, server,
         kToLobby + "dump OUT/players.json\nshot OUT/hub-players.png\ntap " + kAvatar0 + "\nwait-for " + kCard +
             " 5\nshot OUT/other-profile.png\ndump OUT/other-profile.json\ntap " + kCard +
             "/Menu#1512/MenuItemImage#1515\nsync\nwait 0.5\ntap " + kCard +
             "/Menu#1029/MenuItemImage#1024\nsync\nwait-for **/RecordInfo/Sprite#1501 10\nshot OUT/statistics.png\n"
             "tap **/RecordInfo/Sprite#1501/Menu#1510/MenuItemImage#1504\nwait 0.5\n" +
             tab(2) + "shot OUT/hub-ranking.png\n" + tab(1) + "shot OUT/hub-friends.png\ntap " + kHost +
             "/Menu#1001/MenuItemImage\nwait-for " + kCard + " 5\nshot OUT/own-profile.png\ntap " + kCard +
             "/Menu#1026/MenuItemImage#1020\nwait 0.5\nshot OUT/own-profile-edit.png\ntap " + kCard +
             "/Menu#1032/MenuItemImage#1030\ntap " + kCard + "/Menu#1029/MenuItemImage#1025\nwait 0.5\n"
             "dump OUT/after.json\nquit\n",
         marina.signIn());
    EXPECT_EQ(std::vector<std::string>{"bobby_b"}, stripNames(readJson(a.folder() + "/players.json")));
    const Json::Value profile = readJson(a.folder() + "/other-profile.json");
    EXPECT_TRUE(shows(profile, "OtherInfo"));
    EXPECT_TRUE(bobby.friends().empty()) << "a request is not a friendship yet";
    // Every panel closed: the lobby's buttons and the hub's work again, the current tab (Friends) stays off.
    const Json::Value after = readJson(a.folder() + "/after.json");
    EXPECT_FALSE(shows(after, "OwnInfo") || shows(after, "OtherInfo") || shows(after, "RecordInfo"));
    EXPECT_EQ((std::vector<std::string>{"main_friends.png:0", "main_rank.png:1", "main_player.png:1",
                                        "main_Nmail.png:1", "main_store.png:1", "main_set.png:1"}),
              buttons(after, {"main_friends.png", "main_rank.png", "main_player.png", "main_Nmail.png",
                              "main_store.png", "main_set.png"}));

    // Bobby opens his mailbox, reads the request and accepts it; the Friends tab shows marina.
    play(b, server,
         kToLobby + "tap " + kHost + "/Menu#1/MenuItemImage#4\nsync\nwait 1\nshot OUT/mailbox.png\n"
             "tap **/MessageList/Sprite/MessageListNormal/TableView/Layer/CustomTableViewCell\nsync\nwait 0.5\n"
             "shot OUT/friend-request.png\ntap **/MessageNormal/Sprite/Menu/MenuItemImage#4\nsync\nwait 1\n"
             // Accepted, the request is deleted and the mailbox is back.
             "wait-for **/MessageList/Sprite/Menu/MenuItemImage#1 10\ntap **/MessageList/Sprite/Menu/MenuItemImage#1\n"
             "wait 0.5\n" +
             tab(1) + "dump OUT/friends.json\nshot OUT/friends.png\nquit\n",
         bobby.signIn());
    EXPECT_EQ(std::vector<std::string>{"marina_a"}, stripNames(readJson(b.folder() + "/friends.json")));
    EXPECT_EQ(std::vector<std::string>{"marina_a"}, bobby.friends());

    // Marina sees bobby on her Friends tab, opens his profile and removes him.
    play(a, server,
         kToLobby + tab(1) + "dump OUT/friends.json\ntap " + kAvatar0 + "\nwait-for " + kCard +
             "/Menu#1512/MenuItemImage#1516 5\nshot OUT/remove-friend.png\ntap " + kCard +
             "/Menu#1512/MenuItemImage#1516\nsync\nwait 1\ndump OUT/removed.json\nshot OUT/removed.png\nquit\n",
         marina.signIn());
    EXPECT_EQ(std::vector<std::string>{"bobby_b"}, stripNames(readJson(a.folder() + "/friends.json")));
    const Json::Value removed = readJson(a.folder() + "/removed.json");
    EXPECT_FALSE(shows(removed, "OtherInfo"));
    EXPECT_TRUE(stripNames(removed).empty());
    EXPECT_TRUE(marina.friends().empty());
    EXPECT_TRUE(bobby.friends().empty());
    for (const char* shot : {"hub-players", "other-profile", "statistics", "hub-ranking", "hub-friends", "own-profile",
                             "own-profile-edit", "remove-friend"})
        EXPECT_TRUE(engine::FileUtils::isFileExist(a.folder() + "/" + shot + ".png")) << shot;
    for (const char* shot : {"mailbox", "friend-request", "friends"})
        EXPECT_TRUE(engine::FileUtils::isFileExist(b.folder() + "/" + shot + ".png")) << shot;
}

}  // namespace
