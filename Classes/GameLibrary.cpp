#include "GameEntry.h"
#include "app/AppDelegate.h"

// The caller (the program's main or the phone's native initialisation) owns
// the object; it lives as long as the process.
engine::Application* createGameApplication() {
    return new AppDelegate();
}
