#include "engine/audio/SoundPlayer.h"

namespace engine {

namespace {

// What plays before the driver installs a player: nothing, but with the same
// answers a real player would give for state queries.
class SilentSoundPlayer : public SoundPlayer {
  public:
    void preloadBackgroundMusic(const std::string&) override {}
    void playBackgroundMusic(const std::string&, bool) override { playing_ = true; }
    void stopBackgroundMusic() override { playing_ = false; }
    void pauseBackgroundMusic() override { playing_ = false; }
    void resumeBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return playing_; }
    void preloadEffect(const std::string&) override {}
    // 0 is the id that means nothing plays.
    unsigned playEffect(const std::string&, bool) override { return 0; }
    void stopEffect(unsigned) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void unloadEffect(const std::string&) override {}
    void setBackgroundMusicVolume(float) override {}
    void setEffectsVolume(float) override {}

  private:
    bool playing_ = false;
};

SilentSoundPlayer& silent() {
    // Built on first use, so it is ready even for code that runs during static initialization.
    static SilentSoundPlayer player;
    return player;
}

// Not owned: whoever installs a player must install null or another one before destroying it.
SoundPlayer* g_instance = nullptr;

}  // namespace

SoundPlayer* SoundPlayer::getInstance() {
    return g_instance ? g_instance : &silent();
}

void SoundPlayer::setInstance(SoundPlayer* player) {
    g_instance = player;
}

}  // namespace engine
