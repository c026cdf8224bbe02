/*
 * Connects the game's column lists with ReelGenerator, which works on fixed arrays and symbol
 * masks. Initialisation loads the probability table and the icon catalogue, then configure hands
 * both to the generator. After that each draw method opens its own DrawSource::Game, converts its
 * arguments, calls the generator and converts the result back. The draw methods are const and keep
 * no state here between calls.
 */
#include "slot/Probability.h"

#include <cstdio>

#include "slot/DrawSource.h"
#include "slot/SlotResourcePath.h"
#include "slot/TableProblems.h"

namespace {
// Draws asked of the platform at once for a result window (about 66 on the
// sample machines, more only after long searches) and for a filler window.
constexpr size_t kWindowDraws = DrawSource::Game::kCapacity;
constexpr size_t kFillerDraws = 64;

// Reduces a symbol list to a set: order and duplicates are lost, so {3, 3, 12} gives the same mask
// as {12, 3}. Numbers outside 0 to 13 are skipped.
uint32_t maskOf(const std::vector<IconNumber>& symbols) {
    uint32_t mask = 0;
    for (IconNumber n : symbols) {
        if (n >= 0 && n <= 13) mask |= ReelGenerator::bit(n);
    }
    return mask;
}
}  // namespace

Probability* Probability::create() {
    auto* probability = new Probability();
    return engine::createAutoreleased(probability, probability->init());
}

Probability* Probability::createWithFiles(const std::string& probabilityPath, const std::string& scorePath) {
    auto* probability = new Probability();
    return engine::createAutoreleased(probability, probability->initWithFiles(probabilityPath, scorePath));
}

bool Probability::init() {
    data_ = ProbabilityData::create();
    // The load result is not checked: an unreadable file leaves every probability at 0, and init
    // still returns true.
    data_->loadFromFile(SlotResourcePath::probabilityFilePath());
    iconManager_ = IconManager::create();
    configure();
    return true;
}

bool Probability::initWithFiles(const std::string& probabilityPath, const std::string& scorePath) {
    data_ = ProbabilityData::create();
    data_->loadFromFile(probabilityPath);
    iconManager_ = IconManager::createWithFile(scorePath);
    configure();
    return true;
}

// Needs data_ and iconManager_ already set, so both init paths call it last.
void Probability::configure() {
    bool restricted[14] = {};
    // Only the special symbols can be marked restricted; the entries of the ordinary ones stay
    // false.
    for (int n = IconWild; n <= IconBonus; ++n)
        restricted[n] = iconManager_->definitionWithNumber(n)->isRestricted();
    generator_.configure(*data_, restricted);
    // The path is empty when none could be resolved, and the report then uses the standard file
    // name.
    const std::string& path = data_->getSourcePath();
    generator_.reportProblems(
        TableProblems::fileName(path.empty() ? std::string("Probability.plist") : path));
}

void Probability::refreshValidIconArray(IconColumns& window) const {
    DrawSource::Game draw(kWindowDraws);
    ReelGenerator::ResultWindow values;
    generator_.fillResult(draw, values);
    // Whatever the caller's window held is discarded and replaced by five columns, filled from the
    // top row of the generator's arrays down.
    window.assign(5, std::vector<IconNumber>());
    for (int reel = 0; reel < 5; ++reel) {
        for (int n : values[reel]) window[reel].push_back(static_cast<IconNumber>(n));
    }
}

void Probability::refreshInvalidIconArray(IconColumns& window) const {
    DrawSource::Game draw(kFillerDraws);
    ReelGenerator::FillerWindow values;
    generator_.fillFiller(draw, values);
    window.assign(5, std::vector<IconNumber>());
    for (int reel = 0; reel < 5; ++reel) {
        for (int n : values[reel]) window[reel].push_back(static_cast<IconNumber>(n));
    }
}

IconNumber Probability::getAverageProbabilityWithIcon() const {
    DrawSource::Game draw;
    return static_cast<IconNumber>(generator_.averageIcon(draw));
}

std::string Probability::nameWithIcon(IconNumber n) {
    switch (n) {
        case IconWild:
            return "0C.png";
        case IconScatter:
            return "0B.png";
        case IconBonus:
            return "0A.png";
        default:
            break;
    }
    // This range check also keeps the name within the buffer: two digits, ".png" and the
    // terminator take 7 of 8 bytes. Number 7 becomes "07.png"; numbers that are no symbol give an
    // empty name.
    if (n < Icon1 || n > Icon10) return std::string();
    char name[8];
    std::snprintf(name, sizeof name, "%02d.png", static_cast<int>(n));
    return name;
}

