/*
 * Checks that draws taken through DrawSource::Game arrive in source order and in few bulk
 * requests. CountingFill puts a seeded stream behind DrawSource and counts requests and draws. The
 * tests then run a second stream with the same seed and stream number beside it, so a lost,
 * repeated or reordered draw shows as a mismatch.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/SlotFixtures.h"
#include "slot-sim/FastDraw.h"
#include "slot/DrawSource.h"
#include "slot/Probability.h"

using namespace slotfixtures;

namespace {
const std::string kContent = std::string(SLOT_SOURCE_DIR) + "/content/";

// The platform's bulk source replaced by a known sequence, counting requests.
struct CountingFill {
    // Shared pointers let the installed callback own the stream and counters by copy instead of
    // pointing into this object.
    std::shared_ptr<FastDraw> stream;
    std::shared_ptr<size_t> calls = std::make_shared<size_t>(0);
    std::shared_ptr<size_t> draws = std::make_shared<size_t>(0);
    explicit CountingFill(uint64_t streamNumber = 0) : stream(std::make_shared<FastDraw>(21, streamNumber)) {
        DrawSource::setBulkFill([stream = stream, calls = calls, draws = draws](uint32_t* out, size_t count) {
            ++*calls;
            *draws += count;
            for (size_t i = 0; i < count; ++i) out[i] = (*stream)();
        });
    }
    ~CountingFill() { DrawSource::resetBulkFill(); }
};
}  // namespace

TEST(DrawSource, GameHandsOutOneBatchInOrderAndAsksAgainOnlyWhenItRunsOut) {
    // {1, 10, 3, 17} asks for 1, then 8, then 8 to cover ten draws; {1000, 129, 2, 256} shows that
    // one request stops at 128.
    struct Case {
        size_t expected, taken, calls, asked;
    };
    // A batch of `expected`; a search running past it asks for at least eight more.
    for (const Case& c : {Case{1, 1, 1, 1}, Case{5, 5, 1, 5}, Case{5, 6, 2, 13}, Case{128, 128, 1, 128},
                          Case{1, 10, 3, 17}, Case{0, 1, 1, 1}, Case{1000, 129, 2, 256}}) {
        CountingFill fill;
        FastDraw expect(21, 0);
        {
            DrawSource::Game draw(c.expected);
            for (size_t i = 0; i < c.taken; ++i) ASSERT_EQ(draw(), expect()) << c.expected << " draw " << i;
        }
        EXPECT_EQ(*fill.calls, c.calls) << c.expected << " taking " << c.taken;
        EXPECT_EQ(*fill.draws, c.asked) << c.expected << " taking " << c.taken;
    }
}

TEST(DrawSource, AWindowOfTheGameIsOneRequestWithTheDrawsAReplayGives) {
    engine::RefPtr<Probability> probability = Probability::createWithFiles(
        kContent + "server/Probability.plist", kContent + "package/MapScore.plist");
    for (uint64_t press = 0; press < 200; ++press) {
        IconColumns buffered, replayed;
        size_t used = 0;
        {
            // The scope removes the bulk fill before the replay starts; the press number selects a
            // different sequence each time.
            CountingFill fill(press);
            probability->refreshValidIconArray(buffered);
            ASSERT_EQ(*fill.calls, 1u) << "press " << press;
        }
        {
            // The same sequence one draw at a time, as a replay feeds it.
            auto stream = std::make_shared<FastDraw>(21, press);
            ReplayDraws draws([stream, &used] {
                ++used;
                return (*stream)();
            });
            probability->refreshValidIconArray(replayed);
        }
        ASSERT_EQ(buffered, replayed) << "press " << press;
        // One request can only cover a window whose draws fit the buffer.
        ASSERT_LE(used, DrawSource::Game::kCapacity);
    }
    // A filler window too is one request.
    CountingFill fill;
    IconColumns filler;
    probability->refreshInvalidIconArray(filler);
    EXPECT_EQ(*fill.calls, 1u);
    EXPECT_EQ(filler.size(), 5u);
}
