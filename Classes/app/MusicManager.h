#pragma once

#include <string>

// Background music and sound effects over the engine's sound player. A
// machine names its music and main effects in its sound list
// "MusicRecources.plist" (resolved through PathHandler::findSoundRescources,
// which prefers the machine's own list and falls back to the packaged one);
// the effects shared by every machine are played by plain file name.
//
// Background music obeys the settings' music switch, effects the effects switch.
// Preloaded sounds stay loaded for the life of the process: the set is small
// and a machine visited once is usually visited again.
class MusicManager {
  public:
    // Loops `path` when the music switch is on; otherwise nothing.
    static void playBgMusic(const std::string& path);
    static void pauseBgMusic();
    // Stops without unloading, so the next play starts at once.
    static void stopBgMusic();
    // Only when the music switch is on.
    static void resumeBgMusic();
    // Once, no loop, when the effects switch is on. An empty path (a key the
    // sound list lacks) plays nothing.
    static void playEffectMusic(const std::string& path);

    // The two music files of the machine being played.
    static void loadBackMusic();
    // The slot-machine scene's effects, machine ones and shared ones.
    static void loadEffectMusic();
    // The lobby's shared effects.
    static void loadMainSceneMusic();

    // The machine's file for a sound-list key ("" when the list lacks it).
    static std::string soundForKey(const char* key);
};
