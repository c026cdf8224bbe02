/*
 * Spins the reels by recycling a few sprites per reel, and lights winning cells. startTurn gives
 * each reel a timer; reelTick moves its slots down, and moveSlot sends a slot that leaves the
 * bottom back to the top with a symbol from recycleSlot. After a stop request actOnStop builds the
 * strips, and each reel, once its stop delay is over, feeds from its strip until a fed slot
 * reaches the bottom row. settleTick then swings it to rest, and the last reel reports
 * TurnFinished. To be shown, a result must be drawn by getValidReslut before the stop.
 */
#include "slot/TurnAnimation.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/GameScene.h"
#include "app/MusicManager.h"
#include "app/PathHandler.h"
#include "app/ScreenPointConvert.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "slot/GameInfoDelegate.h"
#include "slot/IconManager.h"
#include "slot/IconObject.h"
#include "slot/LinesElement.h"

namespace {

// Layout-space geometry of the reels (1024 x 768 points).
constexpr float kReelX0 = 190.0f;
constexpr float kReelPitch = 161.0f;
constexpr float kRestTop = 728.0f;
constexpr float kRowPitch = 159.0f;
// A third of kRowPitch (3 * 53 = 159), so a slot meets the next rest height after three ticks; the
// exit test in moveSlot relies on that.
constexpr float kStep = 53.0f;
// The top visible row, one kRowPitch below kRestTop.
constexpr float kLitTop = 569.0f;
// The overshoot is 0.3 steps and the settle step an eighth of it: eight settle steps each way.
constexpr int kSettleSteps = 8;

constexpr float kTickInterval = 0.01f;
// The delays are sums of tenths in single precision; a frame that reaches one
// to within this counts as reaching it.
constexpr double kDelayTolerance = 1e-4;
constexpr float kLightCheckInterval = 0.1f;
constexpr float kLightFinishDelay = 0.1f;
constexpr float kLightFirstDelay = 0.25f;
constexpr float kLightHoldDelay = 1.0f;
constexpr float kOrdinaryLightPause = 4.0f;
constexpr int kLitZOrder = 999;
// Flat draws tried for a symbol the reel does not show yet before one is taken anyway.
constexpr int kFlatAttempts = 64;

const char* const kLightCheckKey = "lightCheck";
const char* const kLightFinishKey = "lightFinish";

// Null means the symbol has no light series. Callers must test for it before lightAnimation, which
// formats the prefix into file names.
const char* lightPrefix(IconNumber n) {
    switch (n) {
        case IconScatter:
            return "knight_scatter";
        case IconWild:
            return "knight_wild";
        case IconBonus:
            return "knight_bonus";
        default:
            return nullptr;
    }
}

// Pads the number to two digits: "knight_wild" and 7 give "knight_wild07.png".
std::string lightFrameName(const char* prefix, int number) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%02d.png", prefix, number);
    return name;
}

int currentMapLevel() {
    GameScene* scene = GameScene::shareDefault();
    return scene ? scene->getCurMapLevel() : 1;
}

}  // namespace

// k counts from 1: reel 2 stands at 161 + 190 = 351 before conversion.
float TurnAnimation::reelX(int k) {
    return ScreenPointConvert::convertPointToIPHONE(engine::Point(kReelPitch * (k - 1) + kReelX0, 0)).x;
}

float TurnAnimation::restY(int space) {
    return ScreenPointConvert::convertPointToIPHONE(engine::Point(0, kRestTop - kRowPitch * space)).y;
}

// Column and row count from 0 here, unlike k in reelX. Row 2 gives 569 - 318 = 251, the same
// height as restY(3).
engine::Point TurnAnimation::lightCellCentre(int column, int row) {
    return ScreenPointConvert::convertPointToIPHONE(
        engine::Point(kReelPitch * column + kReelX0, kLitTop - kRowPitch * row));
}

float TurnAnimation::stepPerTick() {
    return ScreenPointConvert::convertDistanceToIPHONE(kStep);
}

// 53 * 0.6 * 0.5 = 15.9 layout points.
float TurnAnimation::overshoot() {
    return ScreenPointConvert::convertDistanceToIPHONE(kStep * 0.6f * 0.5f);
}

// The factor must stay 1 / kSettleSteps, so that the last step down ends exactly at the overshoot.
float TurnAnimation::settleStep() {
    return overshoot() * 0.125f;
}

