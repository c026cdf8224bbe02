/*
 * Checks the conversion between layout and design coordinates in both directions.
 */
#include <gtest/gtest.h>

#include "app/ScreenPointConvert.h"

TEST(ScreenPointConvert, LayoutAndDesignSpacesMapBothWays) {
    using engine::Point;
    // Points lose an offset of (32, 64) and are halved: (512 - 32) / 2 = 240 and (384 - 64) / 2 =
    // 160.
    EXPECT_EQ(ScreenPointConvert::convertPointToIPHONE(Point(512, 384)), Point(240, 160));
    EXPECT_EQ(ScreenPointConvert::convertPointToIPHONE(Point(32, 64)), Point(0, 0));
    EXPECT_EQ(ScreenPointConvert::convertPointToIPHONE(Point(992, 704)), Point(480, 320));
    EXPECT_EQ(ScreenPointConvert::convertPointToIPAD(Point(240, 160)), Point(512, 384));
    Point p(190, 570);
    EXPECT_EQ(ScreenPointConvert::convertPointToIPAD(ScreenPointConvert::convertPointToIPHONE(p)), p);
    // Distances have no offset and are just halved or doubled.
    EXPECT_FLOAT_EQ(ScreenPointConvert::convertDistanceToIPHONE(30), 15);
    EXPECT_FLOAT_EQ(ScreenPointConvert::convertNumByDevice(35), 17.5f);
    EXPECT_FLOAT_EQ(ScreenPointConvert::convertDistanceToIPAD(15), 30);
}
