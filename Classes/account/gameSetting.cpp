#include "account/gameSetting.h"

#include "engine/base/UserDefault.h"

bool gameSetting::musicFlagForGame() {
    engine::UserDefault& store = engine::UserDefault::shared();
    if (!store.hasKey(kMusicFlagKey)) {
        store.setIntegerForKey(kMusicFlagKey, 1);
        store.flush();
        return true;
    }
    return store.getIntegerForKey(kMusicFlagKey, 1) != 0;
}

void gameSetting::setMusicFlagForGame(bool on) {
    engine::UserDefault& store = engine::UserDefault::shared();
    store.setIntegerForKey(kMusicFlagKey, on ? 1 : 0);
    store.flush();
}
