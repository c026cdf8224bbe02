// The lobby's machine strip over a download queue fed by a scripted server.
#include "QueueFixture.h"
#include "app/LoadingScene.h"
#include "app/SceneControl.h"
#include "content/SelectMap.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "support/Patience.h"

namespace contenttest {
namespace {

// Puts the strip on a lobby panel as a running scene, so that taps pass through the real buttons
// while the queue underneath is fed by the scripted server. The helpers find nodes by tag, where
// the tag is a base plus the button number n, and most return null when the node is gone.
class SelectMapTest : public QueueFixture {
  protected:
    void SetUp() override {
        QueueFixture::SetUp();
        // The placeholder art gives the buttons their sizes.
        engine::FileUtils::setContentRoot(std::string(SLOT_BINARY_DIR) + "/content/package");
        // Positions and taps in these tests are points on this 480 by 320 surface.
        h_.director()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::ShowAll);
        h_.director()->setContentScaleFactor(2.0f);
        scenes_ = SceneControl::create();
        setLevel(1);
    }
    void TearDown() override {
        // An empty scene takes the place of the one with the strip before the queue's fixture is
        // torn down, so no strip is still running on it.
        h_.run(engine::Scene::create());
        QueueFixture::TearDown();
        scenes_ = nullptr;
    }
    // The lobby panel with the strip on it, running.
    SelectMap* open() {
        // Each call builds a new panel and strip and makes them the running scene. The scene's
        // tree holds host_, which is a plain pointer and refers to the latest panel only.
        engine::Scene* scene = engine::Scene::create();
        host_ = engine::Sprite::create("main_bg.png");
        host_->setPosition(240, 160);
        scene->addChild(host_);
        SelectMap* strip = SelectMap::create();
        host_->addChild(strip, 1);
        // The strip gets the panel as well, because its arrows are placed there and not on the
        // strip. That is why arrow() searches host_.
        strip->initInterface(host_);
        h_.run(scene);
        return strip;
    }
    static engine::Menu* button(SelectMap* strip, int n) {
        return dynamic_cast<engine::Menu*>(strip->getContainer()->getChildByTag(SelectMap::kMenuTagBase + n));
    }
    static engine::Node* lock(SelectMap* strip, int n) {
        return strip->getContainer()->getChildByTag(SelectMap::kLockTagBase + n);
    }
    // The bar is a child of its background, so a background that has been removed gives null here
    // too.
    static engine::Sprite* bar(SelectMap* strip, int n) {
        engine::Node* background = strip->getContainer()->getChildByTag(SelectMap::kBarBackgroundTagBase + n);
        return background ? dynamic_cast<engine::Sprite*>(background->getChildByTag(SelectMap::kBarTagBase + n))
                          : nullptr;
    }
    engine::MenuItem* arrow(int tag) const {
        engine::Node* menu = host_->getChildByTag(SelectMap::kArrowMenuTag);
        return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    }
    // Returns the place of the lit dot counted from 1, which is the page shown, or 0 when none is
    // lit. With several lit it returns the last one.
    static int dotsOn(SelectMap* strip) {
        engine::Node* dots = strip->getChildByTag(SelectMap::kDotsTag);
        int on = 0, at = 0;
        for (engine::Node* dot : dots->getChildren()) {
            ++at;
            if (static_cast<engine::Sprite*>(dot)->getImageName() == "DD1-on.png") on = at;
        }
        return on;
    }
    // The waiting view counts as showing only when it has children; an empty one may stay on the
    // strip.
    static bool waiting(SelectMap* strip) {
        for (engine::Node* child : strip->getChildren())
            if (child->getClassName() == std::string("CutomWaitingView") && !child->getChildren().empty()) return true;
        return false;
    }
    // Frames while real time passes for the worker.
    bool pump(const std::function<bool()>& done) { return h_.framesUntil(done, testsupport::kPatience.count()); }

