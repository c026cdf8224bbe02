// The server URL table's start against a scripted server on loopback.
#include "QueueFixture.h"

namespace contenttest {
namespace {

using UrlTable = QueueFixture;
using testsupport::ScriptedServer;

// The same constant scripts the table's reply and counts its fetches, so both name one path on the
// server.
const char* const kTablePath = "/kestrel/SlotMachine/UrlWithResourceForAndroid.plist";

// Text and title must match in the same message. The caller clears the recorded messages before
// the run, so a match can't come from an earlier case.
bool serverErrorShown(const harness::Harness& h) {
    for (const harness::Harness::Message& m : h.messages()) {
        if (m.message == "Server error" && m.title == "Server is not responding !") return true;
    }
    return false;
}

// A run whose table does not arrive must not go on with the copy an earlier run left on the
// device: its addresses may be gone, and the player is owed the "Server error" box.
TEST_F(UrlTable, ATableThatDoesNotArriveEndsInServerErrorEvenWithAnOldCopyOnTheDevice) {
    const struct Case {
        const char* what;
        int status;
        const char* body;
    } cases[] = {
        {"server failure, empty body", 500, ""},
        {"error page", 404, "<html>not here</html>"},
        {"not a property list", 200, "not a property list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve({{2, {"a.png"}, "1", "", ""}});
        ASSERT_FALSE(table_->getUrlMaplist().empty());
        server_->on(kTablePath, ScriptedServer::reply(c.status, c.body, "text/html"));
        h_.clearMessages();
        const size_t listFetches = requests("/maps/MapList.plist");

        EXPECT_FALSE(table_->start());
        EXPECT_TRUE(serverErrorShown(h_));
        EXPECT_TRUE(h_.logContains("无法下载UrlWithResource.plist"));
        EXPECT_TRUE(table_->getDownloadResourceUrl().empty());
        EXPECT_TRUE(table_->getUrlMaplist().empty()) << "the values of the earlier run are replaced";
        EXPECT_EQ(requests("/maps/MapList.plist"), listFetches) << "no machine list from an old table";
    }
}

}  // namespace
}  // namespace contenttest
