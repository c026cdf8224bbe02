#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/src/MachineRules.h"
#include "server/src/SpinOdds.h"
#include "server/src/WheelTable.h"

namespace slotserver {

// The machines the server knows, read once at start from the content folder
// (machines 2 and up, listed in "MapList.plist") and the packaged folder
// (machine 1). Read-only afterwards, so request threads share it unlocked.
class MachineCatalog {
  public:
    // Returns the problems found (one line each); machines whose tables cannot
    // be read are left out, so spins reported on them are refused.
    std::vector<std::string> load(const std::string& contentDir, const std::string& packageDir);

    const MachineRules* machine(int mapLevel) const;
    // The odds of `machine` at `lines`, computed on first use (calibrationSpins
    // spins of the simulator) and kept for the process; null when they cannot be.
    std::shared_ptr<const SpinOdds> odds(const MachineRules& machine, int lines) const;
    void setCalibrationSpins(uint64_t spins) { calibrationSpins_ = spins; }
    const WheelTable& wheel() const { return wheel_; }
    size_t size() const { return machines_.size(); }

    // One machine folder's tables ("MapScore.plist", "InputRules.plist", "LinesRules.plist").
    static bool readMachine(const std::string& folder, MachineRules& rules, std::string& problem);

  private:
    // Odds once computed, found without a lock: the table's shape is made at
    // load (one entry per machine and line count) and each entry is set once.
    struct KnownOdds {
        std::atomic<const SpinOdds*> ready{nullptr};
        std::shared_ptr<const SpinOdds> keep;
    };
    std::map<int, MachineRules> machines_;
    std::map<std::pair<int, int>, std::unique_ptr<KnownOdds>> known_;
    std::unique_ptr<std::mutex> knowing_ = std::make_unique<std::mutex>();  // movable, as the catalog is
    WheelTable wheel_;
    uint64_t calibrationSpins_ = 1u << 22;
};

}  // namespace slotserver
