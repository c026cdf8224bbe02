/*
 * Loads a machine's line buttons and payline pictures into two arrays. Both ways in end in
 * linesResouceWithPath, which reads the plist and builds one object per numbered key; they differ
 * only in how image names become paths. Bad or absent data is reported through TableProblems and
 * skipped, so init returns true even when both arrays stay empty.
 */
#include "slot/LinesData.h"

#include "engine/base/Dictionary.h"
#include "engine/base/MessageBox.h"
#include "engine/base/Plist.h"
#include "slot/SlotResourcePath.h"
#include "slot/TableProblems.h"

LinesData::LinesData()
    : menuItems_(engine::RefPtr<engine::Array>::adopt(new engine::Array())),
      items_(engine::RefPtr<engine::Array>::adopt(new engine::Array())) {}

LinesData* LinesData::create() {
    auto* data = new LinesData();
    return engine::createAutoreleased(data, data->init());
}

LinesData* LinesData::createWithFile(const std::string& path) {
    auto* data = new LinesData();
    return engine::createAutoreleased(data, data->initWithFile(path));
}

bool LinesData::init() {
    linesResouce("Lines.plist");
    return true;
}

bool LinesData::initWithFile(const std::string& path) {
    // The folder keeps its trailing slash: "machines/3/Lines.plist" gives "machines/3/", and a
    // bare file name gives an empty folder. An empty image name stays empty, since prefixing it
    // would yield the path of the folder itself.
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    linesResouceWithPath(path,
                         [folder](const std::string& name) { return name.empty() ? name : folder + name; });
    return true;
}

void LinesData::linesResouce(const std::string& name) {
    linesResouceWithPath(SlotResourcePath::pathWithFileName(name), SlotResourcePath::pathWithFileName);
}

void LinesData::linesResouceWithPath(const std::string& path, const LinesItem::Resolver& resolve) {
    // Emptied before the read, so a failed load leaves no entries of the file loaded earlier.
    menuItems_->removeAllObjects();
    items_->removeAllObjects();
    const std::string file = TableProblems::fileName(path.empty() ? std::string("Lines.plist") : path);
    engine::RefPtr<engine::Dictionary> table = path.empty() ? nullptr : engine::Plist::readDictionary(path);
    if (!table) {
        TableProblems::report(file, "", "unreadable; no line buttons and no payline pictures");
        engine::assertBox("jni/../../Classes/LinesData", "linesResouce", 52);
        return;
    }
    engine::Dictionary* menu = table->dictionaryForKey("lines_item");
    if (!menu) {
        TableProblems::report(file, "lines_item", "missing; no line buttons");
        // A missing button section does not end the load; the pictures below are still read.
        engine::assertBox("jni/../../Classes/LinesData", "linesResouce", 57);
    } else {
        // Keys must run from 1 without gaps: with only items 1 and 3 the count is 2, so item 2 is
        // reported and item 3 is not read.
        for (size_t i = 1; i <= menu->count(); ++i) {
            const std::string key = "lines_menu_item" + std::to_string(i);
            LinesMenuItem* item = LinesMenuItem::create(menu->dictionaryForKey(key), resolve);
            if (item) {
                menuItems_->addObject(item);
            } else {
                TableProblems::report(file, "lines_item." + key, "missing or not a dictionary");
            }
        }
    }
    engine::Dictionary* pictures = table->dictionaryForKey("lines");
    if (!pictures) {
        TableProblems::report(file, "lines", "missing; no payline pictures");
        return;
    }
    for (size_t i = 1; i < pictures->count(); ++i) {
        const std::string key = "lines" + std::to_string(i);
        LinesItem* item = LinesItem::create(pictures->dictionaryForKey(key), resolve);
        if (item) {
            items_->addObject(item);
        } else {
            TableProblems::report(file, "lines." + key, "missing or not a dictionary");
        }
    }
}
