/*
 * Runs the content generator as a separate process on a small source tree and inspects the folder
 * it fills. SetUp writes the tree under root_/src: a name list, property lists that name further
 * files, and one ready-made file. generate() then turns it into a named output folder beside src,
 * so one test can make several outputs and compare them. The checks cover which files exist, their
 * sizes and formats, and what a second run over an existing output keeps or deletes.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/render/PngWriter.h"

namespace fs = std::filesystem;

#ifndef CONTENT_GENERATOR_EXE
#define CONTENT_GENERATOR_EXE ""
#endif

// The placeholder generator on a small source tree of its own.
class ContentGeneratorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp here, so no tree is written and the test body does not
        // run.
        if (std::string(CONTENT_GENERATOR_EXE).empty()) GTEST_SKIP() << "no content generator in this build";
        root_ = fs::path(testing::TempDir()) / ("content-" + std::to_string(::getpid()));
        // Process ids are reused, so a folder left by an earlier run could carry the same name;
        // its files would mix with the new tree.
        fs::remove_all(root_);
        // A range in braces stands for a run of names: frame{1..3}.png gives frame1.png to
        // frame3.png, and lit{01..02}.png keeps its leading zero. A size after the name sets the
        // picture's pixels. Names under [machine] are expected both in package and in the
        // machine's own server folder.
        write(
            "generator/names.txt",
            "[package]\nbg_test.png 960x640\nframe{1..3}.png\nclick.ogg\n[machine]\nlit{01..02}.png 150x150\n"
            "[server]\nMapIcon_2.png\n");
        // Names found in property lists need files too, although names.txt does not mention them.
        // The second entry points out of the package folder and must not produce a file.
        write("package/UIRecources.plist", plist("<key>UI_BG</key><string>named_by_plist.png</string>"
                                                 "<key>BAD</key><string>../escape.png</string>"));
        write("package/MusicRecources.plist", plist("<key>MUSIC_BG</key><string>music.ogg</string>"));
        write(
            "package/LinesRules.plist",
            plist(
                "<key>lines_rule1</key><dict><key>rule_element1</key><string>{1,0}</string>"
                "<key>rule_element2</key><string>{1,1}</string><key>rule_element3</key><string>{1,2}</string>"
                "<key>rule_element4</key><string>{1,3}</string><key>rule_element5</key><string>{1,4}</string>"
                "<key>lines_value</key><string>1</string></dict>"));
        write("package/Lines.plist", plist("<key>l</key><string>line01.png</string>"));
        // The content is plain text and not a picture, so a placeholder written over it would show
        // at once.
        write("package/real.png", "not replaced");
        // Machine 2 ties a folder to its resources: only_m2.png belongs in MapResource_2, while
        // the icon belongs in the server's root.
        write("server/MapList.plist",
              plist("<key>2</key><dict><key>FolderName</key><string>MapResource_2</string>"
                    "<key>ResourceNames</key><array><string>only_m2.png</string></array>"
                    "<key>IconName</key><string>MapIcon_2.png</string></dict>"));
        write("server/MapResource_2/Box.plist", plist("<key>Box_normal</key><string>box.png</string>"));
    }
    void TearDown() override { fs::remove_all(root_); }

    static std::string plist(const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
               "</dict></plist>\n";
    }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / "src" / rel).parent_path());
        std::ofstream(root_ / "src" / rel) << text;
    }
    // Takes the output folder's name relative to root_ and returns the generator's exit code, or
    // -1 when the command did not exit normally. The generator's own output is discarded, so a
    // failing run shows just its code.
    int generate(const std::string& out) {
        std::string cmd = std::string(CONTENT_GENERATOR_EXE) + " " + (root_ / "src").string() + " " +
                          (root_ / out).string() + " /usr/share/fonts/truetype/liberation >/dev/null 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Decodes the whole picture, so a damaged file fails here as well as a missing one; w and h
    // count only when the result is true.
    bool pngSize(const fs::path& p, int& w, int& h) {
        std::string bytes;
        std::vector<uint8_t> rgba;
        return engine::FileUtils::readFile(p.string(), bytes) && engine::PngWriter::decode(bytes, rgba, w, h);
    }
    std::string read(const fs::path& p) {
        std::string bytes;
        engine::FileUtils::readFile(p.string(), bytes);
        return bytes;
    }
    fs::path root_;
};

TEST_F(ContentGeneratorTest, EveryNamedFileExistsInItsFolder) {
    ASSERT_EQ(generate("out"), 0);
    fs::path out = root_ / "out";
    for (const char* p : {"package/bg_test.png",
                          "package/frame1.png",
                          "package/frame3.png",
                          "package/click.ogg",
                          "package/lit01.png",
                          "package/lit02.png",
                          "package/named_by_plist.png",
                          "package/music.ogg",
                          "package/line01.png",
                          "package/TurnPicture.plist",
                          "package/TurnPicture.png",
                          "package/UIRecources.plist",
                          "server/MapIcon_2.png",
                          "server/MapList.plist",
                          "server/MapResource_2/only_m2.png",
                          "server/MapResource_2/box.png",
                          "server/MapResource_2/lit01.png",
                          "server/MapResource_2/TurnPicture.plist",
                          "server/MapResource_2/TurnPicture.png",
                          "server/MapResource_2/Box.plist"})
        EXPECT_TRUE(fs::exists(out / p)) << p;
    // Machine files stay out of the server's root; a name leaving its folder is refused.
    EXPECT_FALSE(fs::exists(out / "server/only_m2.png"));
    EXPECT_FALSE(fs::exists(out / "escape.png"));
    EXPECT_FALSE(fs::exists(out / "package/../escape.png"));
    // A checked-in file wins over a placeholder.
    EXPECT_EQ(read(out / "package/real.png"), "not replaced");
    int w = 0, h = 0;
    ASSERT_TRUE(pngSize(out / "package/bg_test.png", w, h));
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 640);
    ASSERT_TRUE(pngSize(out / "package/lit01.png", w, h));
    EXPECT_EQ(w, 150);
    // An Ogg stream starts with the four bytes OggS, which tells a real container from an empty or
    // renamed file.
    EXPECT_EQ(read(out / "package/click.ogg").substr(0, 4), "OggS");
    // Background music is longer than an effect.
    EXPECT_GT(read(out / "package/music.ogg").size(), read(out / "package/click.ogg").size());
    // The sheet's property list must hold a key for each of these frame names, since frames are
    // looked up by name.
    std::string sheet = read(out / "package/TurnPicture.plist");
    for (const char* frame : {"01.png", "10.png", "0A.png", "0B.png", "0C.png"})
        EXPECT_NE(sheet.find(std::string("<key>") + frame + "</key>"), std::string::npos) << frame;
}

TEST_F(ContentGeneratorTest, OutputIsDeterministicAndStaleFilesGo) {
    // Two separate folders force two full generations from the same source; a second run into one
    // folder could simply keep the first run's files.
    ASSERT_EQ(generate("a"), 0);
    ASSERT_EQ(generate("b"), 0);
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(root_ / "a")) {
        if (!e.is_regular_file()) continue;
        ++files;
        // The same relative path in the other output, so that a file is compared with its twin.
        fs::path other = root_ / "b" / fs::relative(e.path(), root_ / "a");
        EXPECT_EQ(read(e.path()), read(other)) << other;
    }
    // The loop above passes on an empty folder, so the count proves that it had files to compare.
    EXPECT_GT(files, 20u);

    // An unchanged run rewrites nothing; a name that left the list disappears.
    fs::path kept = root_ / "a/package/frame1.png";
    // The time is taken before the second run into folder a; a rewrite with equal bytes would
    // still move it.
    auto stamp = fs::last_write_time(kept);
    // The shorter list still yields frame1.png but no longer frame3.png or bg_test.png, so one run
    // shows both the file that is kept and the files that are deleted.
    write("generator/names.txt", "[package]\nframe{1..2}.png\n");
    ASSERT_EQ(generate("a"), 0);
    EXPECT_EQ(fs::last_write_time(kept), stamp);
    EXPECT_FALSE(fs::exists(root_ / "a/package/frame3.png"));
    EXPECT_FALSE(fs::exists(root_ / "a/package/bg_test.png"));
}
