#pragma once

#include <map>
#include <string>

#include "engine/audio/SoundPlayer.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

// The sound player over SDL2_mixer (Ogg Vorbis and WAV). Opening the audio
// device can fail (no sound card, a container without a server): the player
// then logs once and stays silent but keeps its state, so the game behaves the
// same with and without sound. Headless runs set SDL_AUDIODRIVER=dummy, which
// SDL honours without a device.
class SdlSoundPlayer : public SoundPlayer {
  public:
    SdlSoundPlayer();
    ~SdlSoundPlayer() override;

    bool hasAudioDevice() const { return open_; }

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop = true) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& path) override;

    void setBackgroundMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

  private:
    _Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);

    bool open_ = false;
    bool paused_ = false;
    std::map<std::string, _Mix_Music*> musics_;
    std::map<std::string, Mix_Chunk*> chunks_;
    float effectsVolume_ = 1.0f;
};

}  // namespace engine
