#pragma once

#include <string>
#include <vector>

#include "engine/audio/SoundPlayer.h"

namespace engine {

// A sound player that plays nothing and remembers every call in order, for
// tests to assert which file was played, whether it loops, and what was
// paused, stopped or unloaded. It keeps the same state rules as the real
// player (pause only what plays, resume only what was paused).
class RecordingSoundPlayer : public SoundPlayer {
  public:
    enum class Op {
        PreloadMusic,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        PreloadEffect,
        PlayEffect,
        StopEffect,
        PauseEffects,
        ResumeEffects,
        StopEffects,
        UnloadEffect,
    };
    struct Call {
        Op op;
        std::string path;  // empty for calls without a file
        bool loop = false;
    };

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop = true) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicState_ == MusicState::Playing; }

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& path) override;

    void setBackgroundMusicVolume(float volume) override { musicVolume_ = volume; }
    void setEffectsVolume(float volume) override { effectsVolume_ = volume; }

    const std::vector<Call>& calls() const { return calls_; }
    // The files played (music and effects), in order.
    std::vector<std::string> playedFiles() const;
    const std::string& currentMusic() const { return music_; }
    bool isMusicPaused() const { return musicState_ == MusicState::Paused; }
    void clear() { calls_.clear(); }

  private:
    enum class MusicState { Stopped, Playing, Paused };
    std::vector<Call> calls_;
    std::string music_;
    MusicState musicState_ = MusicState::Stopped;
    unsigned nextEffectId_ = 1;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace engine
