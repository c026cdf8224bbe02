/*
 * Reads and writes two sound switches as integers in the shared settings store, flushing after
 * each write so that a change does not wait for a later flush.
 */
#include "account/gameSetting.h"

#include "engine/base/UserDefault.h"

namespace {

bool readSwitch(const char* key) {
    engine::UserDefault& store = engine::UserDefault::shared();
    // A missing key is told apart from a stored 0 here, since only the former may be turned into
    // 1.
    if (!store.hasKey(key)) {
        store.setIntegerForKey(key, 1);
        store.flush();
        return true;
    }
    return store.getIntegerForKey(key, 1) != 0;
}

void writeSwitch(const char* key, bool on) {
    engine::UserDefault& store = engine::UserDefault::shared();
    store.setIntegerForKey(key, on ? 1 : 0);
    store.flush();
}

}  // namespace

bool gameSetting::musicFlagForGame() {
    return readSwitch(kMusicFlagKey);
}

void gameSetting::setMusicFlagForGame(bool on) {
    writeSwitch(kMusicFlagKey, on);
}

bool gameSetting::effectFlagForGame() {
    return readSwitch(kEffectFlagKey);
}

void gameSetting::setEffectFlagForGame(bool on) {
    writeSwitch(kEffectFlagKey, on);
}
