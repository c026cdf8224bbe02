#pragma once

namespace engine {
class Application;
}

// The game's application object, created by the program's main before the
// driver starts. Null while the game has no application delegate yet, in which
// case the driver runs an empty scene.
engine::Application* createGameApplication();
