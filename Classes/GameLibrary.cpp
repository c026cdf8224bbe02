#include "GameEntry.h"

engine::Application* createGameApplication() { return nullptr; }
