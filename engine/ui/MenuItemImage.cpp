/*
 * Makes sprites from file names or sprite frames and passes them to the image slots of
 * MenuItemSprite, which owns the layout and the choice of the visible one.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/2d/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    auto* item = new MenuItemImage();
    // An empty normal name leaves n null, and initWithNormalSprite then reports failure.
    Node* n = normal.empty() ? nullptr : Sprite::create(normal);
    Node* s = selected.empty() ? nullptr : Sprite::create(selected);
    Node* d = disabled.empty() ? nullptr : Sprite::create(disabled);
    return createAutoreleased(item, item->initWithNormalSprite(n, s, d, std::move(callback)));
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    // The setter removes the old sprite, resizes the item and refreshes which image is visible.
    setNormalImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    setDisabledImage(Sprite::createWithSpriteFrame(frame));
}

}  // namespace engine
