#pragma once

// What a product view reports to the store panel that holds it.
class ShowProductsDelegate {
  public:
    virtual ~ShowProductsDelegate() = default;
    // Leave the store (the session check answered neither "1" nor "2").
    virtual void banckShopLayer() {}
    // A purchase ended with the record refreshed: close and show the new balances.
    virtual void refreshWhenShopChenged() {}
};
