// The store played by scripts through the program, against the reference
// server holding the public half of a store key made for the test.
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "support/ReferenceServer.h"

namespace {

// Plays the in-game store from scripts in the real program, run headless, and judges the result
// from what it leaves behind. The fixture makes a fresh folder and an RSA key pair, then starts a
// server with the public half, while each run of the program gets the private half. A test writes
// one long script whose steps tap nodes by path and dump the scene as JSON at chosen moments.
// After the program has exited, the test reads those dumps back and compares label texts and
// switched-off menu items between them.
class SlotgameStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart. The trailing slash
        // matters, because file names are appended to this string directly.
        dir_ = testing::TempDir() + "slotgame-store-" + std::to_string(::getpid()) + "/";
        // Process ids come round again: an earlier run's folder would hand its saved
        // login and dumps to this one.
        std::filesystem::remove_all(dir_);
        engine::FileUtils::createDirectory(dir_);
        // The two commands are joined with &&, so a failure of either one gives a non-zero status.
        // Only the first has its error output silenced; what the second prints stays visible.
        const std::string key = "openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out " + dir_ +
                                "private.pem 2>/dev/null && openssl pkey -in " + dir_ + "private.pem -pubout -out " +
                                dir_ + "public.pem";
        // A fatal failure here or below makes GoogleTest skip the test body, so run() never meets
        // an empty server_. TearDown still runs and removes the folder.
        ASSERT_EQ(std::system(key.c_str()), 0) << "openssl is needed to make the store's key pair";
        const std::string build = SLOT_BINARY_DIR;
        server_ = std::make_unique<testsupport::ReferenceServer>(
            SLOT_SERVER_EXE, "--content " + build + "/content/server --package " + build +
                                 "/content/package --hash-strength minimum --store-key-file " + dir_ + "public.pem");
        ASSERT_TRUE(server_->running());
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    // Plays a script to its end and returns the program's exit code, with its standard error in
    // err. The name picks the script file, the data directory and the error file, so runs with
    // different names share no saved state.
    int run(const std::string& name, const std::string& script, const std::string& options, std::string& err) {
        const std::string file = dir_ + name + ".txt";
        // The temporary stream closes at the end of this statement, so the whole script is on disk
        // before the program opens it.
        std::ofstream(file) << script;
        std::string cmd = std::string("SDL_AUDIODRIVER=dummy ") + SLOTGAME_EXE + " --headless --data-dir " + dir_ +
                          name + " --server-url " + server_->url() + " --store-key " + dir_ +
                          "private.pem --script " + file + " " + options + " >/dev/null 2>" + dir_ + name + ".err";
        // Blocks until the program has ended, so its dumps, pictures and error file can be read
        // afterwards.
        int status = std::system(cmd.c_str());
        engine::FileUtils::readFile(dir_ + name + ".err", err);
        // Anything but a normal exit becomes -1, which no exit code can equal, so a comparison
        // with 0 fails.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A file that can't be read gives a null value, for which label() returns an empty text.
    Json::Value dump(const std::string& file) const {
        std::string text;
        Json::Value v;
        if (!engine::FileUtils::readFile(dir_ + file, text)) return v;
        Json::CharReaderBuilder b;
        std::unique_ptr<Json::CharReader> reader(b.newCharReader());
        std::string errors;
        reader->parse(text.data(), text.data() + text.size(), &v, &errors);
        return v;
    }
    // The text of the first label under a node of class `parent` with tag `tag`.
    static std::string label(const Json::Value& node, const std::string& parent, int tag, bool inside = false) {
        if (!node.isObject()) return "";
        // Once set, the flag is handed down to every descendant, so the label may sit at any depth
        // below the parent.
        inside = inside || node["class"].asString() == parent;
        if (inside && node["class"].asString() == "Label" && node["tag"].asInt() == tag) return node["text"].asString();
        for (const Json::Value& child : node["children"]) {
            // Depth first, in child order. An empty result means nothing was found here, so a
            // matching label with an empty text doesn't end the search.
            std::string found = label(child, parent, tag, inside);
            if (!found.empty()) return found;
        }
        return "";
    }

    // Tags of the menu items under nodes of class `parent` that are off.
    static std::vector<int> disabled(const Json::Value& node, const std::string& parent, bool inside = false) {
        std::vector<int> off;
        if (!node.isObject()) return off;
        inside = inside || node["class"].asString() == parent;
        // Nodes without an "enabled" member are passed over rather than counted as off.
        if (inside && node.isMember("enabled") && !node["enabled"].asBool()) off.push_back(node["tag"].asInt());
        // Tags are gathered in tree order with repeats kept, so two lists are equal only if the
        // same items are off in the same order.
        for (const Json::Value& child : node["children"])
            for (int tag : disabled(child, parent, inside)) off.push_back(tag);
        return off;
    }

    std::string dir_;
    std::unique_ptr<testsupport::ReferenceServer> server_;
};

// Ends in # so that a test can append a product's tag, as in 99100.
const char* kRow = "**/ShopLayer/**/ScrollMenu/MenuItemSprite#";
const char* kTab = "**/ShopLayer/Sprite/Menu#1/MenuItemImage#";

TEST_F(SlotgameStoreTest, FromTheLobbyACancelChangesNothingAndAnApprovedPurchaseCreditsOnce) {
    // Copies as std::string, because a string literal can't be joined to a const char* with +.
    const std::string r = kRow, t = kTab;
    const std::string script =
        "wait-for **/LoginScene/Sprite#2/Menu#1/MenuItemImage#3 30\nsync\nwait 2\nsync\n"
        "tap **/LoginScene/Sprite#2/Menu#1/MenuItemImage#3\n"
        "wait-for **/MainScene/Sprite/Menu#2/MenuItemImage#1 30\nsync\nwait 2\nsync\n"
        // The promotion the loaded social hub shows once after the login: shot, closed.
        "wait-for **/PromotionLayer/Menu#3/MenuItemImage#1 30\nshot " + dir_ + "promotion-login.png\n"
        "tap **/PromotionLayer/Menu#3/MenuItemImage#1\nwait 0.5\ndump " + dir_ + "before.json\n"
        "tap **/MainScene/Sprite/Menu#2/MenuItemImage#1\n"
        "wait-for " + r + "99100 20\nshot " + dir_ + "coins.png\n"
        "tap " + t + "3\nwait-for " + r + "99200 20\nshot " + dir_ + "boosters.png\n"
        "tap " + t + "2\nwait-for " + r + "99300 20\nshot " + dir_ + "exclusive.png\n"
        "tap " + t + "4\nwait 0.5\ndump " + dir_ + "closed.json\n"
        "tap **/MainScene/Sprite/Menu#2/MenuItemImage#-1\nsync\nwait 0.5\nshot " + dir_ + "promotion.png\n"
        "tap **/PromotionLayer/Menu#3/MenuItemImage#2\nwait-for " + r + "99100 20\n"
        "tap " + r + "99100\nsync\nwait 0.3\nstore cancel\nwait 0.5\ndump " + dir_ + "cancelled.json\n"
        "tap " + r + "99100\nsync\nwait 0.3\nstore approve\nsync\nwait 0.5\nsync\nwait 3\n"
        "dump " + dir_ + "bought.json\nquit\n";
    std::string err;
    ASSERT_EQ(run("lobby", script, "", err), 0) << err;
    // The lobby's coins label (10002) shows the server's record.
    EXPECT_EQ(label(dump("closed.json"), "MainScene", 10002), "10000");
    // Cancelling leaves the 10000 as it was; the approved purchase of the same product then adds
    // 10000 once, giving 20000. A second credit would show 30000.
    EXPECT_EQ(label(dump("cancelled.json"), "MainScene", 10002), "10000");
    EXPECT_EQ(label(dump("bought.json"), "MainScene", 10002), "20000");
    // Each time the store closed, the lobby's buttons were as before it opened.
    const std::vector<int> before = disabled(dump("before.json"), "MainScene");
    // cancelled.json is left out because the store is still open there: the script taps the
    // product again without reopening it.
    for (const char* file : {"closed.json", "bought.json"}) {
        const Json::Value root = dump(file);
        EXPECT_EQ(root.toStyledString().find("\"ShopLayer\""), std::string::npos) << file;
        EXPECT_EQ(disabled(root, "MainScene"), before) << file;
    }
    EXPECT_NE(err.find("Google Play Store: Purchase successful"), std::string::npos) << err;
    for (const char* shot : {"promotion-login.png", "coins.png", "boosters.png", "exclusive.png", "promotion.png"})
        EXPECT_TRUE(engine::FileUtils::isFileExist(dir_ + shot)) << shot;
}

TEST_F(SlotgameStoreTest, FromTheSlotScreenAndTheBoostersPanelWhichThenOffersX3) {
    const std::string r = kRow;
    const std::string script =
        "wait-for **/UserInterfaceTopLayer/Menu/MenuItemSprite#1 60\nwait 1\n"
        "tap **/UserInterfaceTopLayer/Menu/MenuItemSprite#1\nwait-for " + r + "99100 20\n"
        "tap " + r + "99101\nsync\nwait 0.3\nstore approve\nsync\nwait 0.5\nsync\nwait 3\n"
        "dump " + dir_ + "bought-coins.json\n"
        "tap **/UserInterfaceLayer/Menu#3/MenuItemSprite#6\nwait 0.5\n"
        "dump " + dir_ + "panel.json\n"
        "tap **/BoostersLayer/Sprite#1/Menu#2/*#5\nwait-for " + r + "99200 20\n"
        "tap " + r + "99200\nsync\nwait 0.3\nstore approve\nsync\nwait 0.5\nsync\nwait 1\n"
        "dump " + dir_ + "bought.json\n"
        "tap **/BoostersLayer/Sprite#1/Menu#2/*#2\nwait 0.5\ndump " + dir_ + "chosen.json\nquit\n";
    std::string err;
    ASSERT_EQ(run("slot", script, "--play-machine 1", err), 0) << err;
    // amberTrail_iap_coins_2: 55,000 and 10 % free; the top bar has rolled to it.
    EXPECT_EQ(label(dump("panel.json"), "BoostersLayer", 12), "0");
    // Before the boosters panel opened, the store had handed the screen's buttons back.
    EXPECT_EQ(disabled(dump("bought-coins.json"), "UserInterfaceController"), std::vector<int>{});
    // The same label read "0" in panel.json, before product 99200 was bought.
    EXPECT_EQ(label(dump("bought.json"), "BoostersLayer", 12), "3");
    // 55,000 plus 10 % is 60,500, and with the 10,000 a new player starts with that makes 70,500.
    // The whole dump is searched, so the figure may stand in any node.
    EXPECT_NE(dump("bought.json").toStyledString().find("70500"), std::string::npos);
    // x3 chosen: the panel closed with the choice made.
    EXPECT_EQ(dump("chosen.json").toStyledString().find("\"BoostersLayer\""), std::string::npos);
}

}  // namespace
