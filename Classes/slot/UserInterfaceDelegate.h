#pragma once

// What the slot-machine screen's widgets and the player's input values report
// to the screen controller. Every operation has an empty default body so that a
// listener overrides only what it needs. The input values (InputData) use the
// four ...Changed operations; the screen's widgets use the rest.
class UserInterfaceDelegate {
  public:
    virtual ~UserInterfaceDelegate() = default;
    virtual void payTableBtnSelected() {}
    virtual void linesPlusBtnSelected() {}
    virtual void linesSubBtnSelected() {}
    virtual void betPlusBtnSelected() {}
    virtual void betSubBtnSelected() {}
    virtual void maxLinesBtnSelected() {}
    virtual void spinBtnSelected() {}
    virtual void addBoostersLayer(int) {}
    virtual void levelUp() {}
    virtual void shopBtnSelected() {}
    virtual void wheelBtnSelected() {}
    virtual void backBtnSelected() {}
    virtual void setBtnSelected() {}
    virtual void linesChanged() {}
    virtual void betsChanged() {}
    virtual void totalBetsChanged() {}
    virtual void winsChanged() {}
    virtual void linesMenuPress(int) {}
    virtual void touchForStartPlay() {}
    virtual void showAllLinesOver() {}
};
