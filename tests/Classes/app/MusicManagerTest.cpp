/*
 * Checks which calls MusicManager passes on to the sound player, using a player that only records
 * them. The tests filter that record by operation and compare the paths. Two things decide what
 * gets through: the music switch kept in the settings, which holds back music but not effects, and
 * the sound list of the machine that was entered, which turns keys into file paths. Order is part
 * of the result, since entering a machine has to preload effects before music.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "support/SpinFixture.h"
#include "account/gameSetting.h"
#include "app/MusicManager.h"
#include "app/PathHandler.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Plist.h"
#include "engine/base/String.h"

namespace {

using Op = engine::RecordingSoundPlayer::Op;

class MusicManagerTest : public SpinFixture {
  protected:
    // Keeps the order of the calls and any repeats, so comparing with a list checks both as well
    // as the names.
    std::vector<std::string> pathsOf(Op op) const {
        std::vector<std::string> paths;
        for (const auto& call : sound_.calls()) {
            if (call.op == op) paths.push_back(call.path);
        }
        return paths;
    }
    // The full path of a packaged sound. In the preload list below, names without this call are
    // those that reach the player as bare file names.
    static std::string packaged(const std::string& name) {
        return engine::FileUtils::fullPathForFilename(name);
    }
};

TEST_F(MusicManagerTest, SwitchOffSilencesMusicButNotEffects) {
    // With the switch off, play and resume must not reach the player at all, while the effect goes
    // through as usual.
    gameSetting::setMusicFlagForGame(false);
    MusicManager::playBgMusic("slot_bg_music.ogg");
    MusicManager::pauseBgMusic();
    MusicManager::resumeBgMusic();
    MusicManager::playEffectMusic("coin.ogg");
    EXPECT_TRUE(pathsOf(Op::PlayMusic).empty());
    EXPECT_TRUE(pathsOf(Op::ResumeMusic).empty());
    EXPECT_EQ(std::vector<std::string>{"coin.ogg"}, pathsOf(Op::PlayEffect));

    gameSetting::setMusicFlagForGame(true);
    MusicManager::playBgMusic("slot_bg_music.ogg");
    // One entry in the whole record: the play call made while the switch was off left nothing, and
    // turning the switch on did not start music by itself.
    EXPECT_EQ(std::vector<std::string>{"slot_bg_music.ogg"}, pathsOf(Op::PlayMusic));
    // The last recorded call is the playBgMusic above, so this is its loop flag.
    EXPECT_TRUE(sound_.calls().back().loop);
    EXPECT_TRUE(sound_.isBackgroundMusicPlaying());
    MusicManager::pauseBgMusic();
    EXPECT_TRUE(sound_.isMusicPaused());
    MusicManager::resumeBgMusic();
    EXPECT_TRUE(sound_.isBackgroundMusicPlaying());
    MusicManager::stopBgMusic();
    EXPECT_FALSE(sound_.isBackgroundMusicPlaying());
    // Effects never loop.
    for (const auto& call : sound_.calls()) {
        if (call.op == Op::PlayEffect) {
            EXPECT_FALSE(call.loop);
        }
    }
}

TEST_F(MusicManagerTest, MissingSwitchReadsOnAndIsStored) {
    engine::UserDefault& store = engine::UserDefault::shared();
    // The test is about a setting that was never written, so it first makes sure that this is the
    // case.
    ASSERT_FALSE(store.hasKey("musicflag"));
    EXPECT_TRUE(gameSetting::musicFlagForGame());
    // The default -1 would come back if the read had only answered "on" without storing it.
    EXPECT_EQ(1, store.getIntegerForKey("musicflag", -1));
    // The switch is not tied to the value 1: 7 also reads as on, and 0 reads as off.
    store.setIntegerForKey("musicflag", 7);
    EXPECT_TRUE(gameSetting::musicFlagForGame());
    store.setIntegerForKey("musicflag", 0);
    EXPECT_FALSE(gameSetting::musicFlagForGame());
}

TEST_F(MusicManagerTest, EnteringAMachinePreloadsItsEffectsThenItsMusicInOrder) {
    enterMachine(1);
    // The order counts, because the whole list is compared with the recorded calls.
    const std::vector<std::string> effects = {
        packaged("effect_lines_add.ogg"),
        packaged("effect_bets_add.ogg"),
        packaged("effect_max_lines.ogg"),
        packaged("effect_spin.ogg"),
        packaged("effect_wins.ogg"),
        "leve_up.ogg",
        "lobby.ogg",
        "click_24.ogg",
        "coin.ogg",
        "bonusgoldfly.ogg",
        packaged("effect_reel_stop.ogg"),
        packaged("effect_wins_double.ogg"),
        packaged("effect_wins_double_tip.ogg"),
        packaged("effect_wins_smallgame_tip.ogg"),
        packaged("effect_paytable.ogg"),
        packaged("effect_smallgame_alert.ogg"),
        "gameover.ogg",
        "moneybox.ogg",
        "coins_long.ogg",
        "coins_mid.ogg",
        "coins_short.ogg",
    };
    EXPECT_EQ(effects, pathsOf(Op::PreloadEffect));
    EXPECT_EQ((std::vector<std::string>{packaged("slot_bg_music.ogg"), packaged("slot_bg_music_double.ogg")}),
              pathsOf(Op::PreloadMusic));
    // Effects come first.
    ASSERT_FALSE(sound_.calls().empty());
    // The two lists above are filtered by operation and say nothing about each other; the first
    // and the last call show which group led.
    EXPECT_EQ(Op::PreloadEffect, sound_.calls().front().op);
    EXPECT_EQ(Op::PreloadMusic, sound_.calls().back().op);

    // Drops the machine's calls, so the next list holds only what the main scene preloads.
    sound_.clear();
    MusicManager::loadMainSceneMusic();
    EXPECT_EQ((std::vector<std::string>{"coin.ogg", "map.ogg", "shop.ogg", "wheel_run.ogg", "wheel_lower.ogg",
                                        "wheel_raise.ogg", "wheel_spin.ogg"}),
              pathsOf(Op::PreloadEffect));
}

TEST_F(MusicManagerTest, AMachineWithItsOwnSoundListTakesEveryKeyFromIt) {
    // Gives machine 3 a folder of its own in the data directory. It has to be complete before
    // enterMachine(3).
    const std::string dir = h_.dataDir() + "MapResource/MapResource_3";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(h_.dataDir() + "MapResource/Probability.plist", dir + "/Probability.plist");
    engine::Dictionary* list = engine::Dictionary::create();
    // The list has only these two keys, so that other keys are missing from it.
    list->setObject(engine::String::create("three_bg.ogg"), "MUSIC_BG");
    list->setObject(engine::String::create("three_stop.ogg"), "COLUMNICONSTOP");
    ASSERT_TRUE(engine::Plist::writeFile(list, dir + "/MusicRecources.plist"));
    for (const char* file : {"three_bg.ogg", "three_stop.ogg"}) {
        // An empty file is enough, as the recording player only notes paths and plays nothing.
        std::FILE* f = std::fopen((dir + "/" + file).c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fclose(f);
    }
    enterMachine(3);
    // The list holds the bare name, and the lookup returns it with the machine's folder in front.
    EXPECT_EQ(dir + "/three_bg.ogg", MusicManager::soundForKey("MUSIC_BG"));
    EXPECT_EQ(dir + "/three_stop.ogg", MusicManager::soundForKey("COLUMNICONSTOP"));
    // A key the machine's own list lacks is not taken from the packaged list.
    EXPECT_EQ("", MusicManager::soundForKey("EFFECT_MUSIC_SPIN"));
    // The missing key gives an empty name, and an empty name must not become a call to the player.
    MusicManager::playEffectMusic(MusicManager::soundForKey("EFFECT_MUSIC_SPIN"));
    EXPECT_TRUE(pathsOf(Op::PlayEffect).empty());
}

}  // namespace
