#pragma once

// What the statistics page reports to the hub.
class RecordInfoDelegate {
  public:
    virtual ~RecordInfoDelegate() = default;
    // The statistics arrived; the hub builds the page (initInterface).
    virtual void calledWhenRecordNetWorkFinish() {}
    virtual void calledWhenRecordInfoClose() {}
    // The profile tab: back to the profile the page was opened from.
    virtual void calledWhenRecordInfoBack(int index) { (void)index; }
};
