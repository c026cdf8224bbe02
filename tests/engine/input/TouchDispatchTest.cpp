/*
 * Checks who hears a touch, and in which order. Probes registered with the dispatcher write their
 * events into one shared journal, and a test sends touches and compares the whole journal, so a
 * missing, extra or misplaced event fails it. A handler claims a touch by returning true from its
 * began event, and only claimers get the moves and the end. The last test follows the same path
 * through a real layer and adds the back key.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// Records every event under its name into a shared journal.
struct Probe : TouchDelegate {
    std::string name;
    // Returned from the began event. It is read anew for each touch, so a test may change it
    // between touches.
    bool claims;
    // Points to the test's vector, which has to outlive the probe.
    std::vector<std::string>* journal;
    // Runs inside the began event, before the claim is returned, so a test can change
    // registrations in the middle of a dispatch.
    std::function<void()> onBegan;
    Probe(std::string n, bool c, std::vector<std::string>* j) : name(std::move(n)), claims(c), journal(j) {}
    bool onTouchBegan(Touch*) override {
        journal->push_back(name + ":began");
        if (onBegan) onBegan();
        return claims;
    }
    void onTouchMoved(Touch*) override { journal->push_back(name + ":moved"); }
    void onTouchEnded(Touch*) override { journal->push_back(name + ":ended"); }
    void onTouchCancelled(Touch*) override { journal->push_back(name + ":cancelled"); }
};

struct DispatchFixture : ::testing::Test {
    harness::Harness h;
    TouchDispatcher* d = nullptr;
    std::vector<std::string> journal;
    void SetUp() override { d = h.director()->getTouchDispatcher(); }
    // Sends one whole touch of one finger. The journal is emptied first, so it holds this touch
    // alone afterwards.
    void touch() {
        journal.clear();
        d->touchBegan(1, Point(10, 10));
        d->touchMoved(1, Point(12, 10));
        d->touchEnded(1, Point(12, 10));
    }
};

}  // namespace

TEST_F(DispatchFixture, LowerPriorityFirstNewestFirstAmongEquals) {
    Probe a("a", false, &journal), b("b", false, &journal), c("c", false, &journal), z("z", false, &journal);
    d->addTargetedDelegate(&a, 0, false);
    d->addTargetedDelegate(&z, 5, false);
    d->addTargetedDelegate(&b, 0, false);
    d->addTargetedDelegate(&c, -1, false);
    touch();
    // c has the lowest number; b and a are equal and b is newer; z comes last. Nobody claims, so
    // all four are asked and none hears a move or an end.
    EXPECT_EQ(journal, (std::vector<std::string>{"c:began", "b:began", "a:began", "z:began"}));
}

TEST_F(DispatchFixture, SwallowedClaimHidesTheTouchFromLaterHandlers) {
    Probe block("block", true, &journal), dim("dim", true, &journal), menu("menu", true, &journal),
        watcher("watcher", true, &journal);
    d->addTargetedDelegate(&menu, -128, true);   // an ordinary menu, registered first
    d->addTargetedDelegate(&block, -129, true);  // a dialog's blocking menu
    d->addTargetedDelegate(&dim, -128, true);    // the dialog's own handler, newer than the menu
    block.claims = false;                        // the finger is not on a dialog button
    touch();
    // block is asked first at -129 and declines. dim and menu share -128, but dim is newer, so it
    // claims and swallows the touch before menu is asked.
    EXPECT_EQ(journal, (std::vector<std::string>{"block:began", "dim:began", "dim:moved", "dim:ended"}));

    // A claim without swallowing lets later handlers claim too; both get the rest.
    d->removeDelegate(&block);
    d->removeDelegate(&dim);
    d->removeDelegate(&menu);
    d->addTargetedDelegate(&watcher, 0, false);
    d->addTargetedDelegate(&menu, 1, false);
    touch();
    EXPECT_EQ(journal, (std::vector<std::string>{"watcher:began", "menu:began", "watcher:moved", "menu:moved",
                                                 "watcher:ended", "menu:ended"}));
}

TEST_F(DispatchFixture, RegistrationAndRemovalDuringDispatchAreSafe) {
    Probe first("first", false, &journal), second("second", true, &journal), late("late", true, &journal);
    d->addTargetedDelegate(&second, 1, true);
    d->addTargetedDelegate(&first, 0, false);
    first.onBegan = [&] {
        d->removeDelegate(&second);              // not asked any more
        d->addTargetedDelegate(&late, 0, true);  // takes part from the next touch
    };
    touch();
    EXPECT_EQ(journal, (std::vector<std::string>{"first:began"}));
    // Otherwise the second touch could run the hook again and change the registrations once more.
    first.onBegan = nullptr;
    touch();
    // late shares priority 0 with first but is newer, so it is asked first and its swallowing
    // claim keeps first out.
    EXPECT_EQ(journal, (std::vector<std::string>{"late:began", "late:moved", "late:ended"}));
}

TEST_F(DispatchFixture, HandlerDestroyedWhileRegisteredIsForgotten) {
    auto* p = new Probe("p", true, &journal);
    d->addTargetedDelegate(p, 0, true);
    // Probe does no cleanup of its own, so the engine side has to drop the entry. A stale pointer
    // would be called by the next touch.
    delete p;
    EXPECT_EQ(d->delegateCount(), 0u);
    touch();
    EXPECT_TRUE(journal.empty());
}

TEST_F(DispatchFixture, ClaimingHandlerRemovedMidTouchGetsNoEnd) {
    Probe p("p", true, &journal);
    d->addTargetedDelegate(&p, 0, true);
    d->touchBegan(1, Point());
    d->removeDelegate(&p);
    d->touchEnded(1, Point());
    // Removal also ends a claim already made, so the finger's end is delivered to nobody.
    EXPECT_EQ(journal, (std::vector<std::string>{"p:began"}));
}

TEST_F(DispatchFixture, SecondFingerIsIgnoredAndCancelReachesClaimers) {
    Probe p("p", true, &journal);
    d->addTargetedDelegate(&p, 0, true);
    d->touchBegan(1, Point());
    // The second finger lands while the first is still down. Neither its start nor its move
    // appears in the journal.
    d->touchBegan(2, Point());
    d->touchMoved(2, Point());
    d->touchCancelled(1, Point());
    EXPECT_EQ(journal, (std::vector<std::string>{"p:began", "p:cancelled"}));
}

TEST(LayerTouches, EnabledLayerRegistersOnlyWhileRunningAndBackKeyReachesEnabledLayers) {
    harness::Harness h;
    struct Panel : Layer {
        int began = 0;
        bool onTouchBegan(Touch*) override {
            ++began;
            return true;
        }
    };
    Scene* scene = Scene::create();
    auto* panel = new Panel();
    // Built with new and not through a create function, so the test has to call init itself.
    panel->init();
    panel->autorelease();
    panel->setTouchEnabled(true);
    panel->setTouchPriority(-1);
    TouchDispatcher* d = h.director()->getTouchDispatcher();
    // Enabling touches does not register the layer yet; that happens once its scene runs.
    EXPECT_FALSE(d->isRegistered(panel));
    scene->addChild(panel);
    h.run(scene);
    EXPECT_TRUE(d->isRegistered(panel));
    h.tap(100, 100);
    EXPECT_EQ(panel->began, 1);

    int backs = 0, others = 0;
    panel->setKeypadEnabled(true);
    panel->setBackKeyHandler([&] { ++backs; });
    Layer* deaf = Layer::create();
    // This layer has a handler but never enables the keypad, which is what keeps it from being
    // called.
    deaf->setBackKeyHandler([&] { ++others; });
    scene->addChild(deaf);
    h.backKey();
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(others, 0) << "a layer that did not enable the key hears nothing";

    panel->removeFromParent();
    EXPECT_FALSE(d->isRegistered(panel));
}