TurnAnimation::~TurnAnimation() {
    engine::log("_probability->release();");
    _probability = nullptr;
    engine::log("_turnData->release();");
    _turnData = nullptr;
    engine::log("if(iconsLightArray != NULL)");
    iconsLightArray = nullptr;
    engine::log("~TurnAnimation() 结束");
}

bool TurnAnimation::init(GameInfoDelegate* owner) {
    if (!engine::Layer::init()) return false;
    delegate = owner;
    _probability = Probability::create();
    _turnData = TurnData::create();
    if (!_probability || !_turnData) return false;
    iconsLightArray = engine::Array::create();
    scheduleUpdate();
    for (int k = 0; k < kReels; ++k) {
        // Spin and settle timers have separate keys per reel, so one can be stopped without
        // touching the other. The key text counts from 1, the array from 0.
        reelTickKeys[k] = "reelTick" + std::to_string(k + 1);
        settleTickKeys[k] = "settleTick" + std::to_string(k + 1);
    }
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (int n = IconNone; n <= IconBonus; ++n) {
        frames[n] = cache->spriteFrameByName(Probability::nameWithIcon(static_cast<IconNumber>(n)));
    }
    result.assign(kReels, std::vector<IconNumber>(kRows, IconNone));
    _probability->refreshInvalidIconArray(strips);
    strips.resize(kReels);
    for (int k = 1; k <= kReels; ++k) {
        // Makes up a short strip with Icon1, since the loop below reads kStripLength entries. An
        // entry's index is the space it is shown in.
        strips[k - 1].resize(kStripLength, Icon1);
        for (int s = 0; s < kStripLength; ++s) {
            addSpriteWithRow(k, static_cast<IconSpace>(s), strips[k - 1][s]);
        }
    }
    return true;
}

engine::SpriteFrame* TurnAnimation::frameFor(IconNumber number) const {
    return number >= IconNone && number <= IconBonus ? frames[number].get() : nullptr;
}

// Finds the slot by the space it holds at this moment, so a caller must have set that space first.
void TurnAnimation::addSpriteWithRow(int k, IconSpace space, IconNumber number) {
    IconData* slot = _turnData->getIconDataWithRow(k, space);
    if (!slot) return;
    placeNumber(slot, number);
    slot->getSprite()->setPosition(reelX(k), restY(space));
}

// Shows `number` in the slot's sprite. The sprite is made once per slot and
// only changes its frame afterwards: the reels recycle, they do not create.
void TurnAnimation::placeNumber(IconData* slot, IconNumber number) {
    engine::SpriteFrame* frame = frameFor(number);
    engine::Sprite* sprite = slot->getSprite();
    if (!sprite) {
        sprite = frame ? engine::Sprite::createWithSpriteFrame(frame)
                       : engine::Sprite::createWithSpriteFrameName(Probability::nameWithIcon(number));
        slot->setSprite(sprite);
        addChild(sprite);
    } else if (frame) {
        sprite->setDisplayFrame(frame);
    }
    slot->setNumber(number);
    // A newly placed number counts as ordinary until recycleSlot marks it, which therefore has to
    // happen after this call.
    slot->setFromStrip(false);
}

// Visible row 0 is space 1, because space 0 lies above the window.
IconNumber TurnAnimation::shownIconAt(int k, int row) const {
    IconData* slot = _turnData->getIconDataWithRow(k, static_cast<IconSpace>(row + 1));
    return slot ? slot->getNumber() : IconNone;
}

// Draws the spin's outcome into result, which actOnStop later copies into the strips, and mirrors
// it as icon objects in window if there is one. Missing columns are created, but icons are
// appended, so columns that already hold some keep them in front.
void TurnAnimation::getValidReslut(engine::Array* window) {
    engine::log("生成结果");
    _probability->refreshValidIconArray(result);
    if (!window) return;
    while (window->count() < static_cast<size_t>(kReels)) window->addObject(engine::Array::create());
    IconManager* icons = _probability->getIconManager();
    for (int k = 0; k < kReels; ++k) {
        auto* column = static_cast<engine::Array*>(window->objectAtIndex(k));
        for (int row = 0; row < kRows; ++row) {
            IconNumber n = row < static_cast<int>(result[k].size()) ? result[k][row] : IconNone;
            IconObject* icon = IconObject::create();
            if (icons) icons->createIconObject(n, icon);
            icon->setNumber(n);
            column->addObject(icon);
        }
    }
}

