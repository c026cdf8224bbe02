/*
 * Keeps one process-wide pointer to the field being edited and forwards typed input to it; each
 * forwarding call returns false when no field is set, so the caller can treat the key differently.
 */
#include "engine/platform/desktop/TextInputRouter.h"

namespace engine {

namespace {
TextInputTarget* g_target = nullptr;
}

void TextInputRouter::setTarget(TextInputTarget* target) {
    g_target = target;
}

void TextInputRouter::clearTarget(TextInputTarget* target) {
    // A field that lost the keyboard to another may clear itself late without unregistering its
    // successor.
    if (g_target == target) g_target = nullptr;
}

TextInputTarget* TextInputRouter::getTarget() {
    return g_target;
}

bool TextInputRouter::insertText(const std::string& utf8) {
    if (!g_target) return false;
    g_target->insertText(utf8);
    return true;
}

bool TextInputRouter::deleteBackward() {
    if (!g_target) return false;
    g_target->deleteBackward();
    return true;
}

bool TextInputRouter::submit() {
    if (!g_target) return false;
    g_target->submitText();
    return true;
}

}  // namespace engine
