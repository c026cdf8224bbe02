#include "bonus/SmallGames.h"

void SmallGames::init(GameInfoDelegate* delegate) {
    delegate_ = delegate;
}
