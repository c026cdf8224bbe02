/*
 * Checks the node tree, the drawing it produces and the director that runs it. Most tests build a
 * scene, hand it to the harness and advance frames, because scene switches, the release of pooled
 * objects and drawing take place in the frame. Results are read from child order, a journal of
 * enter and exit calls, the live object count or the quads caught by a recording renderer.
 * Expected coordinates are worked out by hand from positions, scales and anchors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "support/Harness.h"
#include "support/RecordingRenderer.h"

using namespace engine;

namespace {

Texture2D* solid(int w, int h) {
    return Texture2D::createWithPixels(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255));
}

// Lists the tags in the order of the child list, which lets a test state an expected order as
// plain numbers.
std::vector<int> tagsOf(const Node* n) {
    std::vector<int> tags;
    for (const Node* c : n->getChildren()) tags.push_back(c->getTag());
    return tags;
}

// Writes its enter and exit into a shared list. Exit is logged before Node::onExit passes the call
// to the children, so a parent's exit line comes ahead of theirs. The list must be set before the
// node enters a scene and must outlive the node.
struct Journal : Node {
    std::vector<std::string>* out = nullptr;
    std::string name;
    void onEnter() override {
        Node::onEnter();
        out->push_back(name + ":enter");
    }
    void onExit() override {
        out->push_back(name + ":exit");
        Node::onExit();
    }
    static Journal* make(std::vector<std::string>* out, const std::string& name) {
        auto* j = new Journal();
        j->out = out;
        j->name = name;
        // The pool owns the new node, so it has to be added to a parent before the next drain to
        // stay alive.
        j->autorelease();
        return j;
    }
};

}  // namespace

TEST(Node, ChildrenOrderedByZThenInsertion) {
    harness::Harness h;
    Node* parent = Node::create();
    parent->addChild(Node::create(), 2, 1);
    parent->addChild(Node::create(), -1, 2);
    parent->addChild(Node::create(), 2, 3);
    parent->addChild(Node::create(), 0, 4);
    // Sorted by z this is tag 2 at -1, tag 4 at 0, then tags 1 and 3, which share z = 2 and keep
    // the order in which they were added.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 4, 1, 3}));
    parent->reorderChild(parent->getChildByTag(1), 2);  // reordering makes it the newest among equals
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 4, 3, 1}));
    parent->removeChildByTag(4);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
}

TEST(Node, RunningStateFollowsTheTreeAndSceneChangesExitBeforeEnter) {
    std::vector<std::string> journal;  // outlives the harness, which ends the scene last
    harness::Harness h;
    Scene* first = Scene::create();
    Journal* a = Journal::make(&journal, "a");
    first->addChild(a);
    EXPECT_FALSE(a->isRunning());
    h.run(first);
    EXPECT_TRUE(a->isRunning());
    Journal* late = Journal::make(&journal, "late");
    // The parent is already running, so the child enters at once and does not wait for a scene
    // change.
    a->addChild(late);
    EXPECT_TRUE(late->isRunning());

    Scene* second = Scene::create();
    second->addChild(Journal::make(&journal, "b"));
    h.director()->replaceScene(second);
    EXPECT_EQ(h.scene(), first) << "the switch waits for the frame";
    h.frames(1);
    EXPECT_EQ(h.scene(), second);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:enter", "late:enter", "a:exit", "late:exit", "b:enter"}));
}

TEST(Node, AutoreleasedObjectsDieAfterTheFrameAndScenesLeaveNothingBehind) {
    harness::Harness h;
    // Taken after the harness is built, so that its own objects are not counted as leaks.
    const long baseline = Ref::liveObjectCount();
    // Neither object gets a parent, so the pool holds the last reference and the end of the frame
    // frees them.
    Node::create();
    Sprite::createWithTexture(solid(2, 2));
    EXPECT_GT(Ref::liveObjectCount(), baseline);
    h.frames(1);
    EXPECT_EQ(Ref::liveObjectCount(), baseline);

    Scene* scene = Scene::create();
    for (int i = 0; i < 50; ++i) {
        Sprite* s = Sprite::createWithTexture(solid(4, 4));
        // An endless action never finishes by itself, so it has to be let go together with its
        // sprite when the scene is replaced.
        s->runAction(RepeatForever::create(MoveBy::create(1, Point(1, 0))));
        scene->addChild(s, i, i);
    }
    h.run(scene);
    h.step(2.0f);
    h.run(Scene::create());
    h.frames(2);
    // The director still holds the empty scene; reset lets go of it, and the pool is drained by
    // hand because no further frame will do so.
    h.director()->reset();
    AutoreleasePool::shared().drain();
    EXPECT_EQ(Ref::liveObjectCount(), baseline);
}

TEST(Node, WorldTransformAndHitTesting) {
    harness::Harness h;
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2.0f);
    scene->addChild(parent);
    Node* box = Node::create();
    box->setContentSize(Size(20, 10));
    box->setAnchorPoint(Point(0.5f, 0.5f));
    box->setPosition(10, 10);
    parent->addChild(box);
    h.run(scene);
    // The anchor (box centre) lands at parent(10,10) = world (120, 70); the box spans 40 x 20 there.
    Point centre = box->convertToWorldSpace(Point(10, 5));
    EXPECT_FLOAT_EQ(centre.x, 120);
    EXPECT_FLOAT_EQ(centre.y, 70);
    // The box covers x from 100 to 140 and y from 60 to 80, so this point is just inside the
    // corner and the next one just past the right edge.
    EXPECT_TRUE(box->hitTest(Point(139, 79)));
    EXPECT_FALSE(box->hitTest(Point(141, 70)));
    box->setRotation(90);  // clockwise: the long side now runs vertically
    // After the quarter turn the box covers x from 110 to 130 and y from 60 - 10 = 50 to 80 + 10 =
    // 90.
    EXPECT_TRUE(box->hitTest(Point(120, 89)));
    EXPECT_FALSE(box->hitTest(Point(139, 70)));
    // There and back through rotation, scale and position must return the start point, apart from
    // float error.
    Point back = box->convertToNodeSpace(box->convertToWorldSpace(Point(3, 4)));
    EXPECT_NEAR(back.x, 3, 1e-4);
    EXPECT_NEAR(back.y, 4, 1e-4);
}

TEST(Drawing, SpritesEmitQuadsInDrawOrderWithAnchorFlipOpacityAndVisibility) {
    harness::Harness h;
    harness::RecordingRenderer r;
    h.director()->setRenderer(&r);
    Scene* scene = Scene::create();
    Texture2D* tex = solid(20, 10);
    Sprite* back = Sprite::createWithTexture(tex);
    back->setPosition(100, 100);  // anchor at the centre
    scene->addChild(back, 1);
    Sprite* front = Sprite::createWithTexture(tex, Rect(0, 0, 10, 10));
    front->setAnchorPoint(Point(0, 0));
    front->setPosition(0, 0);
    front->setFlipX(true);
    front->setOpacity(128);
    front->setColor(Color3B{255, 0, 0});
    scene->addChild(front, 2);
    Sprite* hidden = Sprite::createWithTexture(tex);
    hidden->setVisible(false);
    scene->addChild(hidden, 3);
    LayerColor* dim = LayerColor::create(Color4B{0, 0, 0, 150}, 480, 320);
    // Added last but with the lowest z, so it must be drawn first.
    scene->addChild(dim, 0);
    h.run(scene);
    h.frames(1);

    // Three draws for four nodes: the hidden sprite produces none.
    ASSERT_EQ(r.draws.size(), 3u);
    EXPECT_EQ(r.draws[0].texture, nullptr);
    // A plain colour has no texture and uses ordinary alpha blending, while the textured sprites
    // below use the premultiplied mode.
    EXPECT_EQ(r.draws[0].blend, kBlendAlpha);
    EXPECT_EQ(r.draws[0].quads[0].tr.x, 480);
    EXPECT_EQ(r.draws[0].quads[0].bl.color.a, 150);

    const Quad& b = r.draws[1].quads[0];
    EXPECT_EQ(r.draws[1].blend, kBlendPremultiplied);
    // The 20 by 10 sprite is centred on (100, 100), so it starts at 100 - 10 = 90 and 100 - 5 =
    // 95.
    EXPECT_FLOAT_EQ(b.bl.x, 90);
    EXPECT_FLOAT_EQ(b.bl.y, 95);
    EXPECT_FLOAT_EQ(b.tr.x, 110);
    EXPECT_FLOAT_EQ(b.tr.y, 105);
    EXPECT_FLOAT_EQ(b.bl.v, 1.0f);  // texture rows run from the top
    EXPECT_FLOAT_EQ(b.tl.v, 0.0f);

    const Quad& f = r.draws[2].quads[0];
    // The rectangle takes the left 10 of 20 texels, which is u from 0 to 0.5; flipping swaps the
    // two ends.
    EXPECT_FLOAT_EQ(f.bl.u, 0.5f) << "flipped: the left edge shows the rectangle's right";
    EXPECT_FLOAT_EQ(f.br.u, 0.0f);
    EXPECT_EQ(f.bl.color.a, 128);
    EXPECT_EQ(f.bl.color.g, 0);

    scene->setOpacity(0);  // a scene does not cascade its opacity
    h.frames(1);
    EXPECT_EQ(r.draws.size(), 3u);
    // The renderer is destroyed before the harness, so the director must drop its pointer first.
    h.director()->setRenderer(nullptr);
}

TEST(Drawing, ANodeDrawsTheChildrenItHasNowAfterRemovalsAndAdditions) {
    harness::Harness h;
    harness::RecordingRenderer r;
    h.director()->setRenderer(&r);
    Scene* scene = Scene::create();
    Texture2D* texP = solid(4, 4);
    Texture2D* texA = solid(4, 4);
    Texture2D* texB = solid(4, 4);
    Texture2D* texC = solid(4, 4);
    // Without this reference the pool would free the sprite at the end of the first frame, before
    // it is added to the parent.
    RefPtr<Sprite> c = Sprite::createWithTexture(texC);  // added later, kept meanwhile
    Sprite* parent = Sprite::createWithTexture(texP);
    parent->addChild(Sprite::createWithTexture(texA), -1);
    parent->addChild(Sprite::createWithTexture(texB), 1);
    scene->addChild(parent);
    h.run(scene);
    // Runs one frame and returns the textures in draw order. The recorder holds the draws of the
    // latest frame alone, so results do not pile up between calls.
    auto drawn = [&] {
        h.frames(1);
        std::vector<Texture2D*> textures;
        for (const auto& d : r.draws) textures.push_back(d.texture);
        return textures;
    };
    // A child with negative z is drawn before its parent's own picture, one with positive z after
    // it.
    EXPECT_EQ(drawn(), (std::vector<Texture2D*>{texA, texP, texB}));
    parent->removeAllChildren();
    EXPECT_EQ(drawn(), (std::vector<Texture2D*>{texP}));
    parent->addChild(c.get());
    EXPECT_EQ(drawn(), (std::vector<Texture2D*>{texP, texC}));
    parent->removeChild(c.get());
    EXPECT_EQ(drawn(), (std::vector<Texture2D*>{texP}));
    h.director()->setRenderer(nullptr);
}

TEST(Director, ShowAllFitsTheDesignAreaAndMapsWindowPixels) {
    harness::Harness h;
    Director* d = h.director();
    d->setDesignResolutionSize(480, 320, ResolutionPolicy::ShowAll);
    d->setContentScaleFactor(2.0f);
    EXPECT_EQ(d->getFrameSize(), Size(960, 640)) << "headless: the design area at the content scale";
    d->setFrameSize(1280, 720);
    // The width would allow 1280 / 480 = 2.67 and the height 720 / 320 = 2.25; the smaller factor
    // is used so that the whole area fits. The picture is then 480 * 2.25 = 1080 wide, which
    // leaves (1280 - 1080) / 2 = 100 pixels on each side.
    EXPECT_FLOAT_EQ(d->getScaleX(), 2.25f);
    Rect vp = d->getViewportRect();
    EXPECT_FLOAT_EQ(vp.origin.x, 100);
    EXPECT_FLOAT_EQ(vp.size.width, 1080);
    EXPECT_EQ(d->getVisibleSize(), Size(480, 320));
    EXPECT_EQ(d->getVisibleOrigin(), Point(0, 0));
    Point p = d->convertToDesign(Point(100, 720));  // bottom-left pixel of the viewport
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 0);
    // Window y runs down and design y runs up: (640 - 100) / 2.25 = 240 and (720 - 360) / 2.25 =
    // 160.
    p = d->convertToDesign(Point(640, 360));
    EXPECT_FLOAT_EQ(p.x, 240);
    EXPECT_FLOAT_EQ(p.y, 160);
    d->setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 30);
    d->end();
    EXPECT_TRUE(d->isEnded());
}

TEST(Director, PushedOverSceneKeepsItsTimersForThePop) {
    harness::Harness h;
    Scene* lobby = Scene::create();
    int ticks = 0;
    lobby->schedule([&](float) { ++ticks; }, "countdown", 1.0f);
    h.run(lobby);
    h.step(2.0f);
    EXPECT_EQ(ticks, 2);
    h.director()->pushScene(Scene::create());
    // Three seconds would add three ticks if the covered scene's timer still ran.
    h.step(3.0f);
    EXPECT_EQ(ticks, 2) << "paused while covered";
    EXPECT_FALSE(lobby->isRunning());
    h.director()->popScene();
    // The return to the lower scene takes effect in a frame, like any scene switch.
    h.frames(1);
    EXPECT_EQ(h.scene(), lobby);
    // The timer goes on with its old rhythm: one more second brings one more tick, with no
    // catching up for the time it was covered.
    h.step(1.0f);
    EXPECT_EQ(ticks, 3);
    h.director()->popScene();  // nothing below: the director ends
    EXPECT_TRUE(h.director()->isEnded());
}
