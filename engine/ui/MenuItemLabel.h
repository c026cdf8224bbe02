#pragma once

#include "engine/ui/MenuItem.h"

namespace engine {

// An item showing a label (or any node): grows by a fifth while pressed and
// turns grey when disabled.
class MenuItemLabel : public MenuItem {
  public:
    static MenuItemLabel* create(Node* label, Callback callback = nullptr);
    bool initWithLabel(Node* label, Callback callback);
    const char* getClassName() const override { return "MenuItemLabel"; }

    Node* getLabel() const { return label_; }
    void setLabel(Node* label);
    const Color3B& getDisabledColor() const { return disabledColor_; }
    void setDisabledColor(const Color3B& c) { disabledColor_ = c; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  private:
    Node* label_ = nullptr;
    Color3B disabledColor_{126, 126, 126};
    Color3B enabledColor_;
    float originalScale_ = 1.0f;
};

}  // namespace engine
