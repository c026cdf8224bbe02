/*
 * Declares a menu item whose images come from files or sprite frames. It adds no state to
 * MenuItemSprite: the short create overloads forward to the four-argument one, and the frame
 * setters replace single images later.
 */
#pragma once

#include <string>

#include "engine/ui/MenuItemSprite.h"

namespace engine {

// A MenuItemSprite built from image files (an empty name: no such image).
class MenuItemImage : public MenuItemSprite {
  public:
    ENGINE_CREATE_FUNC(MenuItemImage);
    // Succeeds with no images at all, unlike initWithNormalSprite, so an item made this way shows
    // nothing until a setter fills a slot.
    bool init() override { return initWithCallback(nullptr); }
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 Callback callback = nullptr) {
        return create(normal, selected, "", std::move(callback));
    }
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled) {
        return create(normal, selected, disabled, nullptr);
    }
    const char* getClassName() const override { return "MenuItemImage"; }

    void setNormalSpriteFrame(class SpriteFrame* frame);
    void setSelectedSpriteFrame(class SpriteFrame* frame);
    void setDisabledSpriteFrame(class SpriteFrame* frame);
};

}  // namespace engine
