/*
 * Maps points by a factor of 2 and an offset of (32, 64), and lengths by the factor alone: layout
 * (212, 430) becomes design (90, 183).
 */
#include "app/ScreenPointConvert.h"

engine::Point ScreenPointConvert::convertPointToIPHONE(const engine::Point& p) {
    return engine::Point((p.x - 32.0f) * 0.5f, (p.y - 64.0f) * 0.5f);
}

float ScreenPointConvert::convertDistanceToIPHONE(float d) {
    return d * 0.5f;
}

float ScreenPointConvert::convertNumByDevice(float d) {
    return d * 0.5f;
}

engine::Point ScreenPointConvert::convertPointToIPAD(const engine::Point& p) {
    return engine::Point(p.x * 2.0f + 32.0f, p.y * 2.0f + 64.0f);
}

float ScreenPointConvert::convertDistanceToIPAD(float d) {
    return d * 2.0f;
}
