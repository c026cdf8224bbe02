/*
 * Remembers the first application constructed as the process-wide instance and forgets it when
 * that one is destroyed.
 */
#include "engine/platform/Application.h"

namespace engine {

Application* Application::instance_ = nullptr;

Application::Application() {
    if (!instance_) instance_ = this;
}

Application::~Application() {
    if (instance_ == this) instance_ = nullptr;
}

Application* Application::getInstance() { return instance_; }

}  // namespace engine
