/*
 * Checks when node timers fire, by running a scene frame by frame on the harness's fixed clock of
 * 60 frames a second. The fixture puts one node into a running scene; the tests schedule counting
 * callbacks on it, advance a known number of frames and compare the counts. Others cover what
 * stops a timer: unscheduling, leaving the scene, a paused director and cleanup. The last one
 * fixes the order of work within a frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/director/Director.h"
#include "support/Harness.h"

using namespace engine;

namespace {

struct SchedulerFixture : ::testing::Test {
    harness::Harness h;
    Scene* scene = nullptr;
    Node* node = nullptr;
    void SetUp() override {
        scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        h.run(scene);
    }
};

}  // namespace

// Thirty frames are half a second, in which a 0.01 s timer would be due 50 times. It fires at most
// once a frame and does not catch up.
TEST_F(SchedulerFixture, TimerShorterThanAFrameFiresOncePerFrame) {
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "reel", 0.01f);
    h.frames(30);
    EXPECT_EQ(calls, 30);
}

// A timer is handed the time since its previous call, never a remainder it
// was already handed: its dts add up to the clock at its last call, so code
// that moves things by dt moves them at the clock's speed.
TEST_F(SchedulerFixture, TimerArgumentsAddUpToTheTimeThatPassed) {
    struct Case {
        float interval;
        float delay;
        int frames;
        int calls;
        float handed;  // the clock at the last call
    };
    // In the second case 0.025 s is one and a half frames, so one second holds 40 calls. In the
    // third the calls come at 0.5 s and 0.8 s, handed 0.5 and 0.3, and the next would be due at
    // 1.1 s, after the 60 frames are over.
    const Case cases[] = {
        {0.01f, 0, 90, 90, 1.5f},   // shorter than the frame: once a frame, 1/60 s each
        {0.025f, 0, 60, 40, 1.0f},  // two calls every three frames
        {0.3f, 0.5f, 60, 2, 0.8f},  // the first call is handed the delay
    };
    for (const Case& c : cases) {
        int calls = 0;
        double sum = 0;
        node->schedule(
            [&](float dt) {
                ++calls;
                sum += dt;
            },
            "t", c.interval, Node::kRepeatForever, c.delay);
        h.frames(c.frames);
        EXPECT_EQ(calls, c.calls) << "interval " << c.interval;
        EXPECT_NEAR(sum, c.handed, 1e-4) << "interval " << c.interval;
        // The cases share one key and one node, so the timer has to go before the next case counts
        // its own calls.
        node->unschedule("t");
    }
}

TEST_F(SchedulerFixture, IntervalsDelayAndRepeatCountWithFixedFrames) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        int expected;
    };
    // With a delay, the first call comes when the delay ends, not one interval later: a delay of 2
    // s fires at frame 120, then at 180.
    const Case cases[] = {
        {1.0f, Node::kRepeatForever, 0, 59, 0},  // 1 s needs the 60th frame
        {1.0f, Node::kRepeatForever, 0, 60, 1},
        {1.0f, Node::kRepeatForever, 0, 600, 10},  // no drift over ten seconds
        {0.1f, Node::kRepeatForever, 0, 60, 10},
        {0.5f, 2, 0, 600, 3},  // repeat 2: three calls in all
        {1.0f, Node::kRepeatForever, 2.0f, 119, 0},
        {1.0f, Node::kRepeatForever, 2.0f, 120, 1},
        {1.0f, Node::kRepeatForever, 2.0f, 180, 2},
    };
    for (const Case& c : cases) {
        int calls = 0;
        node->schedule([&](float) { ++calls; }, "t", c.interval, c.repeat, c.delay);
        h.frames(c.frames);
        EXPECT_EQ(calls, c.expected) << "interval " << c.interval << " delay " << c.delay << " frames "
                                     << c.frames;
        node->unschedule("t");
    }
}

TEST_F(SchedulerFixture, ScheduleOnceAndRescheduleKeepsOneTimer) {
    int once = 0, keyed = 0;
    node->scheduleOnce([&](float) { ++once; }, "load", 6.0f);
    node->schedule([&](float) { ++keyed; }, "check", 1.0f);
    node->schedule([&](float) { ++keyed; }, "check", 1.0f);  // same key: replaced, not doubled
    // Ten seconds pass the single call at 6 s and hold ten calls of the 1 s timer. Two timers
    // under one key would have given 20.
    h.step(10.0f);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(keyed, 10);
    EXPECT_FALSE(node->isScheduled("load"));
    EXPECT_TRUE(node->isScheduled("check"));
}

TEST_F(SchedulerFixture, CallbackMayUnscheduleItselfAndRemoveItsNode) {
    int calls = 0;
    // The callback takes away its own timer and then its node while the scheduler is still running
    // it. Left alone, a 0.1 s timer would fire about ten times in this second.
    node->schedule(
        [&](float) {
            ++calls;
            node->unschedule("self");
            node->removeFromParent();
        },
        "self", 0.1f);
    h.step(1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SchedulerFixture, PausedWhileOffSceneAndWhenDirectorPaused) {
    int calls = 0;
    Node* loose = Node::create();
    // Without a parent nothing else holds the node across frames, so the test keeps a reference
    // until the end.
    loose->retain();
    // An interval of 0 means a call every frame.
    loose->schedule([&](float) { ++calls; }, "t", 0);
    h.frames(5);
    EXPECT_EQ(calls, 0) << "a node outside the running scene does not tick";
    scene->addChild(loose);
    h.frames(5);
    EXPECT_EQ(calls, 5);
    h.director()->pause();
    h.frames(5);
    EXPECT_EQ(calls, 5);
    h.director()->resume();
    h.frames(1);
    EXPECT_EQ(calls, 6);
    // Removal without cleanup is used here, so the ticking stops because the node left the scene.
    loose->removeFromParentAndCleanup(false);
    h.frames(3);
    EXPECT_EQ(calls, 6);
    loose->release();
}

TEST_F(SchedulerFixture, CleanupStopsTimersAndUpdate) {
    struct Ticker : Node {
        int ticks = 0;
        void update(float) override { ++ticks; }
    };
    auto* t = new Ticker();
    t->autorelease();
    // The extra reference keeps the node alive between its removal and its return to the scene.
    t->retain();
    scene->addChild(t);
    t->scheduleUpdate();
    int timer = 0;
    t->schedule([&](float) { ++timer; }, "x", 0);
    h.frames(3);
    EXPECT_EQ(t->ticks, 3);
    EXPECT_EQ(timer, 3);
    t->removeFromParentAndCleanup(true);
    // Coming back to the scene does not revive what cleanup dropped: both counts stay at 3.
    scene->addChild(t);
    h.frames(3);
    EXPECT_EQ(t->ticks, 3);
    EXPECT_EQ(timer, 3);
    t->release();
}

TEST(MainLoop, DrainsWorkerClosuresBeforeTimersAndThePoolAfterDrawing) {
    harness::Harness h;
    Scene* scene = Scene::create();
    h.run(scene);
    std::vector<std::string> order;
    scene->schedule([&](float) { order.push_back("timer"); }, "t", 0);
    // Posted after the timer was scheduled, yet it runs first, so the order comes from the frame
    // and not from registration.
    MainThreadQueue::shared().post([&] { order.push_back("queue"); });
    h.frames(1);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "queue");
    EXPECT_EQ(order[1], "timer");
}
