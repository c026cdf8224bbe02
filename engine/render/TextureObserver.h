#pragma once

namespace engine {

class Renderer;
class Texture2D;

// The hook through which a dying texture tells the renderer that holds its GPU
// copy. The director installs its current renderer here; a back end that
// caches textures elsewhere may install itself instead. Main thread only.
class TextureObserver {
  public:
    static void setRenderer(Renderer* renderer);
    static Renderer* getRenderer();
    static void notifyDestroyed(Texture2D* texture);
    static void notifyChanged(Texture2D* texture);
};

}  // namespace engine
