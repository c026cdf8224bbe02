/*
 * Tests the two sound players. The recording one is driven through the shared SoundPlayer instance
 * and its call list compared with the expected order; the SDL one plays real files on SDL's dummy
 * driver, so no sound hardware is needed. For the SDL tests the fixture collects log lines, which
 * show whether a load failed or a replay was silent in the log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/RecordingSoundPlayer.h"
#include "engine/audio/SdlSoundPlayer.h"
#include "engine/base/Log.h"

using namespace engine;
using Op = RecordingSoundPlayer::Op;

TEST(RecordingSoundPlayerTest, RecordsEveryCallInOrderWithLoopFlags) {
    RecordingSoundPlayer p;
    // Installs a player that lives on the stack, so the instance has to be cleared before the test
    // ends.
    SoundPlayer::setInstance(&p);
    SoundPlayer* s = SoundPlayer::getInstance();
    s->preloadBackgroundMusic("bg.ogg");
    s->preloadEffect("click.ogg");
    s->playBackgroundMusic("bg.ogg", true);
    s->playEffect("click.ogg");
    s->pauseBackgroundMusic();
    EXPECT_FALSE(s->isBackgroundMusicPlaying());
    s->resumeBackgroundMusic();
    EXPECT_TRUE(s->isBackgroundMusicPlaying());
    s->stopBackgroundMusic();
    s->unloadEffect("click.ogg");
    SoundPlayer::setInstance(nullptr);

    // Pause, resume and stop take no path, yet their records carry the name of the current music.
    std::vector<std::pair<Op, std::string>> expected = {
        {Op::PreloadMusic, "bg.ogg"},  {Op::PreloadEffect, "click.ogg"}, {Op::PlayMusic, "bg.ogg"},
        {Op::PlayEffect, "click.ogg"}, {Op::PauseMusic, "bg.ogg"},       {Op::ResumeMusic, "bg.ogg"},
        {Op::StopMusic, "bg.ogg"},     {Op::UnloadEffect, "click.ogg"},
    };
    ASSERT_EQ(p.calls().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(p.calls()[i].op, expected[i].first) << i;
        EXPECT_EQ(p.calls()[i].path, expected[i].second) << i;
    }
    // Entries 2 and 3 are the two play calls: music asked to loop, and an effect played without
    // that flag.
    EXPECT_TRUE(p.calls()[2].loop);
    EXPECT_FALSE(p.calls()[3].loop);
    // Preloads are left out; only files that were really played are listed.
    EXPECT_EQ(p.playedFiles(), (std::vector<std::string>{"bg.ogg", "click.ogg"}));
}

// Resume must do nothing both before any music was played and after a stop, since neither state is
// a pause.
TEST(RecordingSoundPlayerTest, ResumeWithoutPauseDoesNotStartMusic) {
    RecordingSoundPlayer p;
    p.resumeBackgroundMusic();
    EXPECT_FALSE(p.isBackgroundMusicPlaying());
    p.playBackgroundMusic("a.ogg");
    p.stopBackgroundMusic();
    p.resumeBackgroundMusic();
    EXPECT_FALSE(p.isBackgroundMusicPlaying());
}

class SdlSoundPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must be set before a player is constructed, because SDL reads the variable when it opens
        // audio. Each test body creates its player after SetUp.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Log::setSink([this](const std::string& line) { lines_.push_back(line); });
    }
    // The sink captures this, so it must be removed before the fixture is destroyed.
    void TearDown() override { Log::resetSink(); }
    std::vector<std::string> lines_;
};

TEST_F(SdlSoundPlayerTest, PlaysPausesResumesAndStopsAGeneratedOgg) {
    std::string music = std::string(SLOT_BINARY_DIR) + "/content/package/lobby.ogg";
    SdlSoundPlayer p;
    ASSERT_TRUE(p.hasAudioDevice()) << "the dummy audio driver always opens";
    p.preloadBackgroundMusic(music);
    p.playBackgroundMusic(music, true);
    EXPECT_TRUE(p.isBackgroundMusicPlaying());
    p.pauseBackgroundMusic();
    EXPECT_FALSE(p.isBackgroundMusicPlaying());
    p.resumeBackgroundMusic();
    EXPECT_TRUE(p.isBackgroundMusicPlaying());
    p.stopBackgroundMusic();
    EXPECT_FALSE(p.isBackgroundMusicPlaying());
    // Stopping kept the data: playing again needs no load and logs nothing.
    lines_.clear();
    p.playBackgroundMusic(music, false);
    EXPECT_TRUE(p.isBackgroundMusicPlaying());
    EXPECT_TRUE(lines_.empty());
    // A started effect returns a nonzero id; 0 stands for failure, as the next test shows.
    EXPECT_NE(p.playEffect(std::string(SLOT_BINARY_DIR) + "/content/package/coin.ogg"), 0u);
}

TEST_F(SdlSoundPlayerTest, MissingOrCorruptSoundIsLoggedAndSilent) {
    std::string corrupt = testing::TempDir() + "corrupt.ogg";
    FILE* f = fopen(corrupt.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Starts with the Ogg page marker but has no valid page after it, so a check of the first four
    // bytes alone would accept it.
    fputs("OggS but not really", f);
    fclose(f);
    SdlSoundPlayer p;
    for (const std::string& path : {std::string("/no/such/sound.ogg"), corrupt}) {
        // Emptied for each path, so the lines found below belong to this file.
        lines_.clear();
        p.playBackgroundMusic(path);
        EXPECT_FALSE(p.isBackgroundMusicPlaying()) << path;
        EXPECT_EQ(p.playEffect(path), 0u) << path;
        EXPECT_FALSE(lines_.empty()) << path;
    }
    // Unloading a sound that never loaded must do no harm.
    p.unloadEffect("/no/such/sound.ogg");
}
