// The server URL table's start against a scripted server on loopback.
#include <filesystem>

#include "QueueFixture.h"

namespace contenttest {
namespace {

using UrlTable = QueueFixture;
using testsupport::ScriptedServer;

const char* const kTablePath = "/kestrel/SlotMachine/UrlWithResourceForAndroid.plist";

// Looks through all messages kept by the harness, so they must be cleared before a run whose
// outcome is to be judged. Text and title have to match exactly.
bool serverErrorShown(const harness::Harness& h) {
    for (const harness::Harness::Message& m : h.messages()) {
        if (m.message == "Server error" && m.title == "Server is not responding !") return true;
    }
    return false;
}

// A table without "download_resource_url" fails the run. So does one that does not arrive,
// even with the copy an earlier run left on the device: its addresses may be gone.
TEST_F(UrlTable, ATableThatDoesNotArriveEndsInServerErrorEvenWithAnOldCopyOnTheDevice) {
    const struct Case {
        const char* what;
        int status;
        const char* body;
        const char* listUrl;  // what the run reads as "url_maplist"; "@" is the server
    } cases[] = {
        {"server failure, empty body", 500, "", ""},
        {"error page", 404, "<html>not here</html>", ""},
        {"not a property list", 200, "not a property list", ""},
        {"without download_resource_url", 200,
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>download_resource_url</key><string/>"
         "<key>url_maplist</key><string>@/maps/MapList.plist</string></dict></plist>",
         "@/maps/MapList.plist"},
    };
    // The server's address is known only at run time, so the texts carry "@" in its place. Only
    // the first one is replaced, and a text without it comes back unchanged.
    auto withServer = [this](std::string text) {
        if (size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, server_->url());
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good run comes first in every case. It leaves a valid table on the device and its
        // addresses in memory, which is the old state the failing run must not fall back on.
        serve({{2, {"a.png"}, "1", "", ""}});
        ASSERT_FALSE(table_->getUrlMaplist().empty());
        server_->on(kTablePath, ScriptedServer::reply(c.status, withServer(c.body), "text/html"));
        // Cleared after the good run, so the message and the log line found below can only come
        // from the failing one.
        h_.clearMessages();
        h_.clearLog();
        const size_t listFetches = requests("/maps/MapList.plist");

        EXPECT_FALSE(table_->start());
        EXPECT_TRUE(serverErrorShown(h_));
        EXPECT_TRUE(h_.logContains("无法下载UrlWithResource.plist"));
        EXPECT_TRUE(table_->getDownloadResourceUrl().empty());
        // The first three cases leave the address empty. In the last one the new table does arrive
        // and its list address is taken over, yet the run fails because the resource address is
        // empty.
        EXPECT_EQ(table_->getUrlMaplist(), withServer(c.listUrl)) << "the values of the earlier run are replaced";
        EXPECT_EQ(requests("/maps/MapList.plist"), listFetches) << "no machine list from an old table";
    }
}

// Each run fetches both files again and makes the folder of the i-th machine from the
// dictionary keyed i + 2, whatever the i-th "FolderNames" element says.
TEST_F(UrlTable, EveryRunFetchesBothFilesAndMakesTheFolderOfTheMachineKeyedByPosition) {
    // Provides a working URL table. The cases below replace only the machine list.
    serve({});
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>FolderNames</key>";
    auto machine = [](const char* key, const char* folder) {
        return std::string("<key>") + key + "</key><dict><key>FolderName</key><string>" + folder +
               "</string></dict>";
    };
    const struct Case {
        const char* what;
        std::string list;
        std::vector<std::string> made;
        std::vector<std::string> notMade;
    } cases[] = {
        {"no machines", head + "<array/></dict></plist>", {}, {"Two", "Five"}},
        {"the element names 5, the folder is machine 2's",
         head + "<array><string>5</string></array>" + machine("2", "Two") + machine("5", "Five") + "</dict></plist>",
         {"Two"},
         {"Five"}},
        {"a folder already there",
         head + "<array><string>2</string><string>3</string></array>" + machine("2", "Two") + machine("3", "Three") +
             "</dict></plist>",
         {"Two", "Three"},
         {"Five"}},
    };
    // The cases share one device folder and depend on their order. The one without machines must
    // run first, while Two does not exist yet, and the last finds Two left by the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_->on("/maps/MapList.plist", ScriptedServer::reply(200, c.list, "application/xml"));
        const size_t tables = requests(kTablePath);
        const size_t lists = requests("/maps/MapList.plist");
        EXPECT_TRUE(table_->start());
        // The count goes up by exactly one per run, also when the file is on the device from the
        // run before.
        EXPECT_EQ(requests(kTablePath), tables + 1);
        EXPECT_EQ(requests("/maps/MapList.plist"), lists + 1);
        for (const std::string& folder : c.made) {
            EXPECT_TRUE(std::filesystem::is_directory(PathHandler::localPath() + folder)) << folder;
        }
        for (const std::string& folder : c.notMade) {
            EXPECT_FALSE(std::filesystem::exists(PathHandler::localPath() + folder)) << folder;
        }
    }
}

}  // namespace
}  // namespace contenttest
