#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// Hears the on-screen keyboard come and go (forms lift themselves above it).
// `keyboardRect` is where the keyboard covers the design area.
class KeyboardDelegate {
  public:
    virtual ~KeyboardDelegate();
    virtual void keyboardWillShow(const Rect& keyboardRect) { (void)keyboardRect; }
    virtual void keyboardDidShow(const Rect& keyboardRect) { (void)keyboardRect; }
    virtual void keyboardWillHide(const Rect& keyboardRect) { (void)keyboardRect; }
    virtual void keyboardDidHide(const Rect& keyboardRect) { (void)keyboardRect; }
};

}  // namespace engine
