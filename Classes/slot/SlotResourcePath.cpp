/*
 * Resolves machine file names through PathHandler, except that level 1, also assumed while there
 * is no scene, takes its probability file from the directory FileOperation gives.
 */
#include "slot/SlotResourcePath.h"

#include "app/FileOperation.h"
#include "app/GameScene.h"
#include "app/PathHandler.h"

std::string SlotResourcePath::pathWithFileName(const std::string& name) {
    return PathHandler::pathWithFileName(name, true);
}

std::string SlotResourcePath::probabilityFilePath() {
    GameScene* scene = GameScene::shareDefault();
    const int level = scene ? scene->getCurMapLevel() : 1;
    if (level == 1) return FileOperation::getFilePath() + "/MapResource/Probability.plist";
    return PathHandler::pathWithFileName("Probability.plist", true);
}
