/*
 * Parses a small property list held in memory, writes it out as binary and parses that again,
 * comparing values along the way. A second test feeds in damaged or missing input and expects a
 * null result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Plist.h"
#include "engine/base/String.h"

using namespace engine;

namespace {
// The text starts right after the opening parenthesis, because an XML declaration must be the very
// first thing in a document.
const char* kXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>leastAppearNumForWin</key><string>3</string>
  <key>multipleArrayForApearNum</key><array><string>5</string><string>20</string><string>100</string></array>
  <key>InAllColumn</key><true/>
  <key>count</key><integer>7</integer>
  <key>rate</key><real>0.25</real>
</dict>
</plist>)";
}  // namespace

TEST(Plist, XmlAndBinaryReadBackEqual) {
    RefPtr<Ref> root = Plist::parse(kXml, std::strlen(kXml));
    // `dict` is a plain pointer into what `root` holds, so `root` has to stay in scope while it is
    // used.
    auto* dict = dynamic_cast<Dictionary*>(root.get());
    ASSERT_NE(dict, nullptr);
    // The file stores this number as a string, and the integer getter converts it.
    EXPECT_EQ(dict->intForKey("leastAppearNumForWin"), 3);
    EXPECT_TRUE(dict->boolForKey("InAllColumn"));
    EXPECT_EQ(dict->intForKey("count"), 7);
    EXPECT_FLOAT_EQ(dict->floatForKey("rate"), 0.25f);
    ASSERT_NE(dict->arrayForKey("multipleArrayForApearNum"), nullptr);
    EXPECT_EQ(dict->arrayForKey("multipleArrayForApearNum")->count(), 3u);

    std::string binary = Plist::serialize(dict, Plist::Format::Binary);
    // Binary property lists open with these eight bytes.
    ASSERT_EQ(binary.compare(0, 8, "bplist00"), 0);
    RefPtr<Ref> again = Plist::parse(binary.data(), binary.size());
    auto* copy = dynamic_cast<Dictionary*>(again.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->allKeys().size(), dict->allKeys().size());
    EXPECT_EQ(copy->textForKey("leastAppearNumForWin"), "3");
    EXPECT_EQ(copy->textForKey("rate"), "0.25");
}

TEST(Plist, BadInputYieldsNull) {
    // The 200-character piece stops inside the first key's closing tag. The binary case has the
    // right opening but is 10 bytes long, less than the 32-byte trailer the format ends with.
    const std::string cases[] = {"", "not a plist", std::string(kXml).substr(0, 200), "bplist00\x01\x02",
                                 "<plist><dict><key>a</key>"};
    for (const std::string& c : cases) EXPECT_FALSE(Plist::parse(c.data(), c.size())) << c;
    EXPECT_FALSE(Plist::readFile("/nonexistent/file.plist"));
}
