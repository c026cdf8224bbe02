#pragma once

#include "engine/ui/MenuItem.h"

namespace engine {

// An item drawn with up to three nodes: normal, selected (while pressed) and
// disabled. A missing selected or disabled image falls back to the normal one.
class MenuItemSprite : public MenuItem {
  public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  Callback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback);
    const char* getClassName() const override { return "MenuItemSprite"; }

    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  protected:
    void replaceImage(Node*& slot, Node* image, int tag);
    void updateImagesVisibility();
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

}  // namespace engine