// Resets the state of the previous spin and cancels running settles before any reel timer starts,
// so that a reel is never moved by both.
void TurnAnimation::startTurn() {
    engine::log("开始旋转");
    stopRequested = false;
    stopDeferred = false;
    firstStepDone = false;
    spinning = true;
    for (int k = 0; k < kReels; ++k) {
        elapsed[k] = 0;
        settling[k] = false;
        settleTicks[k] = 0;
        unschedule(settleTickKeys[k]);
    }
    _turnData->setAllRowInvalid();
    engine::log("开始动画");
    for (int k = 1; k <= kReels; ++k) {
        // Any leftover overshoot of an interrupted settle is undone here.
        RowData* row = _turnData->getRow(k);
        for (int i = 0; i < RowData::kSlots; ++i) {
            IconData* slot = row->getIconData(i);
            if (slot->getSpace() <= IconSpaceRow3)
                slot->getSprite()->setPosition(reelX(k), restY(slot->getSpace()));
        }
        schedule([this, k](float dt) { reelTick(k, dt); }, reelTickKeys[k - 1], kTickInterval);
    }
}

// Ignored when nothing spins or a stop is already under way. While a stop is deferred, a further
// call still replaces shown.
void TurnAnimation::stopTurnAnimation(bool show) {
    if (!spinning || stopRequested) return;
    shown = show;
    // The stop waits until the last reel has recycled its first slot; reelTick then carries it
    // out.
    if (!firstStepDone) {
        stopDeferred = true;
        return;
    }
    actOnStop();
}

// Fills the strips with fresh symbols and, if the result is to be shown, lays it over them. Then
// it starts the clock against which the reels measure their stop delays.
void TurnAnimation::actOnStop() {
    stopDeferred = false;
    _probability->refreshInvalidIconArray(strips);
    strips.resize(kReels);
    for (int k = 0; k < kReels; ++k) {
        strips[k].resize(kStripLength, Icon1);
        if (shown) {
            for (int row = 0; row < kRows && row < static_cast<int>(result[k].size()); ++row) {
                // Index 0 is the symbol that rests above the window, so result row 0 goes to index
                // 1.
                strips[k][row + 1] = result[k][row];
            }
        }
    }
    stopSound = MusicManager::soundForKey("COLUMNICONSTOP");
    stopTime = clock;
    stopRequested = true;
}

void TurnAnimation::reelTick(int k, float) {
    RowData* row = _turnData->getRow(k);
    if (stopRequested) {
        // Counted on the layer's per-frame clock: the five reel timers all read
        // one elapsed time, so reels with equal delays stop in the same frame.
        elapsed[k - 1] = clock - stopTime;
        // Set before the slots move, so a slot leaving in this very tick already takes from the
        // strip.
        if (!row->getFeeding() && row->getStopDelay() <= elapsed[k - 1] + kDelayTolerance) {
            engine::log("跳出去%d", k);
            row->setFeeding(true);
        }
    }
    for (int i = 0; i < RowData::kSlots; ++i) moveSlot(k, row->getIconData(i));
    // Only after the last reel's slots have moved, since that move is what sets firstStepDone.
    if (k == kReels && stopDeferred && firstStepDone) actOnStop();

    IconData* bottom = _turnData->getIconDataWithRow(k, IconSpaceRow3);
    // The first fed slot has reached the bottom row. It entered above the window and came down
    // three rows of three ticks, nine in all, while the three slots recycled after it filled the
    // spaces above.
    if (bottom && bottom->getFromStrip()) {
        unschedule(reelTickKeys[k - 1]);
        settling[k - 1] = true;
        settleTicks[k - 1] = 0;
        schedule([this, k](float) { settleTick(k); }, settleTickKeys[k - 1], kTickInterval);
    }
}

