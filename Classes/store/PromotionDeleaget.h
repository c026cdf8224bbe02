#pragma once

// What the promotion panel reports to the lobby.
class PromotionDeleaget {
  public:
    virtual ~PromotionDeleaget() = default;
    // Remove the panel (closed, or the player's level is below the server's minimum).
    virtual void closePromotionLayer() {}
    // The player chose to buy: remove the panel and open the store.
    virtual void goBuyView() {}
};
