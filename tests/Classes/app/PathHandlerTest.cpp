/*
 * Checks how PathHandler chooses between a machine's downloaded files, the packaged ones and an
 * empty answer, and how it reads layout tables, rules pages, the machine list and money strings.
 * The fixture gives a test its own package and data folders on disk and points FileUtils at them,
 * so a test writes just the files its case needs. The machine number comes from a live GameScene,
 * so lookups that depend on it need playMachine first. Message boxes land in a list, which shows
 * whether a lookup raised the assert box.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/PathHandler.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MessageBox.h"
#include "engine/base/RefPtr.h"
#include "engine/base/String.h"

namespace fs = std::filesystem;

namespace {

// The unnamed stream is destroyed at the end of its statement, so the text is on disk before the
// next lookup reads it. An existing file is truncated, which lets a test swap a table's content
// halfway through.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// An empty body still gives a well-formed dictionary, enough for the tests that ask just for a
// file's path.
std::string plistDict(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>\n";
}

class PathHandlerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id plus test name keeps tests that run at the same time in separate folders. The
        // remove_all that follows clears what an aborted run with the same id may have left.
        root_ = fs::temp_directory_path() / ("pathhandler-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        package_ = root_ / "package";
        data_ = root_ / "data";
        fs::create_directories(package_);
        fs::create_directories(data_);
        engine::FileUtils::setContentRoot(package_.string());
        engine::FileUtils::setWritablePath(data_.string());
        // The sink captures this, so TearDown has to reset it before the fixture is destroyed. An
        // entry reads title, bar, message.
        engine::MessageBox::setSink(
            [this](const std::string& m, const std::string& t) { boxes_.push_back(t + "|" + m); });
    }
    void TearDown() override {
        // The scene is dropped and the pool drained while the sink and the folders still exist, so
        // nothing released here finds them gone. It also keeps one test's scene from being the
        // current machine in the next.
        scene_.reset();
        engine::AutoreleasePool::shared().drain();
        engine::MessageBox::resetSink();
        fs::remove_all(root_);
    }
    // Makes the given machine current by keeping its GameScene alive in scene_. adopt takes over
    // the reference that new created, so resetting scene_ gives it up again.
    void playMachine(int level) {
        scene_ = engine::RefPtr<GameScene>::adopt(new GameScene());
        scene_->init(level);
        // Setting the machine up looks for its tables, which these fixtures do not have.
        boxes_.clear();
    }
    fs::path machineFolder(int level) {
        return data_ / "MapResource" / ("MapResource_" + std::to_string(level));
    }

    fs::path root_, package_, data_;
    engine::RefPtr<GameScene> scene_;
    std::vector<std::string> boxes_;
};

TEST_F(PathHandlerTest, MachineFileIsItsOwnThenThePackagedOneThenNothing) {
    writeText(package_ / "MapScore.plist", plistDict(""));
    writeText(machineFolder(3) / "MapScore.plist", plistDict(""));
    playMachine(3);

    std::string own = (machineFolder(3) / "MapScore.plist").string();
    EXPECT_EQ(PathHandler::pathWithFileName("MapScore.plist", true), own);
    EXPECT_EQ(PathHandler::pathWithFileName("MapScore.plist", false), own);

    // With the machine's own copy gone the flag decides: true falls back to the package, false
    // gives an empty string.
    fs::remove(own);
    EXPECT_EQ(PathHandler::pathWithFileName("MapScore.plist", true), (package_ / "MapScore.plist").string());
    EXPECT_EQ(PathHandler::pathWithFileName("MapScore.plist", false), "");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PathHandlerTest, MachineOneReadsThePackageEvenWhenADownloadedCopyExists) {
    writeText(package_ / "Lines.plist", plistDict(""));
    writeText(machineFolder(1) / "Lines.plist", plistDict(""));
    playMachine(1);
    // For machine 3 the false flag rules the package out, but machine 1 gets the packaged file
    // with the same flag.
    EXPECT_EQ(PathHandler::pathWithFileName("Lines.plist", false), (package_ / "Lines.plist").string());
}

TEST_F(PathHandlerTest, WithoutASlotSceneTheAssertBoxShowsAndThePackageAnswers) {
    writeText(package_ / "Lines.plist", plistDict(""));
    // playMachine is left out on purpose: with no GameScene the lookup raises one box and then
    // answers from the package.
    EXPECT_EQ(PathHandler::pathWithFileName("Lines.plist", false), (package_ / "Lines.plist").string());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Assert error|jni/../../Classes/GameScene function:shareDefault line:67");
}

TEST_F(PathHandlerTest, LayoutLookupsRereadTheFileAndResolveImages) {
    playMachine(2);
    writeText(package_ / "bg.png", "png");
    writeText(machineFolder(2) / "spin.png", "png");
    fs::path layout = machineFolder(2) / "UIRecources.plist";
    writeText(layout, plistDict("<key>UI_BACKGROUND</key><string>bg.png</string>"
                                "<key>UI_SPIN_NORMAL</key><string>spin.png</string>"
                                "<key>UI_SPIN_POSITION</key><string>{512,384}</string>"));

    // The plain lookup returns the string as stored, while the Convert form turns it into a full
    // path, found here once in the package and once in the machine's folder. An unknown key gives
    // an empty string from both.
    EXPECT_EQ(PathHandler::findUIFilePath("UI_BACKGROUND"), "bg.png");
    EXPECT_EQ(PathHandler::findUIFilePathConvert("UI_BACKGROUND"), (package_ / "bg.png").string());
    EXPECT_EQ(PathHandler::findUIFilePathConvert("UI_SPIN_NORMAL"), (machineFolder(2) / "spin.png").string());
    EXPECT_EQ(PathHandler::findUIPostion("UI_SPIN_POSITION"), engine::Point(512, 384));
    EXPECT_EQ(PathHandler::findUIFilePath("UI_MISSING"), "");
    EXPECT_EQ(PathHandler::findUIFilePathConvert("UI_MISSING"), "");

    // The position changes from (512, 384) to (100, 200) with no reload call between, so a table
    // cached across lookups would fail here.
    writeText(layout, plistDict("<key>UI_SPIN_POSITION</key><string>{100,200}</string>"));
    EXPECT_EQ(PathHandler::findUIPostion("UI_SPIN_POSITION"), engine::Point(100, 200));

    writeText(layout, "not a property list");
    EXPECT_EQ(PathHandler::findUIFilePath("UI_SPIN_POSITION"), "");
    EXPECT_EQ(PathHandler::findSoundRescources("MUSIC_BG"), "");
}

TEST_F(PathHandlerTest, RulesPagesAreReadInNumberOrder) {
    playMachine(1);
    // The keys are written in the order 2, 1, 3, so the expected a, b, c can come only from the
    // number after the prefix.
    writeText(package_ / "UIRecources.plist",
              plistDict("<key>RULES_INFO_BACK_GROUND_ARRAY</key><dict>"
                        "<key>page_item2</key><string>b.png</string>"
                        "<key>page_item1</key><string>a.png</string>"
                        "<key>page_item3</key><string>c.png</string></dict>"));
    engine::RefPtr<engine::Array> pages = engine::RefPtr<engine::Array>::adopt(new engine::Array());
    // The old entry must vanish: the count is 3 afterwards, not 4. An unknown key empties the
    // array too.
    pages->addObject(engine::String::create("stale"));
    PathHandler::readUIRescourcesWithArray(pages, "UIRecources.plist", "RULES_INFO_BACK_GROUND_ARRAY",
                                           "page_item");
    ASSERT_EQ(pages->count(), 3u);
    const char* expected[] = {"a.png", "b.png", "c.png"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<engine::String*>(pages->objectAtIndex(i))->getString(), expected[i]);
    }
    PathHandler::readUIRescourcesWithArray(pages, "UIRecources.plist", "NO_SUCH_KEY", "page_item");
    EXPECT_EQ(pages->count(), 0u);
}

TEST_F(PathHandlerTest, NextMachineIconOnlyFromItsUnlockLevel) {
    writeText(data_ / "MapResource" / "MapList.plist",
              plistDict("<key>3</key><dict><key>UnlockNeedLevel</key><string>8</string>"
                        "<key>IconName</key><string>MapIcon_3.png</string></dict>"
                        "<key>4</key><dict><key>IconName</key><string>MapIcon_4.png</string></dict>"));
    // Machine 3 unlocks at 8, so levels 8 and 9 get the icon and 7 does not. Machine 4 has no
    // unlock level and machine 5 no entry, so even level 50 gets nothing.
    EXPECT_EQ(PathHandler::iconIdIfUnlockNext(8, 3), "MapIcon_3.png");
    EXPECT_EQ(PathHandler::iconIdIfUnlockNext(9, 3), "MapIcon_3.png");
    EXPECT_EQ(PathHandler::iconIdIfUnlockNext(7, 3), "");
    EXPECT_EQ(PathHandler::iconIdIfUnlockNext(50, 4), "");
    EXPECT_EQ(PathHandler::iconIdIfUnlockNext(50, 5), "");
}

TEST_F(PathHandlerTest, DownloadedFileIsFoundInMapResource) {
    writeText(data_ / "MapResource" / "WheelProbability.plist", plistDict(""));
    // The path ends in a slash, so a file name can be appended directly.
    EXPECT_EQ(PathHandler::localPath(), data_.string() + "/MapResource/");
    EXPECT_EQ(PathHandler::chickFileIsDownFinish("WheelProbability.plist"),
              data_.string() + "/MapResource/WheelProbability.plist");
    EXPECT_EQ(PathHandler::chickFileIsDownFinish("MapIcon_2.png"), "");
}

TEST(AddCommaToNumber, GroupsTheIntegerPartInThrees) {
    // Groups are counted leftwards from the decimal point and the fraction is left alone:
    // 1234567.891 becomes 1,234,567.891. The sign is not a digit, so -123 stays whole instead of
    // turning into -,123.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"1000", "1,000"},
        {"999", "999"},
        {"", ""},
        {"123", "123"},
        {"1234.5", "1,234.5"},
        {"1234567", "1,234,567"},
        {"1234567.891", "1,234,567.891"},
        {"100000", "100,000"},
        {"-1234", "-1,234"},
        {"-123", "-123"},
        {".5", ".5"},
        {"0.25", "0.25"},
    };
    for (const Case& c : cases) EXPECT_EQ(PathHandler::addCommaToNumber(c.in), c.out) << c.in;
}

}  // namespace
