// The icon, wheel and probability fetches and the single-file downloader.
#include <filesystem>

#include "QueueFixture.h"
#include "content/DownLoad.h"
#include "content/DownLoadMapIconAndPro.h"
#include "engine/base/FileUtils.h"

namespace contenttest {
namespace {

using Fetches = QueueFixture;
using testsupport::ScriptedServer;

// Looks for ".part" anywhere in the file name, so a temporary name with something after that
// suffix is found as well.
std::vector<std::string> partFilesUnder(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& file : std::filesystem::recursive_directory_iterator(dir)) {
        if (file.path().filename().string().find(".part") != std::string::npos) found.push_back(file.path());
    }
    return found;
}

// Machine 2 has an ordinary icon name and machine 3 one that climbs out of the folder. Refusing
// the second must not keep the first from being stored.
TEST_F(Fetches, IconsAreFetchedOnceAndAnIconNameThatLeavesTheFolderIsRefused) {
    serve({{2, {"a.png"}, "1", "", ""}, {3, {"b.png"}, "5", "", "../MapIcon_3.png"}});
    server_->on("/icons/MapIcon_2.png", ScriptedServer::reply(200, "icon two", "image/png"));
    DownLoadMapIconAndPro::downLoadMapIcon();
    EXPECT_EQ(readFile(PathHandler::localPath() + "MapIcon_2.png"), "icon two");
    // requests() counts from the start of the server, so the same total of 1 after the second call
    // below means that nothing new was asked for.
    EXPECT_EQ(requests("/icons/"), 1u);
    EXPECT_EQ(requests("/MapIcon_3.png"), 0u);
    EXPECT_TRUE(h_.logContains("refused IconName \"../MapIcon_3.png\""));

    DownLoadMapIconAndPro::downLoadMapIcon();
    EXPECT_EQ(requests("/icons/"), 1u) << "an icon on the device is kept";
}

// Unlike icons, these tables are fetched again although a copy exists, so a change on the server
// reaches the device. The old copy may be replaced only by a complete new one.
TEST_F(Fetches, TheWheelAndMachineOneTablesAreFetchedAfreshAndAFailedRefreshKeepsTheOldCopy) {
    serve({});
    server_->on("/maps/WheelProbability.plist", ScriptedServer::reply(200, "wheel 1", "text/xml"));
    server_->on("/maps/Probability.plist", ScriptedServer::reply(200, "machine one 1", "text/xml"));
    DownLoadMapIconAndPro::downLoadWheel();
    DownLoadMapIconAndPro::downLoadFirstMapPro();
    EXPECT_EQ(readFile(PathHandler::localPath() + "WheelProbability.plist"), "wheel 1");
    EXPECT_EQ(readFile(PathHandler::localPath() + "Probability.plist"), "machine one 1");

    server_->on("/maps/WheelProbability.plist", ScriptedServer::reply(200, "wheel 2", "text/xml"));
    server_->on("/maps/Probability.plist", ScriptedServer::reply(200, "machine one 2", "text/xml"));
    DownLoadMapIconAndPro::downLoadWheel();
    // For machine 1 this fetches the same file as downLoadFirstMapPro() above, stored directly in
    // the data directory and not in a machine folder.
    DownLoadMapIconAndPro::downLoadProbability(1);
    EXPECT_EQ(readFile(PathHandler::localPath() + "WheelProbability.plist"), "wheel 2");
    EXPECT_EQ(readFile(PathHandler::localPath() + "Probability.plist"), "machine one 2");

    server_->on("/maps/WheelProbability.plist", ScriptedServer::reply(503, "", "text/plain"));
    DownLoadMapIconAndPro::downLoadWheel();
    // The 2 are the successful fetches from before. The 503 then uses up both levels of retries,
    // the attempts within a download times the repeats of the whole job.
    EXPECT_EQ(requests("/maps/WheelProbability.plist"),
              size_t(2 + DownLoad::kJobAttempts * DownLoad::kAttempts));
    EXPECT_EQ(readFile(PathHandler::localPath() + "WheelProbability.plist"), "wheel 2");
    // None of the failed attempts may leave its temporary file behind.
    EXPECT_TRUE(partFilesUnder(h_.dataDir()).empty());
}

// Neither file is in the machine's list of resources, so serve() does not offer them and the test
// registers both itself. Two calls must give two requests per file, which shows that an existing
// copy is not taken as good enough.
TEST_F(Fetches, AMachinesProbabilityAndLayoutAreFetchedAfreshIntoItsFolder) {
    serve({{2, {"a.png"}, "1", "", ""}});
    server_->on(filePath(2, "Probability.plist"), ScriptedServer::reply(200, "prob", "text/xml"));
    server_->on(filePath(2, "UIRecources.plist"), ScriptedServer::reply(200, "layout", "text/xml"));
    DownLoadMapIconAndPro::downLoadProbability(2);
    DownLoadMapIconAndPro::downLoadProbability(2);
    EXPECT_TRUE(h_.logContains("开始下载2地图概率文件"));
    EXPECT_EQ(readFile(localFile(2, "Probability.plist")), "prob");
    EXPECT_EQ(readFile(localFile(2, "UIRecources.plist")), "layout");
    EXPECT_EQ(requests(filePath(2, "Probability.plist")), 2u);
    EXPECT_EQ(requests(filePath(2, "UIRecources.plist")), 2u);

    const size_t before = server_->seenCount();
    // Machine 9 is logged as starting before the list is consulted, so the log line appears even
    // though no request follows.
    DownLoadMapIconAndPro::downLoadProbability(9);
    EXPECT_TRUE(h_.logContains("开始下载9地图概率文件"));
    EXPECT_EQ(server_->seenCount(), before) << "a machine not in the list fetches nothing";
}

// Walks through the three results of startDownLoad(): 0 for failed, 1 for already present and 2
// for fetched and stored. The steps share one path, so each starts from the file the previous one
// left.
TEST_F(Fetches, DownloaderResults) {
    serve({});
    server_->on("/maps/error.bin", ScriptedServer::reply(404, "not here", "text/html"));
    server_->on("/maps/f.bin", ScriptedServer::reply(200, "the file", "application/octet-stream"));
    const std::string path = PathHandler::localPath() + "f.bin";

    DownLoadProperty errorPage{path, server_->url() + "/maps/error.bin", false};
    EXPECT_EQ(DownLoad::startDownLoad(&errorPage), 0) << "an error page is not the file";
    EXPECT_FALSE(engine::FileUtils::isFileExist(path)) << "and nothing is left to count as present";

    DownLoadProperty job{path, server_->url() + "/maps/f.bin", false};
    EXPECT_EQ(DownLoad::startDownLoad(&job), 2);
    EXPECT_EQ(readFile(path), "the file");

    // Emptying the file makes the next step stricter: presence alone decides, not size, and the
    // request count stays at 1.
    writeFile(path, "");
    EXPECT_EQ(DownLoad::startDownLoad(&job), 1) << "an existing file, even empty, is not fetched";
    EXPECT_EQ(requests("/maps/f.bin"), 1u);

    job.overwrite = true;
    EXPECT_EQ(DownLoad::startDownLoad(&job), 2);
    EXPECT_EQ(readFile(path), "the file");

    // errorPage has the same local path as job, so this failed refresh runs against the good copy
    // just written.
    errorPage.overwrite = true;
    EXPECT_EQ(DownLoad::startDownLoad(&errorPage), 0);
    EXPECT_EQ(readFile(path), "the file") << "a failed refresh keeps the good copy";

    // The URL is one that works and overwrite is set, so the missing parent folder is the one
    // thing left that can fail.
    DownLoadProperty nowhere{PathHandler::localPath() + "no-such-folder/f.bin", job.url, true};
    EXPECT_EQ(DownLoad::startDownLoad(&nowhere), 0) << "the local file cannot be opened";
}

}  // namespace
}  // namespace contenttest
