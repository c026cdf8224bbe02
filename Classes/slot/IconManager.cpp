/*
 * Loads the thirteen symbol definitions from a score table and answers lookups by symbol number.
 * Loading first creates or resets all definitions, then walks the symbols in creation order, finds
 * each one's entry by key and copies its values into the matching definition. The key being read
 * is kept in currentKey_ so that problems found deeper in the load can name it. Problems are
 * reported and the load goes on, leaving the affected symbol with whatever could be read.
 */
#include "slot/IconManager.h"

#include "engine/base/Plist.h"
#include "engine/base/String.h"
#include "slot/SlotResourcePath.h"
#include "slot/TableProblems.h"

namespace {
const char* const kScoreTable = "MapScore.plist";

// Maps a symbol number to its place in icons_: 11, 12 and 13 go to 0, 1 and 2, and 1 to 10 go to 3
// to 12. This must agree with kCreationOrder, or a lookup returns another symbol's definition.
int slotOf(int n) {
    if (n >= IconWild && n <= IconBonus) return n - IconWild;
    if (n >= Icon1 && n <= Icon10) return n + 2;
    return -1;
}

std::string keyOf(int n) {
    switch (n) {
        case IconWild:
            return "Icon_Wild";
        case IconScatter:
            return "Icon_Scatter";
        case IconBonus:
            return "Icon_Bonus";
        default:
            return "Icon_" + std::to_string(n);
    }
}
}  // namespace

IconManager* IconManager::create() {
    auto* manager = new IconManager();
    return engine::createAutoreleased(manager, manager->init());
}

IconManager* IconManager::createWithFile(const std::string& path) {
    auto* manager = new IconManager();
    return engine::createAutoreleased(manager, manager->initWithFile(path));
}

IconManager::~IconManager() {
    for (IconObject*& icon : icons_) {
        // Gives back the one reference that initWithFile gained by creating the object with new.
        if (icon) icon->release();
        icon = nullptr;
    }
}

namespace {
const int kCreationOrder[13] = {IconWild, IconScatter, IconBonus, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
}

bool IconManager::init() {
    // The empty path only creates and resets the definitions. That has to come before the load,
    // which looks them up and appends to their multiplier lists. The load's result is not passed
    // on, so a missing table still gives a usable manager.
    if (!initWithFile(std::string())) return false;
    setFromFile();
    return true;
}

bool IconManager::initWithFile(const std::string& path) {
    for (int i = 0; i < 13; ++i) {
        // Existing objects are reset in place, so a second call keeps the pointers handed out
        // before.
        if (!icons_[i]) {
            icons_[i] = new IconObject();
        }
        icons_[i]->init(static_cast<IconNumber>(kCreationOrder[i]));
    }
    if (!path.empty()) setFromFile(path);
    return true;
}

bool IconManager::setFromFile() {
    return setFromFile(SlotResourcePath::pathWithFileName(kScoreTable));
}

bool IconManager::setFromFile(const std::string& path) {
    sourcePath_ = path;
    if (path.empty()) {
        TableProblems::report(kScoreTable, "", "not found; no symbol pays");
        return false;
    }
    engine::RefPtr<engine::Dictionary> table = engine::Plist::readDictionary(path);
    if (!table) {
        TableProblems::report(TableProblems::fileName(path), "", "unreadable; no symbol pays");
    }
    for (int n : kCreationOrder) {
        currentKey_ = keyOf(n);
        // With an unreadable table each entry is null and readIconObject returns at once; the
        // check on table below keeps this to one report instead of thirteen more.
        engine::Dictionary* entry = table ? table->dictionaryForKey(currentKey_) : nullptr;
        if (table && !entry) {
            TableProblems::report(TableProblems::fileName(path), currentKey_,
                                  table->hasKey(currentKey_) ? "not a dictionary; the symbol never pays"
                                                             : "missing; the symbol never pays");
        }
        readIconObject(entry, definitionWithNumber(n));
    }
    currentKey_.clear();
    return true;
}

void IconManager::readIconObject(engine::Dictionary* dictionary, IconObject* icon) {
    if (!dictionary || !icon) return;
    const std::string file = TableProblems::fileName(sourcePath_.empty() ? kScoreTable : sourcePath_);
    const std::string& key = currentKey_;
    icon->setLeastAppearNumForWin(dictionary->intForKey("leastAppearNumForWin"));
    engine::Ref* list = dictionary->objectForKey("multipleArrayForApearNum");
    if (auto* multiples = dynamic_cast<engine::Array*>(list)) {
        for (engine::Ref* item : *multiples) {
            bool ok = false;
            std::string text = engine::textOfValue(item, &ok);
            if (!ok) {
                TableProblems::report(file, key + ".multipleArrayForApearNum",
                                      "an element is not a number text");
            }
            // The text is added even after a report, because an element's position stands for a
            // count and leaving one out would shift all later ones.
            icon->addMultiple(text);
        }
    } else if (list) {
        TableProblems::report(file, key + ".multipleArrayForApearNum", "not an array; the symbol never pays");
    }
    // The file's flag is stored inverted: a symbol allowed in all columns is not restricted.
    icon->setRestricted(!dictionary->boolForKey("InAllColumn", false));

    // Counts that can occur and the list elements they read: lines and wild
    // candidates read least .. 5; the scatter reads 1 .. 5 (a list too short for
    // a count there falls back to 2.0, so it is not an error).
    const int least = icon->getLeastAppearNumForWin();
    // With a least count of 3, the counts 3, 4 and 5 need 5 - 3 + 1 = 3 elements; a list of two is
    // reported, since count 5 would read index 2.
    const int have = static_cast<int>(icon->getMultipleArrayForApearNum()->count());
    if (icon->getNumber() != IconScatter && least > 0 && least <= 5 && have < 5 - least + 1) {
        TableProblems::report(file, key + ".multipleArrayForApearNum",
                              "holds " + std::to_string(have) + " values but counts " +
                                  std::to_string(least) + " to 5 need " + std::to_string(5 - least + 1) +
                                  "; the missing counts pay 0");
    }
    // The value is reported but stays stored as read, without clamping.
    if (least < 0 || least > 5) {
        TableProblems::report(
            file, key + ".leastAppearNumForWin",
            "is " + std::to_string(least) + ", outside 0 to 5; the symbol never pays on a line");
    }
}

IconObject* IconManager::iconObjectWithNumber(int n) const {
    if (n < Icon1 || n > Icon10) return nullptr;
    return icons_[slotOf(n)];
}

IconObject* IconManager::definitionWithNumber(int n) const {
    int slot = slotOf(n);
    return slot < 0 ? nullptr : icons_[slot];
}

void IconManager::createIconObject(IconNumber n, IconObject* icon) const {
    IconObject* definition = definitionWithNumber(n);
    // An unknown number or a null target leaves the target unchanged.
    if (definition && icon) icon->init(definition);
}

engine::Array* IconManager::iconObjectArrayInCurLevel(engine::Array* array) const {
    if (!array) array = new engine::Array();
    // The array receives the manager's own definitions, not copies, so changing one of them
    // changes the catalogue.
    for (IconObject* icon : icons_) array->addObject(icon);
    return array;
}

bool IconManager::returnCurBonusRule() const {
    // Reads the definition directly, so initWithFile must have filled icons_ first.
    return icons_[slotOf(IconBonus)]->isRestricted();
}
