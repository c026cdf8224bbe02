#include "screen/MessageTip.h"

bool MessageTip::init() {
    return engine::Layer::init();
}

void MessageTip::messageTipMoneyNotEnough(MessageTipDelegate* delegate) {
    kind_ = Kind::MoneyNotEnough;
    delegate_ = delegate;
}

void MessageTip::messageTipUpgrade(MessageTipDelegate* delegate, int level, float reward,
                                   const std::string& iconName, bool ready) {
    kind_ = Kind::Upgrade;
    delegate_ = delegate;
    level_ = level;
    reward_ = reward;
    iconName_ = iconName;
    ready_ = ready;
}

void MessageTip::messageTipDoubleTimes(MessageTipDelegate* delegate, int count) {
    kind_ = Kind::DoubleTimes;
    delegate_ = delegate;
    count_ = count;
}

void MessageTip::messageTipBouns(MessageTipDelegate* delegate, float amount) {
    kind_ = Kind::Bouns;
    delegate_ = delegate;
    reward_ = amount;
}