    engine::RefPtr<SceneControl> scenes_;
    engine::Sprite* host_ = nullptr;
};

TEST_F(SelectMapTest, NMachinesGiveNPlusTwoButtonsOnTheirPages) {
    struct Case {
        int machines, pages;
    };
    // Three buttons fit on a page, and there are two more buttons than machines. So 0 machines
    // give 2 buttons on 1 page, 1 gives 3 on 1, 4 give 6 on 2, and 100 give 102 on 34.
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{4, 2}, Case{100, 34}}) {
        std::vector<Machine> list;
        // Machine i + 2 unlocks at level i + 2, so the lowest unlock level is 2. The player is at
        // level 1, which leaves button 1 as the only one enabled.
        for (int i = 0; i < c.machines; ++i) list.push_back({i + 2, {}, std::to_string(i + 2), "", ""});
        writeFile(PathHandler::localPath() + "MapList.plist", mapListXml(list));
        // The list is written straight to the device and the table rebuilt from it, so no server
        // takes part.
        queue()->initResourceProperty();
        SelectMap* strip = open();
        EXPECT_EQ(strip->getPageCount(), c.pages) << c.machines;
        EXPECT_EQ(strip->getContainer()->getContentSize().width, 351.0f * c.pages);
        for (int n = 1; n <= c.machines + 2; ++n) {
            engine::Menu* menu = button(strip, n);
            ASSERT_NE(menu, nullptr) << c.machines << " machines, button " << n;
            // Buttons stand 117 apart, and three of them make the page width of 351. Button 1 is
            // at 58, button 2 at 175 and button 4 at 409, the first one on the second page. The
            // taps in the other tests use these numbers.
            EXPECT_EQ(menu->getPosition(), engine::Point(117.0f * n - 59, 63));
            EXPECT_EQ(menu->isEnabled(), n == 1) << c.machines << " machines, button " << n;
        }
        EXPECT_EQ(button(strip, c.machines + 3), nullptr);
        EXPECT_EQ(strip->getChildByTag(SelectMap::kDotsTag)->getChildrenCount(), size_t(c.pages));
    }
}

TEST_F(SelectMapTest, ArrowsTurnPagesAndStopAtTheEnds) {
    // Machine 4 has no files and is unlocked: playable, on the second page.
    serve({{2, {"a"}, "9", "", ""}, {3, {"b"}, "9", "", ""}, {4, {}, "1", "", ""}});
    SelectMap* strip = open();
    ASSERT_EQ(strip->getPageCount(), 2);
    ASSERT_TRUE(button(strip, 4)->isEnabled());

    // A machine off the page cannot be tapped where its clipped button still lies.
    h_.tap(64 + 409, 92 + 63);
    EXPECT_FALSE(waiting(strip));

    h_.tap(35, 161);  // left on the first page
    h_.step(0.1f);
    EXPECT_EQ(strip->getScrollView()->getContentOffset().x, 0);
    EXPECT_EQ(dotsOn(strip), 1);
    h_.tap(442, 161);
    h_.step(0.1f);
    // Turning right moves the container left by one page, hence the negative offset.
    EXPECT_EQ(strip->getScrollView()->getContentOffset().x, -351);
    EXPECT_EQ(dotsOn(strip), 2);
    h_.tap(442, 161);  // right on the last page
    h_.step(0.1f);
    EXPECT_EQ(strip->getScrollView()->getContentOffset().x, -351);
    EXPECT_EQ(dotsOn(strip), 2);
    h_.tap(35, 161);
    h_.step(0.1f);
    EXPECT_EQ(strip->getScrollView()->getContentOffset().x, 0);
    EXPECT_EQ(dotsOn(strip), 1);
}

