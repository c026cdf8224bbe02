// The slot screen's panels reached, used and left by taps on their paths, as
// a script run of the program against the reference server.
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
#include "DumpJson.h"
#include "support/ReferenceServer.h"

namespace {

using dumpjson::readJson;

// Every node of the dump for which `pick` holds, depth first.
void findAll(const Json::Value& node, const std::function<bool(const Json::Value&)>& pick,
             std::vector<const Json::Value*>& out) {
    if (!node.isObject()) return;
    if (pick(node)) out.push_back(&node);
    for (const Json::Value& child : node["children"]) findAll(child, pick, out);
}

std::vector<const Json::Value*> nodesOf(const Json::Value& root, const std::string& cls) {
    std::vector<const Json::Value*> out;
    findAll(root, [&cls](const Json::Value& n) { return n["class"] == cls; }, out);
    return out;
}

// The disabled menu items of the control panel and the top bar, as "Class#tag".
std::vector<std::string> disabledScreenButtons(const Json::Value& root) {
    std::vector<std::string> off;
    for (const char* strip : {"UserInterfaceLayer", "UserInterfaceTopLayer"}) {
        for (const Json::Value* layer : nodesOf(root, strip)) {
            std::vector<const Json::Value*> items;
            findAll(*layer, [](const Json::Value& n) { return n.isMember("enabled"); }, items);
            for (const Json::Value* item : items)
                if (!(*item)["enabled"].asBool()) off.push_back(std::string(strip) + "#" + (*item)["tag"].asString());
        }
    }
    return off;
}

const char* const kScript = R"(# the wheel from the top bar: one spin, then closed
wait-for **/UserInterfaceLayer/Menu#3/MenuItemSprite#5 60
wait 1
tap **/UserInterfaceTopLayer/Menu#2/MenuItemSprite#2
wait-for **/WheelGameLayer/Sprite#0/Menu#2/MenuItemImage#5
tap **/WheelGameLayer/Sprite#0/Menu#2/MenuItemImage#5
dump OUT/wheel-turning.json
wait 4
sync
wait 5
sync
dump OUT/wheel-stopped.json
tap **/WheelGameLayer/Sprite#0/Menu#2/MenuItemImage#1
# the boosters panel, opened and closed
tap **/UserInterfaceLayer/Menu#3/MenuItemSprite#6
wait-for **/BoostersLayer/Sprite#1/Menu#2/MenuItemImage#6
dump OUT/boosters.json
tap **/BoostersLayer/Sprite#1/Menu#2/MenuItemImage#6
# the rules pages: next, then back to the game
tap **/UserInterfaceLayer/Menu#3/MenuItemSprite#1
wait-for **/RulesInfoLayer/Menu#2/MenuItemImage#2
tap **/RulesInfoLayer/Menu#2/MenuItemImage#2
dump OUT/rules.json
tap **/RulesInfoLayer/Menu#2/MenuItemImage#3
wait 0.5
dump OUT/after.json
# and the screen still spins
tap **/UserInterfaceLayer/Menu#3/MenuItemSprite#5
sync
wait 8
sync
wait 1
dump OUT/spun.json
quit
)";

TEST(PanelScriptTest, WheelBoostersAndRulesOpenAndCloseByTheirPaths) {
    const std::string dir = testing::TempDir() + "panels-" + std::to_string(::getpid()) + "/";
    // Process ids come round again: an earlier run's folder would hand its saved
    // login and dumps to this one.
    std::filesystem::remove_all(dir);
    engine::FileUtils::createDirectory(dir);
    const std::string build = SLOT_BINARY_DIR;
    testsupport::ReferenceServer server(
        SLOT_SERVER_EXE, "--content " + build + "/content/server --package " + build + "/content/package");
    ASSERT_TRUE(server.running());
    std::string script = kScript;
    for (size_t at = script.find("OUT"); at != std::string::npos; at = script.find("OUT", at))
        script.replace(at, 3, dir.substr(0, dir.size() - 1));
    std::ofstream(dir + "script.txt") << script;
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy ") + SLOTGAME_EXE + " --headless --data-dir " + dir +
                            "data --script " + dir + "script.txt --server-url " + server.url() +
                            " --play-machine 1 >" + dir + "out.txt 2>" + dir + "err.txt";
    const int status = std::system(cmd.c_str());
    std::string err;
    engine::FileUtils::readFile(dir + "err.txt", err);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
    // What the program said last, for any expectation below that fails.
    SCOPED_TRACE(err.substr(err.size() > 3000 ? err.size() - 3000 : 0));

    // The wheel: off while it turns, back once it stopped, with the chip staked on the server.
    auto wheelSpin = [](const Json::Value& root) {
        std::vector<const Json::Value*> items;
        for (const Json::Value* wheel : nodesOf(root, "WheelGameLayer"))
            findAll(*wheel, [](const Json::Value& n) { return n.isMember("enabled") && n["tag"] == 5; }, items);
        return items.empty() ? Json::Value() : *items.front();
    };
    EXPECT_FALSE(wheelSpin(readJson(dir + "wheel-turning.json"))["enabled"].asBool());
    const Json::Value stopped = readJson(dir + "wheel-stopped.json");
    EXPECT_TRUE(wheelSpin(stopped)["enabled"].asBool());
    // The chips label is the background's own label 3 (the wheel's segment labels sit deeper).
    std::string chips;
    for (const Json::Value* wheel : nodesOf(stopped, "WheelGameLayer"))
        for (const Json::Value& background : (*wheel)["children"])
            if (background["tag"] == 0)
                for (const Json::Value& child : background["children"])
                    if (child["class"] == "Label" && child["tag"] == 3) chips = child["text"].asString();
    // A new guest's 10 chips, one staked: 9, or 11 and 12 when a chip segment paid 2 or 3.
    EXPECT_TRUE(chips == "9" || chips == "11" || chips == "12") << chips;

    EXPECT_EQ(1u, nodesOf(readJson(dir + "boosters.json"), "BoostersLayer").size());
    EXPECT_EQ(1u, nodesOf(readJson(dir + "rules.json"), "RulesInfoLayer").size());

    const Json::Value after = readJson(dir + "after.json");
    EXPECT_TRUE(nodesOf(after, "WheelGameLayer").empty());
    EXPECT_TRUE(nodesOf(after, "BoostersLayer").empty());
    EXPECT_TRUE(nodesOf(after, "RulesInfoLayer").empty());
    EXPECT_EQ(std::vector<std::string>{}, disabledScreenButtons(after));
    // The last spin's reels are the game's own draw: one that opens the bonus game or wins
    // doubled spins (their count, the panel's label 15, goes up) keeps the buttons off, as the
    // game does until the player has played it or seen the tip; any other draw hands them back.
    const Json::Value spun = readJson(dir + "spun.json");
    auto doubles = [](const Json::Value& root) {
        for (const Json::Value* panel : nodesOf(root, "UserInterfaceLayer"))
            for (const Json::Value* label : nodesOf(*panel, "Label"))
                if ((*label)["tag"] == 15) return std::atoi((*label)["text"].asString().c_str());
        return 0;
    };
    if (!nodesOf(spun, "SmallGames").empty() || doubles(spun) > doubles(after))
        EXPECT_FALSE(disabledScreenButtons(spun).empty());
    else
        EXPECT_EQ(std::vector<std::string>{}, disabledScreenButtons(spun));
}

}  // namespace
