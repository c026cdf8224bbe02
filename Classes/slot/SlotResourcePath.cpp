#include "slot/SlotResourcePath.h"

#include "engine/base/FileUtils.h"

std::string SlotResourcePath::pathWithFileName(const std::string& name) {
    return engine::FileUtils::fullPathForFilename(name);
}

std::string SlotResourcePath::probabilityFilePath() {
    return engine::FileUtils::getWritablePath() + "MapResource/Probability.plist";
}
