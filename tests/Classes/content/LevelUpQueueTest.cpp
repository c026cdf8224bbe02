// The level-up panel of the slot screen talks to the real download queue.
#include <fstream>

#include "app/PathHandler.h"
#include "content/DLMRQueue.h"
#include "screen/MessageTip.h"
#include "screen/UserInterfaceController.h"
#include "support/SpinFixture.h"

namespace {

// Adds the real queue to the slot screen fixture. The shared queue outlives a single test unless
// released, and it is released before the base class takes down what it was running on.
class LevelUpQueue : public SpinFixture {
  protected:
    void TearDown() override {
        DLMRQueue::releaseShare();
        SpinFixture::TearDown();
    }
};

// The queue's table is built before the machine is entered. The same call is then made at grade 3
// and at grade 4, so the change in level is what makes the queue's timer start.
TEST_F(LevelUpQueue, AFourthLevelStartsTheQueueAndTheNextMachineIsOfferedWhenItIsReady) {
    // Machine 2 has no files, so it is complete as soon as the table is built.
    std::ofstream(PathHandler::localPath() + "MapList.plist")
        << "<?xml version=\"1.0\"?><plist "
           "version=\"1.0\"><dict><key>FolderNames</key><array><string>2</string>"
           "</array><key>2</key><dict><key>FolderName</key><string>MapResource_2</string><key>ResourceNames</"
           "key>"
           "<array/><key>UnlockNeedLevel</key><string>4</string><key>IconName</key><string>MapIcon_2.png</"
           "string>"
           "</dict></dict></plist>";
    DLMRQueue* queue = DLMRQueue::shareDefault();
    queue->initResourceProperty();
    // The rest rests on this: with an empty table there would be no next machine to offer.
    ASSERT_EQ(queue->getEntryCount(), 1);
    GameInfo* game = enterMachine(1);
    ASSERT_NE(game, nullptr);

    signIn("\"user_grade\":3");
    game->leaveUPMessageTip(game->getUIController(), 3, 100.0f);
    EXPECT_FALSE(queue->isScheduled(DLMRQueue::kCheckTimerKey)) << "level 3 does not start the queue";
    EXPECT_FALSE(game->getMessageTip()->isNextMapReady());

    // The player's stored grade is raised together with the level passed to the panel, so the two
    // agree.
    signIn("\"user_grade\":4");
    game->leaveUPMessageTip(game->getUIController(), 4, 100.0f);
    EXPECT_TRUE(queue->isScheduled(DLMRQueue::kCheckTimerKey));
    EXPECT_EQ(game->getMessageTip()->getIconName(), "MapIcon_2.png");
    EXPECT_TRUE(game->getMessageTip()->isNextMapReady());
}

}  // namespace
