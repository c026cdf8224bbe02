/*
 * Checks that the engine's property list code and libplist understand each other, in XML and in
 * binary. One direction builds a table with libplist, writes both formats to disk and reads them
 * with the engine; the other serializes an engine dictionary and parses the bytes with libplist.
 * Two more tests cover input that needs special care: zero bytes inside XML, and text that is not
 * valid UTF-8.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Boolean.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Number.h"
#include "engine/base/Plist.h"
#include "engine/base/String.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// A machine table the way a content tool writes it, built with libplist itself.
plist_t buildWithLibplist() {
    // Setting or appending an item hands it to its container, so the caller frees just the
    // returned root, and the nested array and dictionary go with it.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "Icon_Wild", plist_new_string("11"));
    plist_dict_set_item(root, "Probability_column1", plist_new_real(0.125));
    plist_dict_set_item(root, "leastAppearNumForWin", plist_new_uint(3));
    plist_dict_set_item(root, "InAllColumn", plist_new_bool(1));
    plist_t pays = plist_new_array();
    plist_array_append_item(pays, plist_new_string("5"));
    plist_array_append_item(pays, plist_new_uint(20));
    plist_t inner = plist_new_dict();
    plist_dict_set_item(inner, "pos", plist_new_string("{190,570}"));
    plist_array_append_item(pays, inner);
    plist_dict_set_item(root, "pays", pays);
    // A key and a value outside ASCII show that text encoding survives in both formats.
    plist_dict_set_item(root, "名字", plist_new_string("老虎机"));
    return root;
}

void expectTable(const Dictionary* d) {
    // ASSERT macros return from this helper alone, so after a failure here the calling test still
    // goes on to its next table.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->textForKey("Icon_Wild"), "11");
    // 0.125 is a power of two, so it has an exact binary form and loses nothing on its way through
    // decimal text.
    EXPECT_DOUBLE_EQ(d->doubleForKey("Probability_column1"), 0.125);
    EXPECT_EQ(d->intForKey("leastAppearNumForWin"), 3);
    EXPECT_TRUE(d->boolForKey("InAllColumn"));
    EXPECT_EQ(d->textForKey("名字"), "老虎机");
    Array* pays = d->arrayForKey("pays");
    ASSERT_NE(pays, nullptr);
    ASSERT_EQ(pays->count(), 3u);
    EXPECT_EQ(textOfValue(pays->objectAtIndex(0)), "5");
    EXPECT_EQ(intOfValue(pays->objectAtIndex(1)), 20);
    auto* inner = dynamic_cast<Dictionary*>(pays->objectAtIndex(2));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(pointFromString(inner->textForKey("pos")), Point(190, 570));
}

}  // namespace

TEST(PlistInterop, FilesWrittenByLibplistReadBackEqualInBothFormats) {
    harness::Harness h;
    plist_t root = buildWithLibplist();
    char* xml = nullptr;
    uint32_t xmlLen = 0;
    plist_to_xml(root, &xml, &xmlLen);
    char* bin = nullptr;
    uint32_t binLen = 0;
    plist_to_bin(root, &bin, &binLen);
    plist_free(root);
    // The string is built with an explicit length because the binary format contains zero bytes;
    // the XML is handled the same way.
    ASSERT_TRUE(FileUtils::writeFileAtomically(h.dataDir() + "MapScore.plist", std::string(xml, xmlLen)));
    ASSERT_TRUE(FileUtils::writeFileAtomically(h.dataDir() + "MapScore.bin.plist", std::string(bin, binLen)));
    // libplist allocated these buffers, and the caller has to free them. The strings above already
    // hold copies.
    std::free(xml);
    std::free(bin);

    RefPtr<Dictionary> fromXml = Plist::readDictionary(h.dataDir() + "MapScore.plist");
    RefPtr<Dictionary> fromBinary = Plist::readDictionary(h.dataDir() + "MapScore.bin.plist");
    expectTable(fromXml.get());
    expectTable(fromBinary.get());
}

TEST(PlistInterop, WhatWeWriteLibplistReadsBack) {
    RefPtr<Dictionary> d = RefPtr<Dictionary>::adopt(new Dictionary());
    d->setObject(String::create("{{0,0},{10,20}}"), "frame");
    d->setObject(Number::createInteger(-4), "count");
    d->setObject(Boolean::create(false), "rotated");
    for (Plist::Format format : {Plist::Format::Xml, Plist::Format::Binary}) {
        std::string bytes = Plist::serialize(d.get(), format);
        plist_t parsed = nullptr;
        // The same call reads both formats, because libplist tells them apart from the bytes.
        plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &parsed);
        ASSERT_NE(parsed, nullptr);
        char* text = nullptr;
        plist_get_string_val(plist_dict_get_item(parsed, "frame"), &text);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "{{0,0},{10,20}}");
        // plist_get_string_val gives the caller a copy of the text, separate from the tree that is
        // freed further down.
        std::free(text);
        // Starts at 1, so the 0 expected below can come only from the parsed value.
        uint8_t flag = 1;
        plist_get_bool_val(plist_dict_get_item(parsed, "rotated"), &flag);
        EXPECT_EQ(flag, 0);
        plist_free(parsed);
    }
}

TEST(PlistInterop, NulBytesInXmlAreRefusedInsteadOfAbortingInLibplist) {
    harness::Harness h;
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><string>a";
    // Added as a single character, since a zero inside the literal would end it when it is turned
    // into a string. It sits within the text of an element, unlike the zeros at the end of
    // `padded`.
    xml += '\0';
    xml += "b</string></dict></plist>";
    EXPECT_FALSE(Plist::parse(xml.data(), xml.size()));
    EXPECT_TRUE(h.logContains("NUL"));
    std::string padded = "<plist version=\"1.0\"><string>ok</string></plist>";
    // Three zero bytes after the closing tag are padding, not content, and must not stop the
    // parse.
    padded += std::string(3, '\0');
    RefPtr<Ref> v = Plist::parse(padded.data(), padded.size());
    ASSERT_TRUE(v) << "trailing NULs some writers append are harmless";
    EXPECT_EQ(textOfValue(v.get()), "ok");
}

TEST(PlistInterop, TextThatIsNotUtf8StillWritesAReadableFile) {
    RefPtr<Dictionary> d = RefPtr<Dictionary>::adopt(new Dictionary());
    // Neither byte is valid here: 0xE7 opens a three-byte sequence but a plain "n" follows, and
    // 0xFF never occurs in UTF-8.
    d->setObject(String::create("bad\xe7name"), "key\xff");
    for (Plist::Format format : {Plist::Format::Xml, Plist::Format::Binary}) {
        std::string bytes = Plist::serialize(d.get(), format);
        RefPtr<Ref> back = Plist::parse(bytes.data(), bytes.size());
        auto* copy = dynamic_cast<Dictionary*>(back.get());
        ASSERT_NE(copy, nullptr);
        // EF BF BD is U+FFFD, the replacement character. One stands in for each bad byte, in keys
        // as well as values, so the lookup has to use the replaced key.
        EXPECT_EQ(copy->textForKey("key\xEF\xBF\xBD"), "bad\xEF\xBF\xBDname");
    }
}
