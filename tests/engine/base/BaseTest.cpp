/*
 * Tests three base services: message boxes, handing work from a thread to the main thread, and
 * reusing an action. The harness captures the boxes and steps the frames, and posted work runs
 * only when a frame is stepped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/MoveBy.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/MessageBox.h"
#include "engine/base/Plist.h"
#include "support/Harness.h"

using namespace engine;

TEST(Base, AssertBoxNamesFileFunctionAndLineUnderItsTitle) {
    harness::Harness h;
    engine::messageBox("Network error", "Failed");
    // Must stay directly above the assert, since the expected line number is this one plus 1.
    const int line = __LINE__ + 1;
    ENGINE_ASSERT_BOX();
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages()[0].message, "Network error");
    EXPECT_EQ(h.messages()[0].title, "Failed");
    EXPECT_EQ(h.messages()[1].title, "Assert error");
    // TestBody is the method that the TEST macro generates around this code.
    EXPECT_EQ(h.messages()[1].message,
              std::string(__FILE__) + " function:TestBody line:" + std::to_string(line));
}

TEST(Base, WorkerThreadsReachNodesOnlyThroughTheMainThreadQueue) {
    harness::Harness h;
    Scene* scene = Scene::create();
    h.run(scene);
    std::atomic<bool> parsed{false};
    int onMain = 0;
    std::thread worker([&] {
        // The thread-safe reader hands its result over; the node is touched on the main thread.
        const char xml[] = "<plist version=\"1.0\"><integer>7</integer></plist>";
        // Subtracts 1 to leave out the terminating zero of the literal.
        RefPtr<Ref> value = Plist::parse(xml, sizeof xml - 1);
        parsed = static_cast<bool>(value);
        // value is copied into the task, which keeps the parsed object alive after the worker
        // ends. onMain needs no atomic because only the main thread touches it.
        MainThreadQueue::shared().post([&, value] {
            scene->setTag(7);
            ++onMain;
        });
    });
    worker.join();
    EXPECT_TRUE(parsed);
    EXPECT_EQ(onMain, 0) << "nothing runs before the next frame";
    h.frames(1);
    EXPECT_EQ(onMain, 1);
    EXPECT_EQ(scene->getTag(), 7);
}

TEST(Base, AStoppedActionRunsAgainOnAnotherNode) {
    harness::Harness h;
    Scene* scene = Scene::create();
    Sprite* a = Sprite::create();
    Sprite* b = Sprite::create();
    scene->addChild(a);
    scene->addChild(b);
    h.run(scene);
    // The RefPtr keeps the action alive between being stopped on a and started on b.
    RefPtr<MoveBy> move = MoveBy::create(1.0f, Point(60, 0));
    a->runAction(move.get());
    h.step(0.5f);
    a->stopAction(move.get());
    EXPECT_EQ(move->getTarget(), nullptr);
    b->runAction(move.get());
    // The move starts afresh on b and covers all 60, while a stays at 30 where it was stopped.
    h.step(1.0f);
    EXPECT_FLOAT_EQ(a->getPositionX(), 30);
    EXPECT_FLOAT_EQ(b->getPositionX(), 60);
}
