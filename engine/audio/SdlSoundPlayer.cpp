/*
 * Plays music and effects through SDL2_mixer, loading each file at first use and keeping it for
 * later plays. The constructor must open the device for anything to sound: open_ records that, and
 * the calls that reach the mixer check it directly or through the loaders. music() and chunk()
 * turn a path into a cached handle, which the preload and play calls share. This class owns the
 * handles until unloadEffect() or the destructor frees them. paused_ separates music the game
 * paused from music that is not running.
 */
#include "engine/audio/SdlSoundPlayer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

std::string resolve(const std::string& path) {
    if (path.empty()) return path;
    std::string full = FileUtils::fullPathForFilename(path);
    // When the lookup finds nothing the given path is kept, so the loader still tries it and the
    // failure is logged there.
    return full.empty() ? path : full;
}

}  // namespace

SdlSoundPlayer::SdlSoundPlayer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning("sound: no audio subsystem (%s); playing silently", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    // Stereo at 44100 Hz with 1024-frame buffers, so each buffer holds about 23 ms of sound (1024
    // / 44100).
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarning("sound: cannot open the audio device (%s); playing silently", Mix_GetError());
        // The destructor does nothing while open_ is false, so the subsystem has to be handed back
        // here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // At most 16 effects sound at once; music plays outside these channels.
    Mix_AllocateChannels(16);
    open_ = true;
}

SdlSoundPlayer::~SdlSoundPlayer() {
    if (!open_) return;
    // Playback stops before the data is freed, and the data is freed before the mixer closes.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& m : musics_) Mix_FreeMusic(m.second);
    for (auto& c : chunks_) Mix_FreeChunk(c.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* SdlSoundPlayer::music(const std::string& path) {
    if (!open_ || path.empty()) return nullptr;
    std::string full = resolve(path);
    // The key is the resolved path, so two names for one file share a handle. A failed load is not
    // cached and is tried again on the next call.
    auto it = musics_.find(full);
    if (it != musics_.end()) return it->second;
    Mix_Music* m = Mix_LoadMUS(full.c_str());
    if (!m) {
        logWarning("sound: cannot load music %s (%s)", path.c_str(), Mix_GetError());
        return nullptr;
    }
    musics_[full] = m;
    return m;
}

Mix_Chunk* SdlSoundPlayer::chunk(const std::string& path) {
    if (!open_ || path.empty()) return nullptr;
    std::string full = resolve(path);
    auto it = chunks_.find(full);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(full.c_str());
    if (!c) {
        logWarning("sound: cannot load effect %s (%s)", path.c_str(), Mix_GetError());
        return nullptr;
    }
    // setEffectsVolume() reaches only chunks already loaded, so a new one takes the current volume
    // here: 0.5 gives 64 of 128.
    Mix_VolumeChunk(c, static_cast<int>(effectsVolume_ * MIX_MAX_VOLUME));
    chunks_[full] = c;
    return c;
}

void SdlSoundPlayer::preloadBackgroundMusic(const std::string& path) {
    music(path);
}

void SdlSoundPlayer::playBackgroundMusic(const std::string& path, bool loop) {
    Mix_Music* m = music(path);
    // If the new music cannot be loaded, the old music and its paused state stay as they were.
    if (!m) return;
    paused_ = false;
    // The mixer counts total plays for music, so 1 means once; for effects it counts extra
    // repeats, so there 0 means once. -1 repeats without end in both.
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0)
        logWarning("sound: cannot play %s (%s)", path.c_str(), Mix_GetError());
}

void SdlSoundPlayer::stopBackgroundMusic() {
    if (!open_) return;
    paused_ = false;
    Mix_HaltMusic();
}

void SdlSoundPlayer::pauseBackgroundMusic() {
    // The mixer also reports paused music as playing, so a second pause does no harm, and
    // isBackgroundMusicPlaying() has to ask about the pause separately.
    if (!open_ || !Mix_PlayingMusic()) return;
    Mix_PauseMusic();
    paused_ = true;
}

void SdlSoundPlayer::resumeBackgroundMusic() {
    if (!open_ || !paused_) return;
    Mix_ResumeMusic();
    paused_ = false;
}

bool SdlSoundPlayer::isBackgroundMusicPlaying() const {
    return open_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlSoundPlayer::preloadEffect(const std::string& path) {
    chunk(path);
}

unsigned SdlSoundPlayer::playEffect(const std::string& path, bool loop) {
    Mix_Chunk* c = chunk(path);
    if (!c) return 0;
    // Channel -1 picks a free channel. Ids are the channel plus one, so channel 0 becomes id 1 and
    // 0 stays free to mean that nothing plays.
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    // Every channel busy: the effect is dropped, as a phone's pool would.
    return channel < 0 ? 0 : static_cast<unsigned>(channel) + 1;
}

void SdlSoundPlayer::stopEffect(unsigned id) {
    // Id 0 must be refused: it would turn into channel -1, which halts every channel.
    if (open_ && id > 0) Mix_HaltChannel(static_cast<int>(id) - 1);
}

void SdlSoundPlayer::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void SdlSoundPlayer::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void SdlSoundPlayer::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void SdlSoundPlayer::unloadEffect(const std::string& path) {
    if (!open_) return;
    // Resolves the path as chunk() does, so that the key matches.
    auto it = chunks_.find(resolve(path));
    if (it == chunks_.end()) return;
    // A chunk still sounding on a channel must not be freed under it.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
        // Asking for -1 channels changes nothing and returns the current count, which bounds this
        // loop.
        if (Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlSoundPlayer::setBackgroundMusicVolume(float volume) {
    if (open_) Mix_VolumeMusic(static_cast<int>(SDL_clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void SdlSoundPlayer::setEffectsVolume(float volume) {
    // Kept even without a device; chunks_ is then empty and the loop has nothing to do.
    effectsVolume_ = SDL_clamp(volume, 0.0f, 1.0f);
    for (auto& c : chunks_) Mix_VolumeChunk(c.second, static_cast<int>(effectsVolume_ * MIX_MAX_VOLUME));
}

}  // namespace engine
