#pragma once

// What the rules pages report to the slot screen's controller: back to the game.
class RulesInfoDelegate {
  public:
    virtual ~RulesInfoDelegate() = default;
    virtual void returnGame() {}
};