IconNumber Probability::getFirstRowIcon(const std::vector<IconNumber>& column) const {
    DrawSource::Game draw;
    return static_cast<IconNumber>(generator_.firstRowIcon(draw, maskOf(column)));
}

IconNumber Probability::getInvalidOtherRowIcon(const std::vector<IconNumber>& set) const {
    DrawSource::Game draw;
    return static_cast<IconNumber>(generator_.invalidOtherRowIcon(draw, maskOf(set)));
}

// A reel outside 0 to 5 is passed on as 0 instead of being rejected.
IconNumber Probability::getSpecifyIconNumber(const std::vector<IconNumber>& chosen, int reel) const {
    DrawSource::Game draw;
    return static_cast<IconNumber>(
        generator_.specifyIconNumber(draw, maskOf(chosen), reel >= 0 && reel <= 5 ? reel : 0));
}

bool Probability::isHaveSpecialInRow(IconNumber n, int reel) const {
    DrawSource::Game draw;
    return generator_.isHaveSpecialInRow(draw, n, reel);
}

IconNumber Probability::getValidOtherRowIcon(const std::vector<IconNumber>& pool, int i, int reel) const {
    DrawSource::Game draw;
    // Only the first three pool entries belong to the previous reel; a shorter pool leaves zeros
    // in the remaining places.
    int previous[3] = {};
    for (int j = 0; j < 3 && j < static_cast<int>(pool.size()); ++j) previous[j] = pool[j];
    // An index outside the three rows is treated as the first row.
    if (i < 0 || i > 2) i = 0;
    // Outside reels 2 to 5 nothing repeats.
    const int repeatReel = reel >= 2 && reel <= 5 ? reel : 0;
    // The mask covers the whole pool, so it holds the previous reel's symbols as well as those
    // already chosen for this one.
    return static_cast<IconNumber>(generator_.validOtherRowIcon(draw, previous, i, repeatReel, maskOf(pool)));
}

// Appends three symbols to the column without clearing it, so a caller that wants a fresh column
// must empty it first.
void Probability::randomOrder(IconNumber a, IconNumber b, IconNumber c,
                              std::vector<IconNumber>& column) const {
    DrawSource::Game draw(3);
    int ordered[3];
    ReelGenerator::randomOrder(draw, a, b, c, ordered);
    for (int n : ordered) column.push_back(static_cast<IconNumber>(n));
}

void Probability::refreshValidIconWithRow(IconColumns& window, int reel) const {
    // Reel numbers start at 1 while columns start at 0: reel 3 reads window[1] and rewrites
    // window[2]. Reel 1 has no reel before it, and a window too short to hold the reel is left
    // unchanged.
    if (reel < 2 || reel > 5 || window.size() < static_cast<size_t>(reel)) return;
    ReelGenerator::ResultWindow values{};
    // Only the previous reel is copied in. If its column has fewer than three rows, the others
    // stay 0.
    for (int row = 0; row < 3 && row < static_cast<int>(window[reel - 2].size()); ++row) {
        values[reel - 2][row] = window[reel - 2][row];
    }
    // One reel is drawn here, so a quarter of a full window's draws is requested.
    DrawSource::Game draw(kWindowDraws / 4);
    generator_.validIconWithRow(draw, values, reel);
    window[reel - 1].clear();
    for (int n : values[reel - 1]) window[reel - 1].push_back(static_cast<IconNumber>(n));
}

void Probability::refreshInvalidIconWithRow(IconColumns& window, int reel) const {
    if (reel < 2 || reel > 5 || window.size() < static_cast<size_t>(reel)) return;
    ReelGenerator::FillerWindow values{};
    // Same steps as for a result window, but a filler column has four rows.
    for (int row = 0; row < 4 && row < static_cast<int>(window[reel - 2].size()); ++row) {
        values[reel - 2][row] = window[reel - 2][row];
    }
    DrawSource::Game draw(kFillerDraws / 4);
    generator_.invalidIconWithRow(draw, values, reel);
    window[reel - 1].clear();
    for (int n : values[reel - 1]) window[reel - 1].push_back(static_cast<IconNumber>(n));
}