// Moves one slot a step down. At the exit height the slot gives up its space, the others each
// advance by one, and it returns above the window with a new symbol.
void TurnAnimation::moveSlot(int k, IconData* slot) {
    engine::Sprite* sprite = slot->getSprite();
    const float step = stepPerTick();
    const float y = sprite->getPositionY() - step;
    const float exitY = restY(IconSpaceLeaving);
    // Half a step of tolerance absorbs rounding: from 251 a slot passes 198 and 145, still too
    // far, and counts as leaving at 92.
    if (std::fabs(y - exitY) > step * 0.5f) {
        sprite->setPositionY(y);
        return;
    }
    const IconSpace was = slot->getSpace();
    // Marks the slot as leaving first, so that the bottom space is free and recycleSlot can reach
    // it by that space.
    slot->setSpace(IconSpaceLeaving);
    // From the bottom up, so each slot moves into a space just vacated; the other way round, two
    // slots would share one space and be moved on together.
    _turnData->changeSpaceWithRow(k, IconSpaceRow2, IconSpaceRow3);
    _turnData->changeSpaceWithRow(k, IconSpaceRow1, IconSpaceRow2);
    _turnData->changeSpaceWithRow(k, IconSpaceAbove, IconSpaceRow1);
    recycleSlot(k, slot);
    slot->setSpace(IconSpaceAbove);
    sprite->setPosition(reelX(k), restY(IconSpaceAbove));
    // Uses the space held before the move, as the slot's own has been overwritten by now.
    if (k == kReels && was == IconSpaceRow3) firstStepDone = true;
}

// Gives the leaving slot its next symbol: from the strip while the reel is feeding, otherwise a
// flat draw.
void TurnAnimation::recycleSlot(int k, IconData* slot) {
    RowData* row = _turnData->getRow(k);
    if (row->getFeeding()) {
        std::vector<IconNumber>& strip = strips[k - 1];
        while (!strip.empty()) {
            // Taken from the back, because the symbol that enters first travels furthest down and
            // ends in the bottom row. IconNone entries are passed over.
            IconNumber n = strip.back();
            strip.pop_back();
            if (n != IconNone) {
                addSpriteWithRow(k, IconSpaceLeaving, n);
                slot->setFromStrip(true);
                return;
            }
        }
        // With the strip used up the slot keeps its symbol but is still marked, since reelTick
        // waits for a marked slot at the bottom to end the spin.
        slot->setFromStrip(true);
        return;
    }
    IconNumber n = _probability->getAverageProbabilityWithIcon();
    // The draw above is the first attempt, so at most 63 follow here. The limit ends the search
    // when every symbol drawn is already on the reel.
    for (int attempt = 1; attempt < kFlatAttempts && _turnData->isExistNameWithRow(k, n); ++attempt) {
        n = _probability->getAverageProbabilityWithIcon();
    }
    addSpriteWithRow(k, IconSpaceLeaving, n);
}

// Runs sixteen times per stop: settleTicks climbs from 0 to 8 while the reel sinks below its rest,
// then falls back to 0 as it rises.
void TurnAnimation::settleTick(int k) {
    const int i = k - 1;
    if (settling[i] && settleTicks[i] >= kSettleSteps) settling[i] = false;
    settleTicks[i] += settling[i] ? 1 : -1;
    const float offset = static_cast<float>(settleTicks[i]) * settleStep();
    RowData* row = _turnData->getRow(k);
    for (int s = 0; s < RowData::kSlots; ++s) {
        IconData* slot = row->getIconData(s);
        // Worked out from the rest height each time instead of added up, so at offset 0 the slot
        // stands exactly at rest with no rounding left over.
        slot->getSprite()->setPositionY(restY(slot->getSpace()) - offset);
    }
    if (settleTicks[i] > 0) return;
    unschedule(settleTickKeys[i]);
    MusicManager::playEffectMusic(stopSound);
    // This reel speaks for the whole spin, so its stop delay must not be shorter than that of the
    // others.
    if (k == kReels) {
        // Cleared before the delegate is called, so that a new turn started from TurnFinished
        // keeps its own flags.
        spinning = false;
        stopRequested = false;
        if (delegate) delegate->TurnFinished(shown);
    }
}

// Part 0 is the running series, part 1 the held last picture. Both are built and stored on the
// first request, whichever part is asked for, and then reused, so the map level at that moment
// decides the pictures.
engine::Animation* TurnAnimation::lightAnimation(IconNumber number, int part) {
    auto found = lightAnimations[part].find(number);
    if (found != lightAnimations[part].end()) return found->second.get();
    const char* prefix = lightPrefix(number);
    std::vector<std::string> series;
    std::string held;
    if (currentMapLevel() != 1) {
        for (int n = 1; n < 100; ++n) {
            std::string own = PathHandler::pathWithFileName(lightFrameName(prefix, n), false);
            // The series ends at the first number without a file: with 01, 02 and 04 present it
            // has two pictures, and 02 is held.
            if (own.empty()) break;
            series.push_back(own);
        }
        if (!series.empty()) {
            std::string last = lightFrameName(prefix, static_cast<int>(series.size()));
            held = PathHandler::pathWithFileName(last, true);
        }
    }
    if (series.empty()) {
        // A scatter runs 9 pictures and holds a tenth, 9 * 0.25 + 1 = 3.25 seconds; the others run
        // 6 and hold the sixth, 2.5 seconds.
        const int count = number == IconScatter ? 9 : 6;
        for (int n = 1; n <= count; ++n) series.push_back(lightFrameName(prefix, n));
        held = lightFrameName(prefix, number == IconScatter ? 10 : 6);
    }
    engine::Animation* first = engine::Animation::create();
    for (const std::string& file : series) first->addSpriteFrameWithFileName(file);
    first->setDelayPerUnit(kLightFirstDelay);
    engine::Animation* second = engine::Animation::create();
    second->addSpriteFrameWithFileName(held);
    second->setDelayPerUnit(kLightHoldDelay);
    lightAnimations[0][number] = first;
    lightAnimations[1][number] = second;
    return part == 0 ? first : second;
}

