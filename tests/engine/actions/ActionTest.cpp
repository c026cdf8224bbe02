/*
 * Tests how actions change nodes over time, when they end, and what they keep alive. The fixture
 * puts one sprite in a running scene; tests attach actions to it and move the clock with
 * h.frames() for single frames or h.step() for seconds, at 60 frames per second. Position,
 * opacity, visibility and image name are then compared with values worked out by hand. Each frame
 * also drains the autorelease pool, so objects needed across frames must have an owner such as a
 * RefPtr, a parent or a running action.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Animation.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Blink.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseExponentialInOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// The raw pointers stay valid because the harness runs the scene and the scene owns its child
// sprite.
struct ActionFixture : ::testing::Test {
    harness::Harness h;
    Scene* scene = nullptr;
    Sprite* sprite = nullptr;
    void SetUp() override {
        scene = Scene::create();
        sprite = Sprite::create();
        scene->addChild(sprite, 0, 1);
        h.run(scene);
    }
    // Frames until the sprite has no running actions (bounded).
    int framesUntilIdle() {
        // Counts a frame before checking, so the result is the number of frames the action needed.
        // The bound turns an action that never ends into -1 instead of a hang.
        for (int i = 1; i <= 100000; ++i) {
            h.frames(1);
            if (sprite->numberOfRunningActions() == 0) return i;
        }
        return -1;
    }
};

}  // namespace

TEST_F(ActionFixture, DurationsInFixedFrames) {
    // Built lazily: the pool drained by each frame would free actions made up front.
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        int frames;
    };
    // Expected frames are seconds times 60. A sequence adds its parts, (0.8 + 0.8) * 60 = 96 with
    // the callback costing nothing; a spawn takes its longest part, 0.8 * 60 = 48; a repeat
    // multiplies, 3 * 15 = 45; easing bends the curve but keeps the length.
    const Case cases[] = {
        {"moveBy 1s", [] { return MoveBy::create(1.0f, Point(10, 0)); }, 60},
        {"delay 0.5s", [] { return DelayTime::create(0.5f); }, 30},
        {"sequence 0.8+0.8+instant",
         [] {
             return Sequence::create(MoveBy::create(0.8f, Point(1, 1)), FadeTo::create(0.8f, 0),
                                     CallFunc::create([] {}), nullptr);
         },
         96},
        {"spawn max(0.8, 0.5)",
         [] { return Spawn::create(MoveBy::create(0.8f, Point(0, -8)), FadeTo::create(0.5f, 255), nullptr); },
         48},
        {"repeat 3 x 0.25s", [] { return Repeat::create(DelayTime::create(0.25f), 3); }, 45},
        {"eased rotate 8s", [] { return EaseExponentialInOut::create(RotateTo::create(8.0f, 100)); }, 480},
    };
    for (const Case& c : cases) {
        // Each case runs until the sprite is idle, so the next one starts with no other action on
        // it.
        sprite->runAction(c.make());
        EXPECT_EQ(framesUntilIdle(), c.frames) << c.name;
    }
}

TEST_F(ActionFixture, EndValuesAreExact) {
    sprite->setPosition(100, 100);
    sprite->setOpacity(0);
    sprite->runAction(Spawn::create(MoveBy::create(0.8f, Point(0, -8)), FadeTo::create(0.8f, 255),
                                    ScaleBy::create(0.8f, 2.0f), RotateBy::create(0.8f, 90), nullptr));
    // Half of the 0.8 s: y has gone from 100 to 96, half of the -8 move.
    h.step(0.4f);
    EXPECT_NEAR(sprite->getPositionY(), 96.0f, 0.01f);
    h.step(0.4f);
    // Position and opacity are compared exactly, so the last update must land on the end value
    // without rounding drift from earlier frames.
    EXPECT_EQ(sprite->getPosition(), Point(100, 92));
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_FLOAT_EQ(sprite->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 90.0f);

    sprite->runAction(Sequence::create(MoveTo::create(0.5f, Point(3, 4)), ScaleTo::create(0.5f, 0.5f),
                                       FadeOut::create(0.1f), nullptr));
    // 0.5 + 0.5 + 0.1 = 1.1 s, just the length of the sequence.
    h.step(1.1f);
    EXPECT_EQ(sprite->getPosition(), Point(3, 4));
    EXPECT_FLOAT_EQ(sprite->getScale(), 0.5f);
    EXPECT_EQ(sprite->getOpacity(), 0);
    sprite->runAction(FadeIn::create(0.2f));
    h.step(0.2f);
    EXPECT_EQ(sprite->getOpacity(), 255);
}

TEST_F(ActionFixture, RotateToTurnsTheWholeWayRound) {
    // Eight full turns plus 45 degrees. The angle must not be reduced modulo 360, or the sprite
    // would turn only 45.
    sprite->runAction(EaseExponentialInOut::create(RotateTo::create(8.0f, 2880 + 45)));
    h.step(4.0f);
    EXPECT_NEAR(sprite->getRotation(), (2880 + 45) / 2.0f, 1.0f) << "ease in-out is half way at half time";
    h.step(4.0f);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 2925.0f);
}

TEST_F(ActionFixture, BlinkCountsAndRestoresVisibility) {
    // Waits 1 s, then blinks once per second four times (the payline display's pattern).
    int hides = 0;
    bool last = true;
    // 1 s of delay and 4 s of blinking make 300 frames, the length of the loop below.
    sprite->runAction(Sequence::create(DelayTime::create(1.0f), Blink::create(4.0f, 4), nullptr));
    for (int i = 0; i < 300; ++i) {
        h.frames(1);
        // Counts only changes from visible to hidden, so a blink that stays hidden for many frames
        // counts once.
        if (last && !sprite->isVisible()) ++hides;
        // The first 59 frames lie inside the delay, where the blink must not have touched
        // visibility yet.
        if (i < 59) {
            EXPECT_TRUE(sprite->isVisible()) << "frame " << i;
        }
        last = sprite->isVisible();
    }
    EXPECT_EQ(hides, 4);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);

    sprite->setVisible(false);
    // Starts from a hidden node to show that the blink puts back the state it found, not simply
    // visible.
    sprite->runAction(Blink::create(1.0f, 3));
    h.step(1.0f);
    EXPECT_FALSE(sprite->isVisible()) << "a hidden node stays hidden after blinking";
}

TEST_F(ActionFixture, RepeatForeverCarriesLeftoverTime) {
    sprite->setPosition(0, 0);
    sprite->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, Point(10, 0)), MoveBy::create(0.5f, Point(-10, 0)), nullptr)));
    // Ten full 1 s cycles bring x back to 0, and the remaining 0.25 s is half of the first 0.5 s
    // move, hence x = 5. Time lost at each cycle's end would add up and show here.
    h.step(10.25f);
    EXPECT_NEAR(sprite->getPositionX(), 5.0f, 0.01f);
    EXPECT_EQ(sprite->numberOfRunningActions(), 1u);
}

TEST_F(ActionFixture, CallbacksFireOnceInOrder) {
    std::vector<std::string> order;
    Node* seen = nullptr;
    // The callbacks capture locals by reference, which works because the sequence finishes within
    // this test.
    sprite->runAction(Sequence::create(CallFunc::create([&] { order.push_back("a"); }),
                                       DelayTime::create(0.1f), CallFuncN::create([&](Node* n) {
                                           seen = n;
                                           order.push_back("b");
                                       }),
                                       Hide::create(), nullptr));
    // Steps well past the 0.1 s delay, so a callback that fired again would make the list longer
    // than two.
    h.step(1.0f);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "a");
    EXPECT_EQ(order[1], "b");
    EXPECT_EQ(seen, sprite);
    EXPECT_FALSE(sprite->isVisible());
    sprite->runAction(Show::create());
    // Even an instant action takes effect on a frame, not inside runAction.
    h.frames(1);
    EXPECT_TRUE(sprite->isVisible());
}

TEST_F(ActionFixture, StopOneStopAllAndStoppingFromInsideACallback) {
    auto* move = MoveBy::create(1.0f, Point(60, 0));
    move->setTag(7);
    sprite->runAction(move);
    sprite->runAction(FadeTo::create(1.0f, 0));
    h.step(0.5f);
    // Only the tagged move is stopped; the fade started beside it keeps running.
    sprite->stopActionByTag(7);
    EXPECT_EQ(sprite->numberOfRunningActions(), 1u);
    float x = sprite->getPositionX();
    h.step(0.5f);
    EXPECT_EQ(sprite->getPositionX(), x) << "a stopped action leaves the node where it was";

    int after = 0;
    // The callback stops every action on the sprite, including the sequence that is calling it, so
    // the manager must cope with the running action being removed in mid-update.
    sprite->runAction(Sequence::create(CallFunc::create([&] { sprite->stopAllActions(); }),
                                       CallFunc::create([&] { ++after; }), nullptr));
    // A 5 s delay cannot end by itself in two frames, so a count of 0 shows that the callback
    // stopped it.
    sprite->runAction(DelayTime::create(5));
    h.frames(2);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

// A callback may hold the last reference to another node that runs actions:
// stopping it frees that node, whose own actions go while the manager is
// still dropping the first node's, and every other node keeps its actions.
TEST_F(ActionFixture, StoppingACallbackThatOwnsANodeKeepsEveryOtherNodesActions) {
    // This node is never added to a scene, so only references keep it alive.
    RefPtr<Node> owned(Node::create());
    owned->runAction(DelayTime::create(10));
    Sprite* other = Sprite::create();
    scene->addChild(other);
    other->runAction(MoveBy::create(1.0f, Point(60, 0)));
    // The lambda captures the RefPtr by value, so the sequence holds its own reference to the
    // node.
    sprite->runAction(Sequence::create(DelayTime::create(10), CallFunc::create([owned] {}), nullptr));
    owned = nullptr;
    // The pool lets go of its references here, leaving the callback as the last owner. Otherwise
    // stopping the sequence would not free the node.
    h.frames(1);
    const long before = Ref::liveObjectCount();
    sprite->stopAllActions();
    // Less than before - 2 means at least three objects were freed, more than the node and one
    // action alone.
    EXPECT_LT(Ref::liveObjectCount(), before - 2) << "the owned node and the actions are gone";
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    EXPECT_EQ(other->numberOfRunningActions(), 1u);
    h.step(1.0f);
    EXPECT_EQ(other->getPositionX(), 60.0f);
    EXPECT_EQ(other->numberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, RemoveSelfAtTheEndOfASequenceFreesTheNode) {
    // Taken before spark exists, so the count must return to exactly this value once the sprite
    // and its actions are freed.
    const long before = Ref::liveObjectCount();
    Sprite* spark = Sprite::create();
    scene->addChild(spark);
    spark->runAction(Sequence::create(FadeOut::create(0.2f), RemoveSelf::create(), nullptr));
    // Covers the 0.2 s fade and the removal, with frames to spare for draining the pool.
    h.step(0.5f);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(Ref::liveObjectCount(), before) << "the sprite and its actions are gone";
}

TEST_F(ActionFixture, ActionsWaitWhileTheNodeIsOffScene) {
    Sprite* loose = Sprite::create();
    // No parent owns the sprite yet, so without this reference the first frame's pool drain would
    // free it. The release at the end balances it.
    loose->retain();
    loose->runAction(MoveBy::create(1.0f, Point(60, 0)));
    h.step(1.0f);
    // Time off scene is not saved up: the move begins only after addChild and then needs its full
    // second.
    EXPECT_EQ(loose->getPositionX(), 0.0f);
    scene->addChild(loose);
    h.step(1.0f);
    EXPECT_EQ(loose->getPositionX(), 60.0f);
    loose->release();
}

TEST_F(ActionFixture, AnimateShowsEachFrameForItsDelayAndCanRestore) {
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    RefPtr<Texture2D> sheet = Texture2D::createWithPixels(4, 4, px);
    RefPtr<Animation> anim = Animation::create();  // reused after frames drain the pool
    for (int i = 0; i < 4; ++i) {
        // Each frame is a 1 x 1 cut at x = i from the 4 x 4 texture. The name set next is what the
        // sprite reports while showing it.
        SpriteFrame* f = SpriteFrame::createWithTexture(sheet.get(), Rect(static_cast<float>(i), 0, 1, 1));
        f->setName("load0" + std::to_string(i + 1) + ".png");
        anim->addSpriteFrame(f);
    }
    anim->setDelayPerUnit(0.1f);
    sprite->setImageName("start.png");
    sprite->runAction(Animate::create(anim.get()));
    std::vector<std::string> shown;
    // Four frames of 0.1 s last 0.4 s, which is 24 frames at 60 per second.
    for (int i = 0; i < 24; ++i) {
        h.frames(1);
        // Adds a name only when it changes, so the list gives the order of images and not how long
        // each stayed.
        if (shown.empty() || shown.back() != sprite->getImageName()) shown.push_back(sprite->getImageName());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"load01.png", "load02.png", "load03.png", "load04.png"}));
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);

    Sprite* other =
        Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(sheet.get(), Rect(0, 0, 4, 4)));
    other->setImageName("idle.png");
    scene->addChild(other);
    // Changes the shared animation, which is fine here because the first Animate has already
    // finished.
    anim->setRestoreOriginalFrame(true);
    other->runAction(Animate::create(anim.get()));
    // 0.15 s falls in the second image, shown from 0.1 to 0.2 s; another 0.25 s reaches the end at
    // 0.4 s.
    h.step(0.15f);
    EXPECT_EQ(other->getImageName(), "load02.png");
    h.step(0.25f);
    EXPECT_EQ(other->getImageName(), "idle.png");
    // The whole 4 x 4 rectangle is back too, not just the name; the animation's own frames are 1 x
    // 1.
    EXPECT_EQ(other->getTextureRect().size, Size(4, 4));
}
