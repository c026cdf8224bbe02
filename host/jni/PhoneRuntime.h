#pragma once

#include <memory>
#include <string>

namespace engine {
class Application;
class GlesRenderer;
class SurfaceRenderer;
class TextRasterizer;
}  // namespace engine

namespace host {

// The game as the phone's host runs it: what each native entry point of the
// renderer class does (see JniEntry for the Java names). Main (GL) thread only.
//
// - setDirectories: the writable folder and the packaged content, before the
//   first init (a host knows its private folder; without a call the writable
//   folder stays the fixed phone folder).
// - init(width, height): the first call sets the frame size, launches the
//   game and picks the drawing back end: the host's own GL context when one
//   is current (drawing into its framebuffer 0, show-all letter-box), else
//   the off-screen surface at the design size times the content scale (a
//   JVM without a screen: tests, tools), whose pixel size becomes the frame
//   size. Later calls are a new context: the rebuild handler makes shaders
//   and buffers again, and textures upload anew on their next use.
// - render(seconds): one frame of that length, clamped to [0, 0.25] (a NaN
//   or negative length is 0); nothing while the context is lost.
// - touches in frame pixels, origin top left, as the host reports them;
//   backKey, insertText (a "\n" ends editing, as the keyboard's return key),
//   deleteBackward; pause and resume are the application going to the
//   background and coming back.
// - contextLost: the host's context is gone (or, off screen, the surface's
//   is destroyed): nothing draws until the next init rebuilds it.
// - screenshot(path): the running scene drawn now, as a PNG.
// - For automation on a device or in a JVM: nodeCenter(path) finds a shown
//   node by the scripts' node path (app/README.md) and gives the middle of
//   its box in frame pixels, origin top left, the way touches arrive;
//   dumpScene() is the scripts' JSON dump of the running scene.
class PhoneRuntime {
  public:
    static void setDirectories(const std::string& writable, const std::string& content);
    static void init(int width, int height);
    static void render(float seconds);
    static void touchBegan(int id, float x, float y);
    static void touchMoved(int id, float x, float y);
    static void touchEnded(int id, float x, float y);
    static void touchCancelled(int id, float x, float y);
    static void backKey();
    static void insertText(const std::string& text);
    static void deleteBackward();
    static void pause();
    static void resume();
    static void contextLost();
    static bool screenshot(const std::string& path);
    // False when the path is malformed or no shown node matches.
    static bool nodeCenter(const std::string& path, float& x, float& y);
    static std::string dumpScene();

    // Whether frames draw now (started and the context is there).
    static bool drawing();

  private:
    static void pickRenderer(int width, int height);
    static void rebuild();
};

}  // namespace host
