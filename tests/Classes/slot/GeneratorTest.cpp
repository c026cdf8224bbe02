/*
 * Tests how Probability and its ReelGenerator turn draws into reel windows and filler, with tables
 * written to a temporary folder. Exact boundaries are checked by replaying a few chosen draws,
 * while general rules are checked over thousands of windows from a seeded source. A draw source
 * object takes effect while it is in scope, so it has to be created before the window is asked
 * for. The last groups feed in damaged tables, where a window must still come out, and check the
 * frame names.
 */
#include <gtest/gtest.h>

#include <set>

#include "support/SlotFixtures.h"
#include "slot-sim/FastDraw.h"
#include "slot/PayTable.h"
#include "slot/Probability.h"
#include "slot/TableProblems.h"

using namespace slotfixtures;

namespace {
struct Generator {
    // Declared before probability, so the folder exists when the tables are written and outlives
    // the object built from them.
    TempDir dir;
    engine::RefPtr<Probability> probability;
    Generator(const std::string& name, engine::Dictionary* table, bool bonusEverywhere = true) : dir(name) {
        probability =
            Probability::createWithFiles(dir.write("Probability.plist", table),
                                         dir.write("MapScore.plist", standardScoreTable(bonusEverywhere)));
    }
};

// A game draw source fed by a seeded generator, so long runs stay reproducible.
struct SeededDraws : ReplayDraws {
    // The generator sits behind a shared pointer because a lambda's captures are const by default,
    // and so that copies of the callback continue one sequence instead of restarting it.
    explicit SeededDraws(uint64_t seed)
        : ReplayDraws([draw = std::make_shared<FastDraw>(seed, 0)]() { return (*draw)(); }) {}
};

// Makes two checks short: a set as large as its column means no symbol repeats, and equal sets
// mean the same symbols in whatever order.
std::set<int> setOf(const std::vector<IconNumber>& column) {
    return std::set<int>(column.begin(), column.end());
}
}  // namespace

TEST(DrawTest, FlatPickBoundariesInSinglePrecision) {
    Generator g("flat", probabilityTable({}));
    const ReelGenerator& reels = g.probability->getReelGenerator();
    // The flat pick's ranges by hundredths: symbol k covers [from, to].
    const int ranges[10][2] = {{1, 9},   {10, 19}, {20, 29}, {30, 39}, {40, 50},
                               {51, 59}, {60, 70}, {71, 79}, {80, 90}, {91, 100}};
    // Hundredths run from 1 to 100 while flatSymbolAt takes 0 to 99, hence h - 1. The shares are
    // uneven: symbol 1 has nine values, symbol 5 has eleven and symbol 10 has ten.
    for (int k = 1; k <= 10; ++k) {
        for (int h = ranges[k - 1][0]; h <= ranges[k - 1][1]; ++h)
            EXPECT_EQ(reels.flatSymbolAt(h - 1), k) << "r = " << h;
    }
    {
        ReplayDraws draws({drawFor(10)});
        EXPECT_EQ(g.probability->getAverageProbabilityWithIcon(), Icon2);
    }
    {
        ReplayDraws draws({drawFor(50) + 100u * 7u});  // u mod 100 is what counts
        EXPECT_EQ(g.probability->getAverageProbabilityWithIcon(), Icon5);
    }
    // The first reel compares in single precision against its own thresholds: 0.10 is still symbol 1.
    EXPECT_EQ(reels.firstReelSymbolAt(drawFor(10)), 1);
    // 0.11 is the first value past symbol 1 on this reel, whereas the flat pick already changes to
    // symbol 2 at 0.10.
    EXPECT_EQ(reels.firstReelSymbolAt(drawFor(11)), 2);
    EXPECT_EQ(reels.firstReelSymbolAt(drawFor(100)), 10);
}

TEST(DrawTest, FirstReelCapLimitsTheFlatPick) {
    Generator g("cap", probabilityTable({{"Probability_Icon6_In_column1", 1.0},
                                         {"Probability_Icon7_In_column1", 1.0},
                                         {"Probability_Icon8_In_column1", 1.0},
                                         {"Probability_Icon9_In_column1", 1.0}}));
    // Covers all hundred indices. In the uncapped flat ranges symbol 7 begins at 0.60, so from
    // index 59 upwards it is the cap that keeps the result at 6 or below.
    for (int index = 0; index < 100; ++index) {
        EXPECT_LE(g.probability->getReelGenerator().flatSymbolAt(index), 6);
        EXPECT_LE(g.probability->getReelGenerator().firstReelSymbolAt(index), 6);
    }
}

