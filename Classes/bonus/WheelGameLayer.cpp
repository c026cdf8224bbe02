#include "bonus/WheelGameLayer.h"

void WheelGameLayer::WheelGameView(WheelGameDelegate* delegate) {
    delegate_ = delegate;
}
