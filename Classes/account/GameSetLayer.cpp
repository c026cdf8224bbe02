#include "account/GameSetLayer.h"

void GameSetLayer::initWithDelegate(GameSetDelegate* delegate) {
    delegate_ = delegate;
}
