// The request helper on the headless director: the waiting view rule and the
// switch to the login scene, with completions delivered by the frame loop.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "account/ServerRequest.h"
#include "app/SceneControl.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "support/Harness.h"
#include "support/Patience.h"
#include "support/ScriptedServer.h"
#include "widgets/CutomWaitingView.h"

using testsupport::ScriptedServer;

namespace {

// Sends requests as the test's sender and is also the parent of the waiting view. The handlers
// capture the layer itself and count into it, so it has to be alive when a completion runs.
class SenderLayer : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(SenderLayer)
    engine::RefPtr<CutomWaitingView> waiting;
    int replies = 0;
    int failures = 0;

    void sendTo(const std::string& path) {
        ServerRequest::Options options;
        options.path = path;
        options.tag = "Test";
        options.waitingParent = this;
        // Passed by address: the request fills this slot when it puts up a view and empties it at
        // completion, and the tests read both states through `waiting`.
        options.waitingView = &waiting;
        ServerRequest::Handlers handlers;
        handlers.onReply = [this](const ServerRequest::Reply&) { ++replies; };
        handlers.onFailure = [this](const engine::HttpResponse&) { ++failures; };
        ServerRequest::send(this, options, handlers);
    }
};

class RequestSceneTest : public ::testing::Test {
  protected:
    // The base URL has to be stored before the first send, and the layer has to be in the running
    // scene before the test body starts.
    void SetUp() override {
        engine::UserDefault::shared().setStringForKey(ServerRequest::kServerBaseURLKey, scripted_.url());
        scene_ = engine::Scene::create();
        layer_ = SenderLayer::create();
        scene_->addChild(layer_);
        harness_.run(scene_);
    }
    // The client goes first, then one frame runs while the harness, the layer and the scripted
    // server still exist; as members they are destroyed only after TearDown.
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        harness_.frames(1);
    }
    // Frames until the network is quiet (bounded).
    bool settle() {
        // False means that work was still in flight when the bound ran out, so the tests assert on
        // it before they read the counters.
        return harness_.framesUntil([] { return engine::BackgroundWork::inFlight() == 0; },
                                    testsupport::kPatience.count());
    }
    ScriptedServer scripted_;
    harness::Harness harness_;
    // Does not own the scene. After the switch it serves only for comparing addresses and is not
    // followed.
    engine::Scene* scene_ = nullptr;
    // Kept by the test too: the switch to the login scene drops the old scene.
    engine::RefPtr<SenderLayer> layer_;
};

TEST_F(RequestSceneTest, TheWaitingViewRunsUntilTheCompletionAndIsThenForgotten) {
    auto reply = ScriptedServer::reply(200, "{\"result\":\"2\"}");
    scripted_.on("/kestrel/SlotMachine/a.php", reply);
    layer_->sendTo("/kestrel/SlotMachine/a.php");
    ASSERT_TRUE(layer_->waiting);
    // Only good until the completion takes the view down, which is why the checks on it come
    // before settle().
    CutomWaitingView* first = layer_->waiting.get();
    EXPECT_EQ(layer_.get(), first->getParent());
    EXPECT_EQ(20, first->getZOrder());
    EXPECT_EQ(CutomWaitingView::kViewTag, first->getTag());
    ASSERT_TRUE(settle());
    EXPECT_EQ(1, layer_->replies);
    EXPECT_FALSE(layer_->waiting);
    // The empty slot alone would not show that the view has also left the layer; the child count
    // does.
    EXPECT_EQ(0u, layer_->getChildrenCount());

    // A failed transfer takes it down too; each request makes a fresh one.
    layer_->sendTo("/kestrel/SlotMachine/missing.php");
    // Nothing is scripted for missing.php, so this request ends in onFailure and `replies` stays
    // at 1.
    ASSERT_TRUE(layer_->waiting);
    ASSERT_TRUE(settle());
    EXPECT_EQ(1, layer_->failures);
    EXPECT_FALSE(layer_->waiting);
    EXPECT_EQ(0u, layer_->getChildrenCount());
}

TEST_F(RequestSceneTest, ResultOneSwitchesToTheLoginScene) {
    // Held in a local so that the control lives through the reply and the scene switch it causes.
    engine::RefPtr<SceneControl> control = engine::RefPtr<SceneControl>::adopt(new SceneControl());
    ASSERT_TRUE(control->init());
    scripted_.on("/kestrel/SlotMachine/a.php", ScriptedServer::reply(200, "{\"result\":\"1\"}"));
    layer_->sendTo("/kestrel/SlotMachine/a.php");
    ASSERT_TRUE(settle());
    // settle() stops as soon as no work is in flight; the new scene gets two more frames to become
    // the running one.
    harness_.frames(2);
    // Result "1" is taken as an expired session, so it never gets to onReply.
    EXPECT_EQ(0, layer_->replies);
    engine::Scene* running = harness_.director()->getRunningScene();
    ASSERT_NE(nullptr, running);
    EXPECT_NE(scene_, running);
    ASSERT_FALSE(running->getChildren().empty());
    EXPECT_STREQ("LoginScene", running->getChildren()[0]->getClassName());
}

}  // namespace
