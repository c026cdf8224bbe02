/*
 * Turns the plist tables of the slot machines and the bonus wheel into plain rules held in memory,
 * and hands out the odds per machine and line count. Loading reads machine 1 from the package
 * folder and the others from the content folder, then the wheel, and lastly makes one empty odds
 * slot for each machine and line count. Odds requests fill those slots later, so loading must be
 * over before other threads ask. A table that cannot be read adds a problem line and loading goes
 * on.
 */
#include "server/src/MachineCatalog.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Plist.h"

namespace slotserver {

namespace {
const char* const kScoreKeys[] = {"Icon_Wild", "Icon_Scatter", "Icon_Bonus", "Icon_1", "Icon_2",
                                  "Icon_3",    "Icon_4",       "Icon_5",     "Icon_6", "Icon_7",
                                  "Icon_8",    "Icon_9",       "Icon_10"};

// The device reads multipliers with a C-style decimal parse of the text's
// prefix; the bound must see the same number.
double prefixNumber(const std::string& text) {
    // Text that does not start with a number gives 0, which leaves the maximum in readMachine as
    // it was.
    return std::strtod(text.c_str(), nullptr);
}
}  // namespace

// The caller sets probabilityFile beforehand, as well as mapLevel and unlockLevel, which are left
// alone here. On false the rules may be half filled, so they must be dropped.
bool MachineCatalog::readMachine(const std::string& folder, MachineRules& rules, std::string& problem) {
    auto score = engine::Plist::readDictionary(folder + "/MapScore.plist");
    auto input = engine::Plist::readDictionary(folder + "/InputRules.plist");
    auto lines = engine::Plist::readDictionary(folder + "/LinesRules.plist");
    // The probability file is only tested for being readable; its content is not kept here.
    if (!score || !input || !lines || !engine::Plist::readDictionary(rules.probabilityFile)) {
        problem = folder + ": MapScore.plist, InputRules.plist, LinesRules.plist or " + rules.probabilityFile +
                  " missing or unreadable";
        return false;
    }
    rules.folder = folder;
    rules.maxLineMultiple = 0.0;
    for (const char* key : kScoreKeys) {
        engine::Dictionary* icon = score->dictionaryForKey(key);
        if (!icon) continue;
        engine::Array* list = icon->arrayForKey("multipleArrayForApearNum");
        if (!list) continue;
        for (engine::Ref* item : *list)
            rules.maxLineMultiple = std::max(rules.maxLineMultiple, prefixNumber(engine::textOfValue(item)));
    }
    rules.lineCounts.clear();
    rules.bets.clear();
    if (engine::Dictionary* items = input->dictionaryForKey("lines_item")) {
        // Keys are numbered from 1 and the entry count is the upper bound, so a gap can hide the
        // last ones: with keys 1, 2 and 4 the loop ends at 3.
        for (size_t i = 1; i <= items->count(); ++i) {
            std::string key = "lines_value" + std::to_string(i);
            if (items->hasKey(key)) rules.lineCounts.push_back(items->intForKey(key));
        }
    }
    if (engine::Dictionary* items = input->dictionaryForKey("bets_item")) {
        for (size_t i = 1; i <= items->count(); ++i) {
            std::string key = "bets_value" + std::to_string(i);
            if (items->hasKey(key)) rules.bets.push_back(items->doubleForKey(key));
        }
    }
    std::vector<int> paylineValues;
    for (size_t i = 1; i <= lines->count(); ++i) {
        engine::Dictionary* rule = lines->dictionaryForKey("lines_rule" + std::to_string(i));
        if (rule) paylineValues.push_back(rule->intForKey("lines_value"));
    }
    rules.activePaylines.clear();
    // With payline values 1, 2, 3, 4, 5, a line count of 3 activates three paylines.
    for (int count : rules.lineCounts) {
        rules.activePaylines[count] = static_cast<int>(
            std::count_if(paylineValues.begin(), paylineValues.end(), [count](int v) { return v <= count; }));
    }
    if (rules.lineCounts.empty() || rules.bets.empty() || paylineValues.empty()) {
        problem = folder + ": no line counts, bet steps or paylines";
        return false;
    }
    return true;
}

// Replaces everything loaded before, so pointers from machine() and the odds slots do not outlive
// a second call.
std::vector<std::string> MachineCatalog::load(const std::string& contentDir, const std::string& packageDir) {
    std::vector<std::string> problems;
    machines_.clear();
    wheel_ = WheelTable();

    MachineRules first;
    std::string problem;
    first.mapLevel = 1;
    first.unlockLevel = 1;
    // Machine 1 is packaged without its probability file; the devices download it from here.
    first.probabilityFile = contentDir + "/Probability.plist";
    if (readMachine(packageDir, first, problem))
        machines_[1] = first;
    else
        problems.push_back(problem);

    auto list = engine::Plist::readDictionary(contentDir + "/MapList.plist");
    if (!list) {
        problems.push_back(contentDir + "/MapList.plist missing or unreadable");
    } else if (engine::Array* names = list->arrayForKey("FolderNames")) {
        for (engine::Ref* item : *names) {
            std::string levelText = engine::textOfValue(item);
            // Text that is no number becomes 0 and is turned down below together with level 1,
            // which belongs to the packaged machine.
            int level = std::atoi(levelText.c_str());
            engine::Dictionary* entry = list->dictionaryForKey(levelText);
            if (level < 2 || !entry) {
                problems.push_back("MapList.plist: no machine entry for \"" + levelText + "\"");
                continue;
            }
            // The device reads a machine from "MapResource_" + level whatever
            // "FolderName" says; the server reads the same folder.
            MachineRules rules;
            rules.mapLevel = level;
            rules.unlockLevel = std::max(1, entry->intForKey("UnlockNeedLevel", 1));
            rules.probabilityFile = contentDir + "/MapResource_" + std::to_string(level) + "/Probability.plist";
            if (readMachine(contentDir + "/MapResource_" + std::to_string(level), rules, problem))
                machines_[level] = rules;
            else
                problems.push_back(problem);
        }
    }

    auto wheel = engine::Plist::readDictionary(contentDir + "/WheelProbability.plist");
    if (wheel) {
        wheel_.loaded = true;
        int from[12];
        for (int k = 1; k <= 12; ++k) {
            wheel_.partNum[k - 1] = wheel->intForKey("Part" + std::to_string(k) + "Num");
            from[k - 1] = wheel->intForKey("ProNum" + std::to_string(k));
        }
        // Each r stands for one percent. Segment k takes the values from its own start up to the
        // next segment's start: starts 0 and 10 give the first segment 0 to 9, a chance of 0.10.
        // Values no range holds go to the last segment, so the chances add up to 1.
        for (int r = 0; r < 100; ++r) {
            int segment = 11;
            for (int k = 0; k < 11; ++k)
                if (from[k] <= r && r < from[k + 1]) {
                    segment = k;
                    break;
                }
            wheel_.chance[static_cast<size_t>(segment)] += 0.01;
        }
    } else {
        problems.push_back(contentDir +
                           "/WheelProbability.plist missing or unreadable: wheel credits are refused");
    }
    known_.clear();
    for (const auto& m : machines_)
        for (int lines : m.second.lineCounts) known_[{m.first, lines}] = std::make_unique<KnownOdds>();
    return problems;
}

// A pair without a slot is still computed, but not stored here. The method can fill slots although
// const, because constness does not reach through the unique_ptr.
std::shared_ptr<const SpinOdds> MachineCatalog::odds(const MachineRules& machine, int lines) const {
    auto known = known_.find({machine.mapLevel, lines});
    // The acquire load pairs with the release store below: whoever sees ready set also sees the
    // finished keep.
    if (known != known_.end() && known->second->ready.load(std::memory_order_acquire)) return known->second->keep;
    std::string problem;
    std::shared_ptr<const SpinOdds> odds =
        SpinOdds::shared(machine.folder, machine.probabilityFile, lines, calibrationSpins_, problem);
    // A null result is not stored, so the next request tries again.
    if (odds && known != known_.end()) {
        std::lock_guard<std::mutex> lock(*knowing_);
        KnownOdds& entry = *known->second;
        // Several threads may have computed the same odds; only the first stores them, since
        // others may already be copying keep without the lock.
        if (!entry.ready.load(std::memory_order_relaxed)) {
            entry.keep = odds;
            entry.ready.store(odds.get(), std::memory_order_release);
        }
    }
    return odds;
}

const MachineRules* MachineCatalog::machine(int mapLevel) const {
    auto it = machines_.find(mapLevel);
    return it == machines_.end() ? nullptr : &it->second;
}

}  // namespace slotserver
