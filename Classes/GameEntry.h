#pragma once

namespace engine {
class Application;
}

// The game's application object, created by the program's main (or the
// phone's native start) before the driver runs; never null.
engine::Application* createGameApplication();
