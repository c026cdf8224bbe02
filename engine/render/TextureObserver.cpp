/*
 * Forwards texture events to the one registered renderer, held as a plain unowned pointer; with
 * none set, textures change and die without any call.
 */
#include "engine/render/TextureObserver.h"

#include "engine/render/Renderer.h"

namespace engine {

namespace {
Renderer* current = nullptr;
}

void TextureObserver::setRenderer(Renderer* renderer) {
    current = renderer;
}

Renderer* TextureObserver::getRenderer() {
    return current;
}

void TextureObserver::notifyDestroyed(Texture2D* texture) {
    if (current) current->textureDestroyed(texture);
}

void TextureObserver::notifyChanged(Texture2D* texture) {
    if (current) current->textureChanged(texture);
}

}  // namespace engine