TEST(WindowTest, NoRepeatsNoSpecialsMeansNoSharedNeighbours) {
    Generator g("plain", probabilityTable({}));
    SeededDraws draws(11);
    IconColumns window;
    for (int spin = 0; spin < 5000; ++spin) {
        g.probability->refreshValidIconArray(window);
        ASSERT_EQ(window.size(), 5u);
        for (int reel = 0; reel < 5; ++reel) {
            ASSERT_EQ(window[reel].size(), 3u);
            ASSERT_EQ(setOf(window[reel]).size(), 3u);
            if (reel > 0) {
                // Only direct neighbours are compared; reels one and three may share symbols. With
                // ten plain symbols and three barred by the reel on the left, seven remain for
                // three places.
                for (IconNumber n : window[reel]) ASSERT_EQ(setOf(window[reel - 1]).count(n), 0u);
            }
        }
    }
}

TEST(WindowTest, SpecialsAtMostOnceAndRestrictedNeverOnOuterReels) {
    engine::Dictionary* table = probabilityTable({{"Probability_Wild_In_Interface", 0.3},
                                                  {"Probability_Scatter_In_Interface", 0.2},
                                                  {"Probability_Bonus_In_Interface", 0.2},
                                                  {"Probability_column2_front_column", 0.5},
                                                  {"Probability_column3_front_column", 0.5},
                                                  {"Probability_column4_front_column", 0.5},
                                                  {"Probability_column5_front_column", 0.5}});
    // Gives the specials a chance of 1.0 on every reel, the outer ones included. Only the
    // restriction in the score table can then keep Wild and Bonus off reels one and five.
    for (const char* s : {"Bonus", "Scatter", "Wild"}) {
        for (int k = 1; k <= 5; ++k)
            table->setObject(text("1.0"), std::string("Probability_") + s + "_In_column" + std::to_string(k));
    }
    engine::Dictionary* score = standardScoreTable(false);
    // Replaces the Wild's entry with one whose last flag is false, matching the false passed for
    // the Bonus in the line above.
    score->setObject(iconEntry("3", {"50", "200", "1000"}, false), "Icon_Wild");
    TempDir dir("specials");
    engine::RefPtr<Probability> probability = Probability::createWithFiles(
        dir.write("Probability.plist", table), dir.write("MapScore.plist", score));
    SeededDraws draws(5);
    IconColumns window;
    // Indexed directly by symbol number, so it must stay larger than the highest symbol on a reel.
    int inner[14] = {};
    for (int spin = 0; spin < 20000; ++spin) {
        probability->refreshValidIconArray(window);
        for (int reel = 0; reel < 5; ++reel) {
            ASSERT_EQ(setOf(window[reel]).size(), 3u) << "a symbol twice on reel " << reel + 1;
            for (IconNumber n : window[reel]) {
                const bool outer = reel == 0 || reel == 4;
                // Scatter is left out of these two checks, because nothing in this set-up
                // restricts it to the inner reels.
                if (outer) {
                    ASSERT_NE(n, IconWild);
                    ASSERT_NE(n, IconBonus);
                } else {
                    ++inner[n];
                }
            }
        }
    }
    // Without these counts the test would also pass if no special ever appeared.
    EXPECT_GT(inner[IconWild], 0);
    EXPECT_GT(inner[IconBonus], 0);
    EXPECT_GT(inner[IconScatter], 0);
}

TEST(WindowTest, BonusOnlyWhereItsReelChanceAllows) {
    Generator g("bonus3", probabilityTable({{"Probability_Bonus_In_Interface", 1.0},
                                            {"Probability_Bonus_In_column3", 1.0}}));
    SeededDraws draws(3);
    IconColumns window;
    int bonusSpins = 0;
    for (int spin = 0; spin < 3000; ++spin) {
        g.probability->refreshValidIconArray(window);
        for (int reel = 0; reel < 5; ++reel) {
            int bonus = 0;
            for (IconNumber n : window[reel]) bonus += n == IconBonus;
            // The overall chance is 1.0, but only column 3 has a chance of its own, so exactly one
            // Bonus is expected at index 2 and none elsewhere.
            ASSERT_EQ(bonus, reel == 2 ? 1 : 0);
        }
        ++bonusSpins;
    }
    EXPECT_EQ(bonusSpins, 3000);
}