TEST_F(SelectMapTest, LocksAndBarsFollowTheQueue) {
    std::vector<std::string> ten;
    for (int i = 1; i <= 10; ++i) ten.push_back("f" + std::to_string(i));
    serve({{2, ten, "1", "", ""}, {3, {"c"}, "5", "", ""}});
    // The sixth file is held: the pass stops at 5 of 10.
    server_->on(filePath(2, "f6"), [this](const testsupport::ScriptedServer::Seen&) {
        gate_.wait();
        return testsupport::ScriptedServer::reply(200, "six", "text/plain");
    });
    SelectMap* strip = open();
    queue()->timerWithCheckDownload(0);
    // The count grows on the worker's side, so frames are run until it reaches 5. With f6 held it
    // cannot go beyond that.
    ASSERT_TRUE(pump([&] { return queue()->getResourceTable()[0].downloadedCount == 5; }));
    // The bars do not change at the moment the count does; 1.5 seconds of frames give the strip
    // time to catch up.
    h_.step(1.5f);
    ASSERT_NE(bar(strip, 2), nullptr);
    // Half of the files are there, so half of the bar's full width of 85 is shown.
    EXPECT_FLOAT_EQ(bar(strip, 2)->getTextureRect().size.width, 42.5f);
    ASSERT_NE(bar(strip, 3), nullptr);
    // Machine 3 is the next locked one and waits its turn in the same pass. Its bar exists with 0
    // of 1 files and has no width yet.
    EXPECT_FLOAT_EQ(bar(strip, 3)->getTextureRect().size.width, 0);
    ASSERT_NE(lock(strip, 2), nullptr);
    EXPECT_FALSE(button(strip, 2)->isEnabled());
    // Still downloading: a tap enters nothing.
    h_.tap(64 + 175, 92 + 63);
    EXPECT_FALSE(waiting(strip));

    gate_.open();
    ASSERT_TRUE(waitIdle());
    h_.step(1.5f);
    EXPECT_EQ(bar(strip, 2), nullptr);
    EXPECT_EQ(lock(strip, 2), nullptr);
    EXPECT_TRUE(button(strip, 2)->isEnabled());
    // Complete but above the player's level: the padlock with its level, no bar, disabled.
    EXPECT_EQ(queue()->getResourceTable()[1].downloadedCount, 1);
    EXPECT_EQ(strip->getContainer()->getChildByTag(SelectMap::kBarBackgroundTagBase + 3), nullptr);
    ASSERT_NE(lock(strip, 3), nullptr);
    // The padlock's first child is the label with the unlock level.
    auto* label = dynamic_cast<engine::Label*>(lock(strip, 3)->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "5");
    EXPECT_FALSE(button(strip, 3)->isEnabled());

    // Hiding leaves the padlocks in place and turns the arrows off.
    strip->hiddenScrollView(true);
    EXPECT_FALSE(strip->getScrollView()->isVisible());
    EXPECT_FALSE(strip->getChildByTag(SelectMap::kDotsTag)->isVisible());
    EXPECT_FALSE(arrow(SelectMap::kLeftArrowTag)->isEnabled());
    EXPECT_FALSE(arrow(SelectMap::kRightArrowTag)->isEnabled());
    EXPECT_NE(lock(strip, 3), nullptr);
    // Button 2 is enabled by now, so only the hidden view can keep this tap from choosing the
    // machine.
    h_.tap(64 + 175, 92 + 63);
    EXPECT_FALSE(waiting(strip));
    strip->hiddenScrollView(false);
    EXPECT_TRUE(strip->getScrollView()->isVisible());
    EXPECT_TRUE(arrow(SelectMap::kRightArrowTag)->isEnabled());
}

TEST_F(SelectMapTest, ChoosingAMachineFetchesItsFreshFilesThenLoadsIt) {
    // A machine without files that unlocks at level 1 can be played at once, with no download pass
    // before it.
    serve({{2, {}, "1", "", ""}});
    for (const char* path : {"/maps/Probability.plist", "/maps/MapResource_2/Probability.plist",
                             "/maps/MapResource_2/UIRecources.plist"})
        server_->on(path, testsupport::ScriptedServer::reply(200, "<plist/>", "application/xml"));
    struct Case {
        int level;
        float x;
        std::vector<std::string> fetched;
    };
    for (const Case& c : {Case{1, 64 + 58, {"/maps/Probability.plist"}},
                          Case{2, 64 + 175,
                               {"/maps/MapResource_2/Probability.plist", "/maps/MapResource_2/UIRecources.plist"}}}) {
        SelectMap* strip = open();
        h_.step(1.5f);
        // Remembers how many requests came earlier, so that only those caused by the tap are
        // compared.
        const size_t before = server_->seenCount();
        h_.tap(c.x, 92 + 63);
        EXPECT_TRUE(waiting(strip)) << c.level;
        // The fetches run while the waiting view shows, so both frames and real time must pass
        // before the loading scene replaces the lobby.
        ASSERT_TRUE(pump([&] { return dynamic_cast<LoadingScene*>(h_.scene()->getChildren().at(0)) != nullptr; }))
            << c.level;
        EXPECT_EQ(static_cast<LoadingScene*>(h_.scene()->getChildren().at(0))->getMapLevel(), c.level);
        std::vector<std::string> fetched;
        const auto seen = server_->seen();
        for (size_t i = before; i < seen.size(); ++i) fetched.push_back(seen[i].path);
        // The order is compared too. Machine 1 fetches only the top-level table, and machine 2
        // fetches the two files of its own folder and not the top-level one.
        EXPECT_EQ(fetched, c.fetched) << c.level;
    }
}

}  // namespace
}  // namespace contenttest
