#include "engine/ui/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem();
    return createAutoreleased(item, item->initWithCallback(std::move(callback)));
}

bool MenuItem::initWithCallback(Callback callback) {
    anchorPoint_ = Point(0.5f, 0.5f);
    cascadeOpacity_ = true;
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item (or its whole panel); keep it alive until the call returns.
    retain();
    Callback cb = callback_;
    cb(this);
    release();
}

}  // namespace engine