// Clears any lights still running, then makes one sprite per cell. With null or empty cells
// nothing is lit, yet the first check finds no pending light and the delegate is still told.
void TurnAnimation::iconsLightAnimation(engine::Array* cells) {
    finishIconsLight();
    pendingLights = cells ? static_cast<int>(cells->count()) : 0;
    iconsLightArray = engine::Array::create();
    schedule([this](float) { checkLights(); }, kLightCheckKey, kLightCheckInterval);
    if (!cells) return;
    for (engine::Ref* ref : *cells) {
        auto* cell = static_cast<LinesElement*>(ref);
        IconNumber n = cell->getNumber();
        engine::SpriteFrame* frame = frameFor(n);
        engine::Sprite* sprite =
            frame ? engine::Sprite::createWithSpriteFrame(frame)
                  : engine::Sprite::createWithSpriteFrameName(Probability::nameWithIcon(n));
        sprite->setPosition(lightCellCentre(cell->getColumn(), cell->getRow()));
        // The tag carries the symbol to lightAction1, which sees only the sprite.
        sprite->setTag(n);
        iconsLightArray->addObject(sprite);
    }
    lightAction1(iconsLightArray.get());
}

void TurnAnimation::lightAction1(engine::Array* sprites) {
    for (engine::Ref* ref : *sprites) {
        auto* sprite = static_cast<engine::Sprite*>(ref);
        const IconNumber n = static_cast<IconNumber>(sprite->getTag());
        addChild(sprite, kLitZOrder);
        engine::FiniteTimeAction* done =
            engine::CallFuncN::create([this](engine::Node* node) { lightAction3(node); });
        engine::Action* action;
        // Symbols without a series just stand lit for kOrdinaryLightPause; either way the sequence
        // ends in lightAction3.
        if (lightPrefix(n)) {
            action = engine::Sequence::create(engine::Animate::create(lightAnimation(n, 0)),
                                              engine::Animate::create(lightAnimation(n, 1)), done, nullptr);
        } else {
            action = engine::Sequence::create(engine::DelayTime::create(kOrdinaryLightPause), done, nullptr);
        }
        sprite->runAction(action);
    }
}

void TurnAnimation::lightAction3(engine::Node* node) {
    // The parent and the array both let go of the node below; this reference keeps it alive until
    // the function returns.
    engine::RefPtr<engine::Node> keep(node);
    node->stopAllActions();
    node->removeFromParentAndCleanup(true);
    iconsLightArray->removeObject(node);
    --pendingLights;
}

// Polled by timer until each light has counted itself out in lightAction3. It then stops its own
// timer, so the delegate is told once per round, after a short delay.
void TurnAnimation::checkLights() {
    if (pendingLights > 0) return;
    unschedule(kLightCheckKey);
    iconsLightArray->removeAllObjects();
    scheduleOnce(
        [this](float) {
            if (delegate) delegate->lightAnimationFinished();
        },
        kLightFinishKey, kLightFinishDelay);
}

// Breaks off the lights without telling the delegate, since the pending finish call is cancelled
// too. Can be called when nothing is lit.
void TurnAnimation::finishIconsLight() {
    unschedule(kLightCheckKey);
    unschedule(kLightFinishKey);
    if (!iconsLightArray) return;
    for (engine::Ref* ref : *iconsLightArray) {
        auto* sprite = static_cast<engine::Node*>(ref);
        sprite->stopAllActions();
        sprite->removeFromParentAndCleanup(true);
    }
    iconsLightArray->removeAllObjects();
    pendingLights = 0;
}