TEST(WindowTest, CertainRepeatsCopyReelOneInShuffledOrder) {
    // A chance of 1.5 leaves no draw that misses, not even 1.00. The test after the next one shows
    // that 1.0 would not be enough.
    Generator g("repeat", probabilityTable({{"Probability_column2_front_column", 1.5},
                                            {"Probability_column3_front_column", 1.5},
                                            {"Probability_column4_front_column", 1.5},
                                            {"Probability_column5_front_column", 1.5}}));
    SeededDraws draws(8);
    IconColumns window;
    bool reordered = false;
    for (int spin = 0; spin < 2000; ++spin) {
        g.probability->refreshValidIconArray(window);
        for (int reel = 1; reel < 5; ++reel) {
            ASSERT_EQ(setOf(window[reel]), setOf(window[0]));
            // The sets above ignore order, so this separately records that some reel differed from
            // its neighbour in sequence.
            reordered |= window[reel] != window[reel - 1];
        }
    }
    EXPECT_TRUE(reordered);
}

TEST(WindowTest, RepeatChanceOfOneStillMissesOnADrawOfOne) {
    Generator g("repeat1", probabilityTable({{"Probability_column2_front_column", 1.0}}));
    const std::vector<IconNumber> pool = {Icon1, Icon2, Icon3};
    {
        // 0.99 is below the chance of 1.0, so the reel repeats and takes the pool's entry at index
        // 1, Icon2.
        ReplayDraws draws({drawFor(99)});
        EXPECT_EQ(g.probability->getValidOtherRowIcon(pool, 1, 2), Icon2);
    }
    {
        // 1.00 is not below 1.0, so the repeat misses. The second draw then goes to the flat pick,
        // where 0.55 lies in 0.51 to 0.59 and gives symbol 6.
        ReplayDraws draws({drawFor(100), drawFor(55)});
        EXPECT_EQ(g.probability->getValidOtherRowIcon(pool, 1, 2), Icon6);
    }
    {
        // The flat pick skips symbols of the pool: 0.15 is symbol 2, then 0.45 is 5.
        ReplayDraws draws({drawFor(100), drawFor(15), drawFor(45)});
        EXPECT_EQ(g.probability->getValidOtherRowIcon(pool, 0, 2), Icon5);
    }
}

TEST(WindowTest, ShuffleOrders) {
    Generator g("shuffle", probabilityTable({}));
    struct Case {
        int pa, pb, pc;
        std::vector<IconNumber> order;
    };
    // With three different draws the symbols are ordered by draw, highest first: 50, 10, 90 gives
    // Icon3, Icon1, Icon2. Ties do not follow that sorting: 50, 50, 10 gives 3, 2, 1 although the
    // third symbol drew the least. The last two rows pin this behaviour.
    const Case cases[] = {{90, 50, 10, {Icon1, Icon2, Icon3}}, {90, 10, 50, {Icon1, Icon3, Icon2}},
                          {50, 10, 90, {Icon3, Icon1, Icon2}}, {50, 90, 10, {Icon2, Icon1, Icon3}},
                          {10, 90, 50, {Icon2, Icon3, Icon1}}, {10, 50, 90, {Icon3, Icon2, Icon1}},
                          {50, 50, 10, {Icon3, Icon2, Icon1}}, {90, 50, 50, {Icon1, Icon3, Icon2}}};
    for (const Case& c : cases) {
        ReplayDraws draws({drawFor(c.pa), drawFor(c.pb), drawFor(c.pc)});
        std::vector<IconNumber> column;
        g.probability->randomOrder(Icon1, Icon2, Icon3, column);
        EXPECT_EQ(column, c.order) << c.pa << " " << c.pb << " " << c.pc;
    }
}

TEST(WindowTest, ShuffleTableFollowsTheRule) {
    // A key packs four flags, so 16 keys cover every combination. The stored table is held against
    // the function that states the rule, and changing only one of them fails here.
    for (unsigned key = 0; key < 16; ++key) {
        uint8_t order[3];
        ReelGenerator::shuffleOrderFor(key & 1, key & 2, key & 4, key & 8, order);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(order[i], ReelGenerator::kShuffleOrders[key][i]) << key;
    }
}

