#include "store/ShopLayer.h"

void ShopLayer::initWithDelegate(ShopLayerDeleaget* delegate, int tab) {
    delegate_ = delegate;
    tab_ = tab;
}
