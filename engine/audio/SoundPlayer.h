#pragma once

#include <string>

namespace engine {

// The process's sound player: one looping background music and any number of
// one-shot (or looping) effects. Paths are full paths or names the content
// lookup resolves (FileUtils::fullPathForFilename). A sound that cannot be
// found or decoded is logged and stays silent; nothing here ever aborts.
//
// The shared instance defaults to a silent player until the driver installs a
// real one (SdlSoundPlayer) or a test installs a RecordingSoundPlayer.
class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    // Replaces whatever music was playing.
    virtual void playBackgroundMusic(const std::string& path, bool loop = true) = 0;
    // Stopping keeps the music data loaded, so the next play starts at once.
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;

    virtual void preloadEffect(const std::string& path) = 0;
    // Returns an id for stopEffect; 0 when nothing plays.
    virtual unsigned playEffect(const std::string& path, bool loop = false) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    // Drops the effect's data; playing it again loads it again.
    virtual void unloadEffect(const std::string& path) = 0;

    // Volumes in 0..1.
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual void setEffectsVolume(float volume) = 0;

    static SoundPlayer* getInstance();
    // The caller keeps ownership; null restores the silent player.
    static void setInstance(SoundPlayer* player);
};

}  // namespace engine
