/*
 * Checks the files and pages the server hands out over plain GET requests: the table of addresses,
 * the resources it points to, refused paths, compression and the web pages. The harness serves a
 * folder of fixtures, and fixture() reads the same files from the source tree, so bodies can be
 * compared byte for byte. The compression test uses its own client, because it has to see the body
 * as it was sent.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/base/Dictionary.h"
#include "engine/base/Plist.h"
#include "tests/server/ServerTestHarness.h"

namespace {
// Opened in binary mode so that images and line ends come through unchanged. The path starts from
// the source folder set at build time and doesn't depend on the working directory. A missing file
// gives an empty string.
std::string fixture(const std::string& relative) {
    std::ifstream in(std::string(SLOT_SOURCE_DIR) + "/tests/server/fixtures/content/" + relative,
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(Content, UrlTableNamesTheServersOwnAddresses) {
    ServerTestHarness h;
    auto r = h.get("/kestrel/SlotMachine/UrlWithResourceForAndroid.plist");
    ASSERT_EQ(r.status, 200);
    auto table = engine::Plist::parse(r.body.data(), r.body.size());
    // The cast gives null both when parsing failed and when the root isn't a dictionary, so the
    // one ASSERT below covers both. The pointer is borrowed from table, which has to stay alive
    // while dict is used.
    auto* dict = dynamic_cast<engine::Dictionary*>(table.get());
    ASSERT_NE(dict, nullptr);
    // The port belongs to this harness, so the expected addresses are built at run time. The base
    // ends in a slash, and file names are appended directly.
    const std::string base =
        "http://127.0.0.1:" + std::to_string(h.port()) + "/kestrel/SlotMachine/resource/";
    EXPECT_EQ(dict->textForKey("download_resource_url"), base);
    // This address is a prefix: with the map's number added it becomes a folder such as
    // MapResource_2, which is requested below.
    EXPECT_EQ(dict->textForKey("url_mapfolder_nosuffix"), base + "MapResource_");
    EXPECT_EQ(dict->textForKey("url_maplist"), base + "MapList.plist");
    EXPECT_EQ(dict->textForKey("url_probability_list"), base + "Probability.plist");
    EXPECT_EQ(dict->textForKey("url_wheel_probability_list"), base + "WheelProbability.plist");
    EXPECT_FALSE(dict->textForKey("url_wheel_run").empty());

    // Every address the table names leads to the file the device expects.
    EXPECT_EQ(h.get("/kestrel/SlotMachine/resource/MapList.plist").body, fixture("MapList.plist"));
    EXPECT_EQ(h.get("/kestrel/SlotMachine/resource/MapIcon_2.png").body, fixture("MapIcon_2.png"));
    EXPECT_EQ(h.get("/kestrel/SlotMachine/resource/MapResource_2/InputRules.plist").body,
              fixture("MapResource_2/InputRules.plist"));
    EXPECT_EQ(h.get("/kestrel/SlotMachine/resource/WheelProbability.plist").body,
              fixture("WheelProbability.plist"));
}

TEST(Content, PathsThatLeaveTheFolderAreRefused) {
    ServerTestHarness h;
    struct Case {
        const char* path;
        int status;
    } cases[] = {
        {"/kestrel/SlotMachine/resource/../../package/MapScore.plist", 403},
        {"/kestrel/SlotMachine/resource/%2e%2e/package/MapScore.plist", 403},
        {"/kestrel/SlotMachine/resource/MapResource_2/../../../../etc/passwd", 403},
        {"/kestrel/SlotMachine/resource/..%2f..%2fpackage%2fMapScore.plist", 403},
        {"/kestrel/SlotMachine/resource//etc/passwd", 403},
        {"/kestrel/SlotMachine/resource/.hidden", 403},
        {"/kestrel/SlotMachine/resource/missing.plist", 404},
        {"/kestrel/SlotMachine/resource/MapResource_2", 404},
        {"/kestrel/SlotMachine/nothing.php", 404},
    };
    // 403 is for paths that climb out, start with a second slash or name a hidden file; 404 is for
    // a missing file, a folder or an unknown page. %2e and %2f stand for a dot and a slash, so the
    // encoded rows must be judged like the plain ones.
    for (const Case& c : cases) {
        auto r = h.get(c.path);
        EXPECT_EQ(r.status, c.status) << c.path;
        // The status alone doesn't show what was sent. "<dict>" would appear in a property list
        // and "root:" in the system's password file, so neither may turn up in the body of an
        // error.
        EXPECT_EQ(r.body.find("<dict>"), std::string::npos) << c.path;
        EXPECT_EQ(r.body.find("root:"), std::string::npos) << c.path;
    }
}

TEST(Content, CompressedWhenTheClientAcceptsGzip) {
    ServerTestHarness h;
    httplib::Client client("127.0.0.1", h.port());
    // Keeps the client from unpacking the reply, so the size measured below is the size sent.
    client.set_decompress(false);
    auto gz = client.Get("/kestrel/SlotMachine/resource/README.txt", {{"Accept-Encoding", "gzip"}});
    // The result tests false when no reply arrived, and reading it then would be invalid; hence
    // ASSERT and not EXPECT.
    ASSERT_TRUE(gz);
    EXPECT_EQ(gz->get_header_value("Content-Encoding"), "gzip");
    EXPECT_LT(gz->body.size(), fixture("README.txt").size());
    // A property list is requested as well as a text file, because compression may depend on the
    // type of the content.
    auto plistGz = client.Get("/kestrel/SlotMachine/resource/MapList.plist", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(plistGz);
    EXPECT_EQ(plistGz->get_header_value("Content-Encoding"), "gzip");
    auto plain = client.Get("/kestrel/SlotMachine/resource/README.txt");
    ASSERT_TRUE(plain);
    // An absent header reads as an empty string, so this means that the body was sent
    // uncompressed.
    EXPECT_EQ(plain->get_header_value("Content-Encoding"), "");
    EXPECT_EQ(plain->body, fixture("README.txt"));
}

TEST(Content, WebViewPages) {
    ServerTestHarness h;
    for (const char* path :
         {"/kestrel/SlotMachine/gameactivity.php", "/kestrel/SlotMachine/paypal/index.php?price=1&param=x"}) {
        // Both pages open without a session, and the second carries its arguments in the query
        // string. Only the status and the presence of HTML are pinned, so the wording can change
        // freely.
        auto r = h.get(path);
        EXPECT_EQ(r.status, 200) << path;
        EXPECT_NE(r.body.find("<html>"), std::string::npos) << path;
    }
}
