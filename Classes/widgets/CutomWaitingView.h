#pragma once

#include "engine/2d/Layer.h"

namespace engine {
class Action;
class Sprite;
}  // namespace engine

// The view shown while a server request is in flight: the screen dimmed, a
// spinner turning, and every touch claimed so nothing beneath reacts. It is
// made with its spinner image loaded but shows nothing until
// addWaitingAction(); removeWaitingAction() takes it all down again and is
// harmless on a view that was never shown.
class CutomWaitingView : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(CutomWaitingView)
    bool init() override;
    const char* getClassName() const override { return "CutomWaitingView"; }

    void addWaitingAction();
    void removeWaitingAction();

    bool onTouchBegan(engine::Touch* touch) override;

    static constexpr int kViewTag = 3;
    static constexpr int kTouchPriority = -128;

  private:
    engine::Sprite* spinner = nullptr;
    engine::Action* spinnerAction = nullptr;
    engine::Size winSize;
};