TEST(FillerTest, FillerNeverWins) {
    // Wild and repeat chances are raised on purpose: filler has to stay free of specials and
    // matches even when the table favours them.
    engine::Dictionary* table = probabilityTable({{"Probability_Wild_In_Interface", 0.5},
                                                  {"Probability_column2_front_column", 0.9},
                                                  {"Probability_Wild_In_column2", 1.0},
                                                  {"Probability_Icon1_In_column1", 0.3}});
    Generator g("filler", table);
    PayTable pays;
    // Pays come from the same icon manager as the reels, so a win is judged by the score table
    // this generator loaded.
    pays.configure(*g.probability->getIconManager());
    SeededDraws draws(21);
    IconColumns filler;
    for (int spin = 0; spin < 5000; ++spin) {
        g.probability->refreshInvalidIconArray(filler);
        ASSERT_EQ(filler.size(), 5u);
        for (int reel = 0; reel < 5; ++reel) {
            // Filler columns have four symbols, one more than the three of a spin's window.
            ASSERT_EQ(filler[reel].size(), 4u);
            ASSERT_EQ(setOf(filler[reel]).size(), 4u);
            for (IconNumber n : filler[reel]) ASSERT_FALSE(Probability::isSpecifyIcon(n));
        }
        // Every left-to-right path through the top three rows pays nothing.
        for (int path = 0; path < 243; ++path) {
            int symbols[5];
            // Reads the path number as five base-3 digits, one row per reel, lowest digit first.
            // Path 5 is 2 + 1 x 3, which takes row 2 on reel one, row 1 on reel two and row 0 on
            // the rest; 3 to the fifth gives the 243 paths.
            for (int reel = 0, p = path; reel < 5; ++reel, p /= 3) symbols[reel] = filler[reel][p % 3];
            ASSERT_EQ(pays.evaluateLine(symbols).number, 0);
            // A run of 1 is stricter than paying nothing: the second reel must already break the
            // line.
            ASSERT_EQ(pays.evaluateLine(symbols).run, 1);
        }
    }
}

TEST(BadTableTest, UnreachableSymbolsNeverHang) {
    // Empty bytes mean that no file is written and the path points to an absent one.
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"missing", ""},
        {"truncated",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Probability_Icon1"},
        {"wrong types",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Probability_Icon1_In_column1</key><array/>"
         "<key>Probability_Icon2_In_column1</key><dict/></dict></plist>"},
        {"everything symbol 1",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Probability_Icon1_In_column1</key>"
         "<string>1.0</string><key>Probability_Icon2_In_column1</key><string>1.0</string></dict></plist>"},
    };
    for (const Case& c : cases) {
        // The element's position in the array gives each case its own folder name.
        TempDir dir(std::string("badtable-") + std::to_string(&c - cases));
        const std::string path =
            c.bytes.empty() ? dir.file("absent.plist") : dir.writeText("Probability.plist", c.bytes);
        // Created before the tables are loaded, so that problems reported during loading are
        // collected.
        TableProblems::Collector problems;
        engine::RefPtr<Probability> probability =
            Probability::createWithFiles(path, dir.write("MapScore.plist", standardScoreTable()));
        EXPECT_FALSE(problems.problems().empty()) << c.name;
        SeededDraws draws(1);
        IconColumns window;
        // The last case is the hard one: reel one can draw only symbol 1, yet a window needs three
        // different symbols and filler four. A search relying on draws alone would not end.
        for (int spin = 0; spin < 50; ++spin) {
            probability->refreshValidIconArray(window);
            for (int reel = 0; reel < 5; ++reel) ASSERT_EQ(setOf(window[reel]).size(), 3u) << c.name;
            probability->refreshInvalidIconArray(window);
            for (int reel = 0; reel < 5; ++reel) ASSERT_EQ(setOf(window[reel]).size(), 4u) << c.name;
        }
    }
    // A stuck generator still gets a window: the searches give up after a bounded number of draws.
    Generator g("stuck", probabilityTable({}));
    // 0.05 leads to symbol 1 each time, so the other three symbols of a column cannot come from
    // drawing.
    ReplayDraws stuck({drawFor(5)});
    IconColumns window;
    g.probability->refreshInvalidIconArray(window);
    for (int reel = 0; reel < 5; ++reel) EXPECT_EQ(setOf(window[reel]).size(), 4u);
}

TEST(NameTest, FrameNames) {
    // Plain symbols use their two-digit number, while Bonus, Scatter and Wild use 0A, 0B and 0C.
    // IconNone and a number outside the known symbols give an empty name, and such a number does
    // not count as special either.
    EXPECT_EQ(Probability::nameWithIcon(Icon1), "01.png");
    EXPECT_EQ(Probability::nameWithIcon(Icon10), "10.png");
    EXPECT_EQ(Probability::nameWithIcon(IconWild), "0C.png");
    EXPECT_EQ(Probability::nameWithIcon(IconScatter), "0B.png");
    EXPECT_EQ(Probability::nameWithIcon(IconBonus), "0A.png");
    EXPECT_EQ(Probability::nameWithIcon(IconNone), "");
    EXPECT_EQ(Probability::nameWithIcon(static_cast<IconNumber>(14)), "");
    EXPECT_FALSE(Probability::isSpecifyIcon(Icon10));
    EXPECT_TRUE(Probability::isSpecifyIcon(IconBonus));
    EXPECT_FALSE(Probability::isSpecifyIcon(static_cast<IconNumber>(14)));
}
