#pragma once

// The stored sound switches of the settings panel, read by the music manager.
//
// "musicflag" is an integer of the settings store: 1 means background music
// on, 0 off. A store that has never held the key reads as on and gets 1
// written, so a first start plays music. A stored 0 is honoured as off: if a
// 0 read as on too, nothing could ever silence the music.
//
// "MusicEffect" is the sound effects' switch, read the same way.
class gameSetting {
  public:
    static constexpr const char* kMusicFlagKey = "musicflag";
    static constexpr const char* kEffectFlagKey = "MusicEffect";

    static bool musicFlagForGame();
    // Writes the switch (and flushes the store).
    static void setMusicFlagForGame(bool on);
    static bool effectFlagForGame();
    static void setEffectFlagForGame(bool on);
};
