/*
 * Plays and preloads sounds through the engine's single SoundPlayer, checking the player's
 * settings before starting or resuming anything. Machine sounds are named by key and go through
 * soundForKey, which resolves them for the current map level, while shared sounds go to the player
 * by file name. Preloading ignores the switches, so a sound can be ready before its switch is
 * turned on.
 */
#include "app/MusicManager.h"

#include <initializer_list>

#include "account/gameSetting.h"
#include "app/PathHandler.h"
#include "engine/audio/SoundPlayer.h"

namespace {

void preloadEffect(const std::string& path) {
    // A key missing from the sound list resolves to an empty path, and a machine may leave keys
    // out, so this is skipped quietly.
    if (!path.empty()) engine::SoundPlayer::getInstance()->preloadEffect(path);
}

void preloadMachineEffects(std::initializer_list<const char*> keys) {
    // Keys are resolved at this moment against the shared GameScene, so the scene must already
    // hold its level. Each lookup parses the sound list again.
    for (const char* key : keys) preloadEffect(MusicManager::soundForKey(key));
}

void preloadSharedEffects(std::initializer_list<const char*> names) {
    for (const char* name : names) preloadEffect(name);
}

}  // namespace

std::string MusicManager::soundForKey(const char* key) {
    return PathHandler::findSoundRescources(key);
}

void MusicManager::playBgMusic(const std::string& path) {
    // The switch is read only when playback starts. Turning it off later does not silence music
    // that is already running; that takes pauseBgMusic or stopBgMusic.
    if (path.empty() || !gameSetting::musicFlagForGame()) return;
    engine::SoundPlayer::getInstance()->playBackgroundMusic(path, true);
}

void MusicManager::pauseBgMusic() {
    engine::SoundPlayer* player = engine::SoundPlayer::getInstance();
    // The music switch is deliberately absent from this test: music must still be stoppable after
    // the switch has gone off.
    if (player->isBackgroundMusicPlaying()) player->pauseBackgroundMusic();
}

void MusicManager::stopBgMusic() {
    engine::SoundPlayer* player = engine::SoundPlayer::getInstance();
    if (player->isBackgroundMusicPlaying()) player->stopBackgroundMusic();
}

void MusicManager::resumeBgMusic() {
    if (!gameSetting::musicFlagForGame()) return;
    engine::SoundPlayer::getInstance()->resumeBackgroundMusic();
}

void MusicManager::playEffectMusic(const std::string& path) {
    if (path.empty() || !gameSetting::effectFlagForGame()) return;
    engine::SoundPlayer::getInstance()->playEffect(path, false);
}

void MusicManager::loadBackMusic() {
    engine::SoundPlayer* player = engine::SoundPlayer::getInstance();
    for (const char* key : {"MUSIC_BG", "MUSIC_BG_DOUBLE"}) {
        std::string path = soundForKey(key);
        if (!path.empty()) player->preloadBackgroundMusic(path);
    }
}

void MusicManager::loadEffectMusic() {
    preloadMachineEffects({"EFFECT_MUSIC_LINES_ADD", "EFFECT_MUSIC_BETS_ADD", "EFFECT_MUSIC_MAX_LINES",
                           "EFFECT_MUSIC_SPIN", "EFFECT_MUSIC_WINS"});
    preloadSharedEffects({"leve_up.ogg", "lobby.ogg", "click_24.ogg", "coin.ogg", "bonusgoldfly.ogg"});
    preloadMachineEffects({"COLUMNICONSTOP", "EFFECT_MUSIC_WINS_DOUBLE", "EFFECT_MUSIC_WINS_DOUBLE_TIP",
                           "EFFECT_MUSIC_WINS_SMALLGAME_TIP", "EFFECT_MUSIC_PLAYTABLE",
                           "EFFECT_MUSIC_WINS_SMALLGAME_AlertTIP"});
    preloadSharedEffects(
        {"gameover.ogg", "moneybox.ogg", "coins_long.ogg", "coins_mid.ogg", "coins_short.ogg"});
}

void MusicManager::loadMainSceneMusic() {
    // Plain names only, since the lobby has no machine scene; a key lookup there would bring up
    // the assert box.
    preloadSharedEffects({"coin.ogg", "map.ogg", "shop.ogg", "wheel_run.ogg", "wheel_lower.ogg",
                          "wheel_raise.ogg", "wheel_spin.ogg"});
}
