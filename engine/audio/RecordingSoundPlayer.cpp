/*
 * Appends a record of each playback call to a list instead of making sound, and tracks the music
 * through stopped, playing and paused. A call is recorded even when it changes no state, so the
 * list shows what was asked for and the state shows its effect. Volume changes are kept as values
 * but not recorded.
 */
#include "engine/audio/RecordingSoundPlayer.h"

namespace engine {

void RecordingSoundPlayer::preloadBackgroundMusic(const std::string& path) {
    calls_.push_back({Op::PreloadMusic, path, false});
}

void RecordingSoundPlayer::playBackgroundMusic(const std::string& path, bool loop) {
    calls_.push_back({Op::PlayMusic, path, loop});
    music_ = path;
    musicState_ = MusicState::Playing;
}

void RecordingSoundPlayer::stopBackgroundMusic() {
    // Records the last music started, or an empty path if there was none. The path is kept after
    // stopping, so later calls still name it.
    calls_.push_back({Op::StopMusic, music_, false});
    musicState_ = MusicState::Stopped;
}

void RecordingSoundPlayer::pauseBackgroundMusic() {
    calls_.push_back({Op::PauseMusic, music_, false});
    // Pausing stopped music leaves it stopped, so a later resume cannot start it.
    if (musicState_ == MusicState::Playing) musicState_ = MusicState::Paused;
}

void RecordingSoundPlayer::resumeBackgroundMusic() {
    calls_.push_back({Op::ResumeMusic, music_, false});
    if (musicState_ == MusicState::Paused) musicState_ = MusicState::Playing;
}

void RecordingSoundPlayer::preloadEffect(const std::string& path) {
    calls_.push_back({Op::PreloadEffect, path, false});
}

unsigned RecordingSoundPlayer::playEffect(const std::string& path, bool loop) {
    calls_.push_back({Op::PlayEffect, path, loop});
    // Ids count up from 1 and are not reused, even for the same file.
    return nextEffectId_++;
}

// The id is not recorded, so the list tells that an effect was stopped but not which.
void RecordingSoundPlayer::stopEffect(unsigned) {
    calls_.push_back({Op::StopEffect, {}, false});
}
void RecordingSoundPlayer::pauseAllEffects() {
    calls_.push_back({Op::PauseEffects, {}, false});
}
void RecordingSoundPlayer::resumeAllEffects() {
    calls_.push_back({Op::ResumeEffects, {}, false});
}
void RecordingSoundPlayer::stopAllEffects() {
    calls_.push_back({Op::StopEffects, {}, false});
}

void RecordingSoundPlayer::unloadEffect(const std::string& path) {
    calls_.push_back({Op::UnloadEffect, path, false});
}

std::vector<std::string> RecordingSoundPlayer::playedFiles() const {
    std::vector<std::string> out;
    for (const Call& c : calls_) {
        // Preloads are left out, and a file played twice appears twice.
        if (c.op == Op::PlayMusic || c.op == Op::PlayEffect) out.push_back(c.path);
    }
    return out;
}

}  // namespace engine
