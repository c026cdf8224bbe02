// The download queue against a scripted server on loopback: which machines a
// check marks, what a pass fetches, the busy mark, the timer, failures and
// names from the server that would leave their folder.
#include <filesystem>

#include "QueueFixture.h"
#include "engine/2d/Scene.h"

namespace contenttest {
namespace {

using Queue = QueueFixture;

// Fields in order are the machine's level, its files, its unlock level as text and its folder
// name. Unlock levels rise with the machine's level here, so at level 12 machines 2 and 3 are
// unlocked and machine 4 is the next locked one.
const std::vector<Machine> kByUnlockLevel = {
    {2, {"a.png", "b.png"}, "5", "", ""},
    {3, {"c.png", "d.png"}, "10", "", ""},
    {4, {"e.png", "f.png"}, "15", "", ""},
    {5, {"g.png", "h.png"}, "20", "", ""},
};

TEST_F(Queue, CheckMarksUnlockedMachinesTheNextLockedOneAndMachineTwo) {
    // Out of unlock order, so a locked machine after a locked one sits before an unlocked one.
    const std::vector<Machine> unordered = {
        {2, {"a.png"}, "1", "", ""},
        {3, {"b.png"}, "9", "", ""},
        {4, {"c.png"}, "9", "", ""},
        {5, {"d.png"}, "2", "", ""},
    };
    // The expected marks stand in table order, first entry machine 2. In the unordered list at
    // level 2, machine 2 is unlocked, machine 3 is the first locked one after it, machine 4
    // follows a locked one and stays unmarked, and machine 5 is unlocked again, which gives true,
    // true, false, true. At level 1 of the first list nothing is unlocked, and machine 2 is marked
    // all the same.
    struct Case {
        const std::vector<Machine>* list;
        int level;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {&kByUnlockLevel, 1, {true, false, false, false}}, {&kByUnlockLevel, 5, {true, true, false, false}},
        {&kByUnlockLevel, 12, {true, true, true, false}},  {&kByUnlockLevel, 20, {true, true, true, true}},
        {&unordered, 2, {true, true, false, true}},        {&unordered, 1, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        serve(*c.list);
        setLevel(c.level);
        EXPECT_TRUE(queue()->checkNeedDownload());
        // The whole vector is compared, so a mark too many fails as surely as one that is missing.
        EXPECT_EQ(needFlags(), c.expected);
    }
}

TEST_F(Queue, ALevelOnePlayerGetsMachineTwoOnlyAndItStaysLockedUntilItsLevel) {
    h_.run(engine::Scene::create());
    serve(kByUnlockLevel);
    setLevel(1);
    queue()->start();
    ASSERT_TRUE(waitIdle());
    // A path that ends at the folder counts the requests for the files below it, so 2 means a.png
    // and b.png once each.
    EXPECT_EQ(requests("/maps/MapResource_2/"), 2u);
    for (int level : {3, 4, 5}) EXPECT_EQ(requests("/maps/MapResource_" + std::to_string(level) + "/"), 0u);
    EXPECT_EQ(readFile(localFile(2, "a.png")), body(2, "a.png"));
    EXPECT_EQ(readFile(localFile(2, "b.png")), body(2, "b.png"));
    // One number per machine in table order, the files counted as downloaded. Only machine 2 has
    // its two.
    EXPECT_EQ(counts(), (std::vector<int>{2, 0, 0, 0}));
    EXPECT_EQ(needFlags(), (std::vector<bool>{false, false, false, false})) << "the worker clears the marks";

    EXPECT_FALSE(queue()->checkMapUnlock(2)) << "complete but locked";
    EXPECT_FALSE(queue()->checkMapUnlock(1)) << "machine 1 has no entry";
    // The unlock level itself is enough: level 5 opens the machine with unlock level "5".
    setLevel(5);
    EXPECT_TRUE(queue()->checkMapUnlock(2));
    setLevel(10);
    EXPECT_FALSE(queue()->checkMapUnlock(3)) << "unlocked but not fetched";
    EXPECT_FALSE(queue()->checkMapUnlock(99));
}

TEST_F(Queue, AMachineWithoutFilesIsCompleteFromTheStart) {
    // With no files there is nothing to fetch, so the check returns false although machine 2 is
    // unlocked and machine 3 is the next locked one. Machine 2 counts as complete with 0 of 0
    // files, while machine 3 is held back by its level alone.
    serve({{2, {}, "1", "", ""}, {3, {}, "5", "", ""}});
    setLevel(1);
    EXPECT_FALSE(queue()->checkNeedDownload());
    EXPECT_TRUE(queue()->checkMapUnlock(2));
    EXPECT_FALSE(queue()->checkMapUnlock(3));
    // Calling the timer's method directly runs one check at once, with no scene and no 30 seconds
    // of frames.
    queue()->timerWithCheckDownload(0);
    EXPECT_FALSE(queue()->isBusy()) << "a check that finds nothing clears the busy mark";
}

TEST_F(Queue, AnEmptyTableFindsNothing) {
    // Level 30 is above every unlock level used in these tests, so a false result below comes from
    // the empty table and not from the level.
    setLevel(30);
    queue()->initResourceProperty();  // no MapList.plist on the device
    EXPECT_TRUE(queue()->getResourceTable().empty());
    EXPECT_FALSE(queue()->checkNeedDownload());
    queue()->start();
    EXPECT_FALSE(queue()->isBusy());
    EXPECT_FALSE(queue()->checkMapUnlock(2));
}

TEST_F(Queue, ASecondStartWhileAPassRunsStartsNoSecondWorker) {
    h_.run(engine::Scene::create());
    serve(kByUnlockLevel);
    // The reply waits on the gate, which holds the worker in the middle of its pass: a.png is done
    // and b.png is asked for but not answered. Until the gate opens the pass cannot end, so
    // waitIdle may only follow gate_.open().
    server_->on(filePath(2, "b.png"), [this](const testsupport::ScriptedServer::Seen&) {
        gate_.wait();
        return testsupport::ScriptedServer::reply(200, body(2, "b.png"), "text/plain");
    });
    setLevel(1);
    queue()->start();
    // Once the server has seen the request for b.png, the worker is known to be past a.png, so the
    // count of 1 below does not depend on timing.
    ASSERT_TRUE(testsupport::pumpUntil([this] { return requests(filePath(2, "b.png")) == 1; }));
    EXPECT_TRUE(queue()->isBusy());
    EXPECT_GE(engine::BackgroundWork::inFlight(), 1) << "the pass counts as background work";
    EXPECT_EQ(queue()->getResourceTable()[0].downloadedCount, 1) << "progress is visible while the pass runs";

    queue()->start();
    queue()->timerWithCheckDownload(0);
    // That nothing happens can only be seen by letting real time pass. A second worker, had one
    // started, gets 100 ms to reach the server before the requests are counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(requests(filePath(2, "a.png")), 1u) << "no second pass started";

    gate_.open();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(requests(filePath(2, "a.png")), 1u);
    EXPECT_EQ(requests(filePath(2, "b.png")), 1u);
    EXPECT_EQ(counts()[0], 2);
}

TEST_F(Queue, TheTimerChecksEveryThirtySecondsAndALevelUpStartFindsNewWork) {
    h_.run(engine::Scene::create());
    serve(kByUnlockLevel);
    setLevel(1);
    queue()->start();
    ASSERT_TRUE(waitIdle());
    // The path without a level counts the fetches of all machines together, which is the baseline
    // for the steps that follow.
    const size_t afterFirstPass = requests("/maps/MapResource_");
    ASSERT_EQ(afterFirstPass, 2u);

    h_.step(30.0f);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(requests("/maps/MapResource_"), afterFirstPass) << "the check found nothing";

    // Raising the level starts nothing by itself. The last check ran at the 30 second step, so 29
    // seconds more is too early, and a further 1.5 makes 30.5 and sets off the next check.
    setLevel(12);
    h_.step(29.0f);
    EXPECT_FALSE(queue()->isBusy()) << "no check before the next 30 seconds are up";
    EXPECT_EQ(requests("/maps/MapResource_"), afterFirstPass);
    h_.step(1.5f);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(requests("/maps/MapResource_3/"), 2u);
    EXPECT_EQ(requests("/maps/MapResource_4/"), 2u) << "the next machine to unlock";
    EXPECT_EQ(requests("/maps/MapResource_5/"), 0u);

    // A level-up start checks at once, without waiting for the timer.
    setLevel(15);
    // At level 15 machine 4 is unlocked and machine 5, with unlock level 20, becomes the next
    // locked one. This start has only its two files left to fetch.
    queue()->start();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(requests("/maps/MapResource_5/"), 2u);
    EXPECT_EQ(counts(), (std::vector<int>{2, 2, 2, 2}));
    // The timer is still scheduled after a second start, so later checks go on.
    EXPECT_TRUE(queue()->isScheduled(DLMRQueue::kCheckTimerKey));
}

TEST_F(Queue, AFileThatCannotBeFetchedIsNotCountedAndIsFetchedByALaterCheck) {
    serve({{2, {"a.png", "b.png"}, "1", "", ""}});
    server_->on(filePath(2, "b.png"), testsupport::ScriptedServer::reply(500, "", "text/plain"));
    setLevel(1);
    checkAndWait();
    EXPECT_EQ(counts(), (std::vector<int>{1}));
    // The two limits multiply: each attempt at the job makes up to kAttempts requests of its own,
    // and a server that fails every time uses them all up.
    EXPECT_EQ(requests(filePath(2, "b.png")), size_t(DownLoad::kJobAttempts * DownLoad::kAttempts));
    // Listing the folder finds a leftover under whatever name, such as a temporary file, and not
    // only a partial b.png.
    std::vector<std::string> left;
    for (const auto& file : std::filesystem::directory_iterator(PathHandler::localPath() + "MapResource_2")) {
        left.push_back(file.path().filename().string());
    }
    EXPECT_EQ(left, (std::vector<std::string>{"a.png"}))
        << "no empty or partial file is left to pass for done";
    EXPECT_FALSE(queue()->checkMapUnlock(2));

    // Scripting the same path again replaces the failing reply, so the next check finds b.png
    // available.
    server_->on(filePath(2, "b.png"),
                testsupport::ScriptedServer::reply(200, body(2, "b.png"), "text/plain"));
    checkAndWait();
    EXPECT_EQ(counts(), (std::vector<int>{2}));
    EXPECT_EQ(requests(filePath(2, "a.png")), 1u) << "a file on the device is counted without a transfer";
    EXPECT_TRUE(queue()->checkMapUnlock(2));
}

TEST_F(Queue, NamesThatWouldLeaveTheirFolderAreRefused) {
    // Of the six names for machine 2 only ok.png is a plain file name inside the folder. Machine 3
    // has a good file name but a folder name that climbs out, so the machine as a whole is refused
    // and c.png is never asked for.
    serve({{2, {"../../evil.png", "sub/x.png", "", "..", ".", "ok.png"}, "1", "", ""},
           {3, {"c.png"}, "1", "../outside", ""}});
    setLevel(1);
    checkAndWait();
    EXPECT_EQ(requests("/maps/MapResource_2/"), 1u);
    EXPECT_EQ(requests(filePath(2, "ok.png")), 1u);
    EXPECT_EQ(requests("/maps/MapResource_3/"), 0u);
    // Seen from /maps/MapResource_2/, two steps up lead to /evil.png and one step to
    // /maps/evil.png. Both are counted in case the path is resolved before it is sent.
    EXPECT_EQ(requests("/maps/evil.png") + requests("/evil.png"), 0u);
    EXPECT_EQ(counts(), (std::vector<int>{1, 0}));
    EXPECT_FALSE(queue()->checkMapUnlock(2)) << "a machine with a refused file is never complete";
    EXPECT_TRUE(h_.logContains("refused ResourceNames entry \"../../evil.png\""));
    EXPECT_TRUE(h_.logContains("refused ResourceNames entry \"sub/x.png\""));
    EXPECT_TRUE(h_.logContains("refused ResourceNames entry \"\""));
    EXPECT_TRUE(h_.logContains("refused FolderName \"../outside\""));
    // The walk covers the whole data directory and not just the machine's folder, because a name
    // that escaped would put its file somewhere else.
    for (const auto& file : std::filesystem::recursive_directory_iterator(h_.dataDir())) {
        std::string name = file.path().filename().string();
        EXPECT_NE(name, "evil.png");
        EXPECT_NE(name, "outside");
        EXPECT_NE(name, "x.png");
    }
}

TEST_F(Queue, ARebuildAskedForDuringAPassWaitsForItsEnd) {
    serve(kByUnlockLevel);
    // The gate holds the first file of the pass, so b.png is still to come when the rebuild is
    // asked for.
    server_->on(filePath(2, "a.png"), [this](const testsupport::ScriptedServer::Seen&) {
        gate_.wait();
        return testsupport::ScriptedServer::reply(200, body(2, "a.png"), "text/plain");
    });
    setLevel(1);
    queue()->timerWithCheckDownload(0);
    ASSERT_TRUE(testsupport::pumpUntil([this] { return requests(filePath(2, "a.png")) == 1; }));
    // The list on the device changes to one machine while the pass runs.
    writeFile(PathHandler::localPath() + "MapList.plist", mapListXml({{2, {"a.png"}, "1", "", ""}}));
    // While a worker runs, the rebuild is only noted: the table keeps its four entries and the
    // pass ends early, after the file in hand.
    queue()->initResourceProperty();
    EXPECT_EQ(queue()->getResourceTable().size(), 4u) << "not rebuilt under the running pass";
    gate_.open();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(requests(filePath(2, "b.png")), 0u) << "the pass stopped after its current file";
    // The next check works from the new list. Its one machine unlocks at level 1 and needs only
    // a.png, so it is complete after this check.
    checkAndWait();
    EXPECT_EQ(queue()->getResourceTable().size(), 1u);
    EXPECT_TRUE(queue()->checkMapUnlock(2));
}

}  // namespace
}  // namespace contenttest
