/*
 * Holds the fast paths of the simulator to slow, plain counterparts, demanding equality in each
 * field and not just similar statistics. The two sides of a comparison get separate generators
 * started from the same seed and stream, and where windows are drawn in bulk the generators are
 * read on afterwards to show that they stopped at the same place. MachineOne supplies a real
 * machine and expectSameSpin() compares two spins. The draw tests at the end check the generator
 * itself against a step-by-step version.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/SlotFixtures.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "slot-sim/FastDraw.h"
#include "slot-sim/SlotMachineModel.h"
#include "slot/LinesAllRules.h"
#include "slot/Probability.h"

// The simulator's shortcuts against its plain forms on machine 1 with its 25
// paylines: windows made side by side against one at a time, and the payline
// masks against the scan of every payline.
namespace {
const std::string kContent = std::string(SLOT_SOURCE_DIR) + "/content/";

struct MachineOne {
    engine::RefPtr<Probability> probability;
    engine::RefPtr<LinesAllRules> rules;
    SlotMachineModel model;
    // Loading runs with the log silenced. The sink is global, so it is restored here and not left
    // to the tests. The probabilities come from the server folder, the scores and paylines from
    // the package.
    MachineOne() {
        engine::Log::setSink([](const std::string&) {});
        probability = Probability::createWithFiles(kContent + "server/Probability.plist",
                                                   kContent + "package/MapScore.plist");
        rules = LinesAllRules::createWithFile(kContent + "package/LinesRules.plist");
        model.configure(*probability, *rules, 25);
        engine::Log::resetSink();
    }
};

// A failed ASSERT returns only from this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE
// to stop at the first differing spin instead of reporting each one that follows.
void expectSameSpin(const SlotMachineModel::Spin& expected, const SlotMachineModel::Spin& got, long spin) {
    ASSERT_EQ(expected.window, got.window) << "spin " << spin;
    // Must come before the loop, which indexes got.lineWins by the length of expected.lineWins.
    ASSERT_EQ(expected.lineWins.size(), got.lineWins.size()) << "spin " << spin;
    for (size_t i = 0; i < expected.lineWins.size(); ++i) {
        const SlotMachineModel::PaidLine& e = expected.lineWins[i];
        const SlotMachineModel::PaidLine& g = got.lineWins[i];
        ASSERT_EQ(e.line, g.line) << "spin " << spin;
        ASSERT_EQ(e.win.number, g.win.number) << "spin " << spin << " line " << e.line;
        ASSERT_EQ(e.win.run, g.win.run) << "spin " << spin << " line " << e.line;
        ASSERT_EQ(e.win.lead, g.win.lead) << "spin " << spin << " line " << e.line;
        ASSERT_EQ(e.win.scanned, g.win.scanned) << "spin " << spin << " line " << e.line;
        ASSERT_EQ(e.win.multiple, g.win.multiple) << "spin " << spin << " line " << e.line;
        ASSERT_EQ(e.win.wildCells, g.win.wildCells) << "spin " << spin << " line " << e.line;
    }
    ASSERT_EQ(expected.lineMultiple, got.lineMultiple) << "spin " << spin;
    ASSERT_EQ(expected.paidLines, got.paidLines) << "spin " << spin;
    ASSERT_EQ(expected.scatterCount, got.scatterCount) << "spin " << spin;
    ASSERT_EQ(expected.freePlay, got.freePlay) << "spin " << spin;
    ASSERT_EQ(expected.bonusCells, got.bonusCells) << "spin " << spin;
}
}  // namespace

TEST(SimulatorPathsTest, PairedSpinsPlayAsSpinsOneAtATime) {
    MachineOne m;
    // Four generators for two streams: pairA and aloneA both start at stream 0, pairB and aloneB
    // at stream 1. Sharing one between the two ways of playing would give them different draws.
    FastDraw pairA(5, 0), pairB(5, 1), aloneA(5, 0), aloneB(5, 1);
    SlotMachineModel::Spin gotA, gotB, expectedA, expectedB;
    long wins = 0;
    for (long i = 0; i < 100000; ++i) {
        m.model.spinPair(pairA, gotA, pairB, gotB);
        m.model.spin(aloneA, expectedA);
        m.model.spin(aloneB, expectedB);
        ASSERT_NO_FATAL_FAILURE(expectSameSpin(expectedA, gotA, i));
        ASSERT_NO_FATAL_FAILURE(expectSameSpin(expectedB, gotB, i));
        wins += gotA.paidLines + gotB.paidLines;
    }
    // Both ways took the same draws: the streams go on alike.
    for (int k = 0; k < 100; ++k) {
        ASSERT_EQ(aloneA(), pairA());
        ASSERT_EQ(aloneB(), pairB());
    }
    // Over 200,000 spins this asks for more than one paying line in four spins, so the comparison
    // cannot pass on windows that win nothing.
    EXPECT_GT(wins, 50000);
}

// Windows made in vector lanes against one at a time, on machine 1 and on tables
// whose searches often outrun four draws or find every reachable symbol taken.
TEST(SimulatorPathsTest, WindowsInVectorLanesAreTheWindowsOfOneAtATime) {
    if (!FastReels::wideAvailable()) GTEST_SKIP() << "this machine has no window maker in vector lanes";
    using slotfixtures::probabilityTable;
    struct Case {
        const char* name;
        engine::Dictionary* table;  // null: machine 1
        bool bonusEverywhere;
    };
    // Adds the fifteen per-reel chances of the special symbols to the table in place and returns
    // the same pointer, which lets it wrap a table inside the list of cases.
    const auto specials = [](engine::Dictionary* table) {
        for (const char* s : {"Bonus", "Scatter", "Wild"}) {
            for (int k = 1; k <= 5; ++k)
                table->setObject(slotfixtures::text("0.5"), std::string("Probability_") + s + "_In_column" +
                                                                std::to_string(k));
        }
        return table;
    };
    const Case cases[] = {
        {"machine 1", nullptr, true},
        // Reel 1 shows symbol 1 nine draws in ten: its searches run long.
        {"crowded first reel",
         specials(probabilityTable({{"Probability_Icon1_In_column1", 0.9},
                                    {"Probability_column2_front_column", 0.3},
                                    {"Probability_column3_front_column", 0.3},
                                    {"Probability_Wild_In_Interface", 0.1},
                                    {"Probability_Scatter_In_Interface", 0.1}})),
         false},
        // Only symbols 1 and 2 can be drawn outside the special symbols: most
        // searches find both taken and fall back without drawing.
        {"two symbols",
         specials(probabilityTable({{"Probability_Icon2_In_column1", 1.0},
                                    {"Probability_column4_front_column", 0.5},
                                    {"Probability_Bonus_In_Interface", 0.1},
                                    {"Probability_Wild_In_Interface", 0.2}})),
         true},
        // Special symbols at most positions, repeats at many of the rest.
        {"specials and repeats",
         specials(probabilityTable({{"Probability_column2_front_column", 0.6},
                                    {"Probability_column3_front_column", 0.6},
                                    {"Probability_column4_front_column", 0.6},
                                    {"Probability_column5_front_column", 0.6},
                                    {"Probability_Bonus_In_Interface", 0.2},
                                    {"Probability_Scatter_In_Interface", 0.2},
                                    {"Probability_Wild_In_Interface", 0.2}})),
         false},
    };
    // The case must be taken by reference: its address less the start of the array gives its index
    // below, so the folders are named wide-1 to wide-3. Index 0 has no table and needs none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FastReels reels;
        if (c.table) {
            slotfixtures::TempDir dir(std::string("wide-") + std::to_string(&c - cases));
            engine::Log::setSink([](const std::string&) {});
            engine::RefPtr<Probability> probability = Probability::createWithFiles(
                dir.write("Probability.plist", c.table),
                dir.write("MapScore.plist", slotfixtures::standardScoreTable(c.bonusEverywhere)));
            engine::Log::resetSink();
            // The log sink is already restored at this point, so leaving the test here does not
            // silence later ones.
            ASSERT_TRUE(probability);
            reels.configure(probability->getReelGenerator());
        } else {
            // The temporary machine lives only to the end of this statement, so its reels are
            // copied out and not referred to.
            reels = MachineOne().model.reels();
        }
        // One stream per lane, made twice from the same arguments, so lane k begins alike on both
        // sides.
        auto wide = FastDraw::streams<FastReels::kWide>(3, 0);
        auto alone = FastDraw::streams<FastReels::kWide>(3, 0);
        ReelGenerator::ResultWindow got[FastReels::kWide], expected;
        ReelGenerator::ResultWindow* into[FastReels::kWide];
        // fillWide writes through these pointers, one window per lane. The windows stay where they
        // are, so the list is built once and serves each round.
        for (int k = 0; k < FastReels::kWide; ++k) into[k] = &got[k];
        for (long round = 0; round < 20000; ++round) {
            reels.fillWide(wide.data(), into);
            for (int k = 0; k < FastReels::kWide; ++k) {
                // Lane k is replayed from stream k alone. A lane whose search needs extra draws
                // must therefore neither take them from a neighbour nor make a neighbour skip any.
                reels.fill(alone[k], expected);
                ASSERT_EQ(expected, got[k]) << "round " << round << " lane " << k;
            }
        }
        // Both ways took the same draws: the streams go on alike.
        for (int k = 0; k < FastReels::kWide; ++k) {
            for (int d = 0; d < 100; ++d) ASSERT_EQ(alone[k](), wide[k]()) << "lane " << k;
        }
    }
    // Only now, after the last case: the list holds raw pointers to tables that later cases still
    // need, so draining inside the loop could free them too early.
    engine::AutoreleasePool::shared().drain();
}

TEST(SimulatorPathsTest, PaylineMasksAgreeWithTheScan) {
    MachineOne m;
    FastDraw draw(9, 2);
    std::mt19937 random(4);
    // Both ends are included: anySymbol covers 0 to 15, special 11 to 13 and plain 1 to 10, so 0,
    // 14 and 15 turn up only in the wholly random windows.
    std::uniform_int_distribution<int> anySymbol(0, 15), special(11, 13), plain(1, 10);
    SlotMachineModel::Spin masks, scan;
    long wildWins = 0, bonuses = 0;
    for (long i = 0; i < 300000; ++i) {
        // A third of the rounds each, 100,000 apiece: real spins, random numbers, and crowded
        // windows. In the last kind a cell is special half the time, so each of the three specials
        // fills about 2.5 of the 15 cells.
        if (i % 3 == 0) {
            m.model.spin(draw, masks);
        } else {
            // Windows the rules never make: any number, or crowded with wilds,
            // scatters and bonuses, so that every kind of line and trigger occurs.
            for (auto& reel : masks.window) {
                for (int& cell : reel)
                    cell = i % 3 == 1 ? anySymbol(random) : (random() & 1 ? special(random) : plain(random));
            }
            m.model.evaluate(masks);
        }
        // Only the window is handed over, so evaluateByScan has to work out the remaining fields
        // for itself.
        scan.window = masks.window;
        m.model.evaluateByScan(scan);
        ASSERT_NO_FATAL_FAILURE(expectSameSpin(scan, masks, i));
        for (const SlotMachineModel::PaidLine& paid : masks.lineWins) wildWins += paid.win.wildCells;
        bonuses += masks.bonusCells > 0;
    }
    EXPECT_GT(wildWins, 10000);
    EXPECT_GT(bonuses, 10000);
}

namespace {
// The draws as FastDraw documents them, one step and one draw at a time.
class ReferenceDraws {
  public:
    ReferenceDraws(uint64_t seed, uint64_t stream) {
        // This is the SplitMix64 output number stream + 1 for a generator started at seed, so
        // stream 0 already begins from a mixed value and neighbouring streams start far apart. The
        // arithmetic wraps at 64 bits on purpose.
        uint64_t z = seed + 0x9E3779B97F4A7C15ull * (stream + 1);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        state_ = z ^ (z >> 31);
    }
    uint32_t operator()() {
        // Draws are made 32 at a time. Sixteen steps of 64 bits give 64 halves of 16 bits, two for
        // each draw.
        if (next_ == 32) {
            uint64_t steps[16];
            for (uint64_t& v : steps) {
                state_ += 0xA0761D6478BD642Full;
                // A wyrand step: the full 128-bit product is needed, since its upper and lower
                // words are folded together. A 64-bit product would lose the upper one.
                const __uint128_t m = static_cast<__uint128_t>(state_) * (state_ ^ 0xE7037ED1A0B428DBull);
                v = static_cast<uint64_t>(m >> 64) ^ static_cast<uint64_t>(m);
            }
            for (int j = 0; j < 32; ++j) {
                const auto half = [&](int h) {
                    return static_cast<uint16_t>(steps[h / 4] >> (16 * (h % 4)));
                };
                // Draw j takes its high half from the first eight steps and its low half from the
                // last eight. For j = 5 these are halves 5 and 37, bits 16 to 31 of steps[1] and
                // of steps[9].
                chunk_[j] = FastDraw::drawFor(half(j), half(32 + j));
            }
            next_ = 0;
        }
        return chunk_[next_++];
    }

  private:
    uint64_t state_;
    uint8_t chunk_[32] = {};
    // Starts as if the chunk were used up, so the first call fills it before reading.
    int next_ = 32;
};
}  // namespace

TEST(FastDrawTest, DrawIsTheRelabelledBucket) {
    std::mt19937_64 random(3);
    for (int i = 0; i < 200000; ++i) {
        // Around the bucket edges as well as anywhere.
        const uint32_t u =
            i < 100 ? static_cast<uint32_t>(((static_cast<uint64_t>(i) << 32) + 99) / 100 - (i & 1))
                    : static_cast<uint32_t>(random());
        // Scales u from 32 bits to 0 to 99 without a division: a u of 2^31 gives bucket 50.
        const unsigned bucket = static_cast<unsigned>((static_cast<uint64_t>(u) * 100) >> 32);
        ASSERT_EQ(FastDraw::drawFor(static_cast<uint16_t>(u >> 16), static_cast<uint16_t>(u)),
                  FastDraw::relabel(bucket))
            << "u " << u;
    }
}

// Every refill form, and any way of taking the draws, gives the documented sequence.
TEST(FastDrawTest, EveryRefillFormMakesTheSameDraws) {
    for (FastDraw::Refill form : {FastDraw::Refill::Avx512, FastDraw::Refill::Avx2, FastDraw::Refill::Baseline}) {
        FastDraw::setWidestRefill(form);
        // The trace names the form in use, which need not be the one just asked for.
        SCOPED_TRACE(FastDraw::nameOf(FastDraw::refillInUse()));
        for (uint64_t stream : {0u, 1u, 6u}) {
            FastDraw draw(7, stream);
            ReferenceDraws expected(7, stream);
            std::mt19937 random(static_cast<unsigned>(stream));
            // Each branch advances the count itself. A look ahead of zero draws leaves it
            // unchanged, and the last one may carry it past 20000.
            for (long taken = 0; taken < 20000;) {
                if (random() & 1) {
                    ASSERT_EQ(draw(), expected()) << "draw " << taken;
                    ++taken;
                } else {
                    // Mixing single draws with looks ahead of random length, 0 to kMaxAhead, makes
                    // the refills fall at shifting places within a look.
                    const size_t count = random() % (FastDraw::kMaxAhead + 1);
                    const uint8_t* ahead = draw.ahead(count);
                    for (size_t k = 0; k < count; ++k)
                        ASSERT_EQ(ahead[k], expected()) << "draw " << taken + k;
                    // Looking ahead does not consume, so without this the same draws would come
                    // again while the reference had moved on.
                    draw.skip(count);
                    taken += static_cast<long>(count);
                }
            }
        }
    }
    // The setting is static, so it goes back to the widest form for tests that run later in the
    // process.
    FastDraw::setWidestRefill(FastDraw::Refill::Avx512);
}
