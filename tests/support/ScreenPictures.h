#pragma once
// Pictures of an end-to-end run, drawn for real when GL ES is available, so the
// run leaves screenshots to look at. Only the frame of a picture is drawn: the
// others run at the speed of the game's logic (a sanitizer build drawing every
// frame would outlast the tests' waits).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/2d/Scene.h"
#include "engine/director/Director.h"
#include "engine/render/SurfaceRenderer.h"
#include "engine/render/TextRasterizer.h"
#include "support/Harness.h"

class ScreenPictures {
  public:
    // `folder` is made under the build tree; `text` (may be null) draws the labels.
    ScreenPictures(harness::Harness& h, std::string folder, engine::TextRasterizer* text = nullptr)
        : h_(h), folder_(std::string(SLOT_BINARY_DIR) + "/" + std::move(folder)) {
        surface_ = engine::SurfaceRenderer::create(480, 320, 2.0f);
        if (!surface_) return;
        engine::Director* d = engine::Director::getInstance();
        d->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::ShowAll);
        d->setContentScaleFactor(2.0f);
        d->setFrameSize(960, 640);
        if (text) {
            engine::TextRasterizer::install(text);
            ownsText_ = true;
        }
    }

    // Runs before the fixture's own tear-down, while the director still has the scene.
    ~ScreenPictures() {
        if (!surface_) return;
        h_.run(engine::Scene::create());
        engine::Director::getInstance()->setRenderer(nullptr);
        if (ownsText_) engine::TextRasterizer::install(nullptr);
    }

    void shot(const std::string& name) {
        if (!surface_) return;
        engine::Director::getInstance()->setRenderer(surface_.get());
        h_.frames(1);
        engine::Director::getInstance()->setRenderer(nullptr);
        std::filesystem::create_directories(folder_);
        EXPECT_TRUE(surface_->writePng(folder_ + "/" + name + ".png"));
    }

  private:
    harness::Harness& h_;
    std::string folder_;
    std::unique_ptr<engine::SurfaceRenderer> surface_;
    bool ownsText_ = false;
};
