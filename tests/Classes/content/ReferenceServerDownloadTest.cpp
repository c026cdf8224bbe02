// The queue and the icon, wheel and probability fetches against the reference
// game server serving the assembled content, over real HTTP on loopback.
#include <filesystem>

#include "QueueFixture.h"
#include "content/DownLoadMapIconAndPro.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Plist.h"
#include "support/ReferenceServer.h"

#ifdef SLOT_SERVER_EXE

namespace contenttest {
namespace {

// Keeps the set-up of QueueFixture but points the client at a separate server process that serves
// the built content. Expected values are read straight from that content folder, so each test
// compares what arrived with its source.
class ReferenceDownloads : public QueueFixture {
  protected:
    void SetUp() override {
        QueueFixture::SetUp();
        // The path ends in a slash because file names are appended to it directly.
        content_ = std::string(SLOT_BINARY_DIR) + "/content/server/";
        reference_ = std::make_unique<testsupport::ReferenceServer>(
            SLOT_SERVER_EXE, "--content " + content_ + " --package " + SLOT_BINARY_DIR + "/content/package");
        ASSERT_TRUE(reference_->running());
        // The order matters. The address must be stored before the table starts, since the start
        // fetches from it, and the queue can build its entries only after the start has put the
        // machine list on the device.
        engine::UserDefault::shared().setStringForKey("ServerBaseURL", reference_->url());
        ASSERT_TRUE(table_->start());
        queue()->initResourceProperty();
    }

    // Reads the names from the served list itself, so the expectation does not come from the queue
    // under test. A missing list, machine or array gives an empty result, which the caller has to
    // rule out.
    std::vector<std::string> resourceNames(int level) const {
        std::vector<std::string> names;
        engine::RefPtr<engine::Dictionary> list = engine::Plist::readDictionary(content_ + "MapList.plist");
        engine::Dictionary* machine = list ? list->dictionaryForKey(std::to_string(level)) : nullptr;
        engine::Array* files = machine ? machine->arrayForKey("ResourceNames") : nullptr;
        if (files) {
            for (engine::Ref* item : *files) names.push_back(engine::textOfValue(item));
        }
        return names;
    }

    std::string content_;
    std::unique_ptr<testsupport::ReferenceServer> reference_;
};

TEST_F(ReferenceDownloads, ALevelOnePlayerGetsEveryFileOfMachineTwoAsServed) {
    std::vector<MapResourceProperty> table = queue()->getResourceTable();
    ASSERT_EQ(table.size(), 3u);
    const std::vector<std::string> names = resourceNames(2);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(table[0].resourceCount, static_cast<int>(names.size()));

    setLevel(1);
    queue()->start();
    // A complete machine travels over HTTP here, so the wait is given 120 seconds.
    ASSERT_TRUE(waitIdle(std::chrono::seconds(120)));
    EXPECT_EQ(counts(), (std::vector<int>{static_cast<int>(names.size()), 0, 0}));
    for (const std::string& name : names) {
        ASSERT_EQ(readFile(localFile(2, name)), readFile(content_ + "MapResource_2/" + name)) << name;
    }
    // The folder must exist for this check, as is_empty throws on a missing path. It is made
    // before any file is fetched.
    EXPECT_TRUE(std::filesystem::is_empty(PathHandler::localPath() + "MapResource_3"));
    EXPECT_FALSE(queue()->checkMapUnlock(2));
    setLevel(5);
    EXPECT_TRUE(queue()->checkMapUnlock(2));
}

TEST_F(ReferenceDownloads, IconsWheelAndProbabilityTablesArriveAsServed) {
    // The files are read right after these calls with no wait between, so each fetch has to be
    // finished when its call returns.
    DownLoadMapIconAndPro::downLoadMapIcon();
    DownLoadMapIconAndPro::downLoadWheel();
    DownLoadMapIconAndPro::downLoadFirstMapPro();
    DownLoadMapIconAndPro::downLoadProbability(3);
    const std::string local = PathHandler::localPath();
    for (const char* icon : {"MapIcon_2.png", "MapIcon_3.png", "MapIcon_4.png"}) {
        // Equality alone would also hold for two empty files, so the icon must have content first.
        EXPECT_FALSE(readFile(local + icon).empty()) << icon;
        EXPECT_EQ(readFile(local + icon), readFile(content_ + icon)) << icon;
    }
    // Property lists come compressed; the files hold them unpacked.
    for (const char* name : {"WheelProbability.plist", "Probability.plist"}) {
        EXPECT_EQ(readFile(local + name), readFile(content_ + name)) << name;
    }
    // The same name occurs at two places: Probability.plist directly in the local folder serves
    // the first machine, and the one in the folder of machine 3 belongs to that machine.
    for (const char* name : {"Probability.plist", "UIRecources.plist"}) {
        EXPECT_EQ(readFile(localFile(3, name)), readFile(content_ + "MapResource_3/" + name)) << name;
    }
}

}  // namespace
}  // namespace contenttest

#endif
