#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "slot/IconData.h"

// One reel: its four sprite slots (spaces 0 to 3 at the start), how long after
// a stop request it starts taking in its stop symbols, and whether it does.
class RowData : public engine::Ref {
  public:
    static constexpr int kSlots = 4;

    ENGINE_CREATE_FUNC(RowData)
    bool init();

    // Slot i (0 to 3), in creation order; null outside.
    IconData* getIconData(int i) const { return i >= 0 && i < kSlots ? slots[i].get() : nullptr; }
    float getStopDelay() const { return stopDelay; }
    void setStopDelay(float seconds) { stopDelay = seconds; }
    bool getFeeding() const { return feeding; }
    void setFeeding(bool on) { feeding = on; }

  private:
    engine::RefPtr<IconData> slots[kSlots];
    float stopDelay = 0;
    bool feeding = false;
};
