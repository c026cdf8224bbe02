#pragma once

// Which in-game message panel to open; only the coins-not-enough panel exists.
enum MessageTipType {
    MessageTipTypeMoneyNotEnough = 1,
};
