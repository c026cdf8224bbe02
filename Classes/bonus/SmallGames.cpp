/*
 * Runs a bonus round in which the player opens boxes until an empty one turns up. init counts the
 * bonus symbols, reads the box layout, builds the sprites and deals a fixed deck of cards. A touch
 * leads to openBox, which either adds a prize multiple to the running total or ends the round.
 * gameOver then turns bet and total into a win, which sendCredit passes to the player data. The
 * answer comes back through the change…ForPlayerData methods, which finish, check again after a
 * pause, or give up. The way out is leave, which hands control back to the delegate.
 */
#include "bonus/SmallGames.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "account/PlayerData.h"
#include "app/GameScene.h"
#include "app/MusicManager.h"
#include "app/PathHandler.h"
#include "app/ScreenPointConvert.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Plist.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "screen/SmallGameMessageTip.h"
#include "screen/UserInterfaceController.h"
#include "slot/DrawSource.h"
#include "slot/GameInfo.h"
#include "slot/GameResultController.h"
#include "slot/InputData.h"
#include "slot/ResultElement.h"
#include "slot/RuleTables.h"

namespace {

// Draw order of the boxes among this layer's own children, where the background is 0 and the frame
// image 8.
constexpr int kBoxZ[SmallGames::kBoxes] = {2, 2, 4, 4, 3, 2};
// Used only when a light is a child of its box, so these values order it within that box and are
// not comparable with kBoxZ.
constexpr int kOverlayZ[SmallGames::kBoxes] = {2, 3, 4, 4, 4, 3};

// The card a box's text names ("1" to "4"); null for any other text.
const BonusPrize* prizeFor(int bonusSymbols, const std::string& card) {
    // The length test comes first, so an empty text is never indexed and "12" is not taken for
    // card 1. "3" becomes the number 3.
    return card.size() != 1 ? nullptr : bonusPrize(bonusSymbols, card[0] - '0');
}

// The machine's own file (no packaged stand-in), or "".
std::string own(const std::string& name) {
    return PathHandler::pathWithFileName(name, false);
}

// Frames named `first` + n for n = 1 to 9 and `second` + n from 10 on, each
// the machine's own, up to the first missing one or `cap` frames.
engine::Animation* frameSeries(const std::string& first, const std::string& second, float delay,
                               int cap = 1000) {
    engine::Animation* animation = engine::Animation::create();
    animation->setDelayPerUnit(delay);
    for (int n = 1; n <= cap; ++n) {
        // Two prefixes keep the number's width constant: "HL000" with 9 gives HL0009.png, "HL00"
        // with 10 gives HL0010.png.
        std::string path = own((n < 10 ? first : second) + std::to_string(n) + ".png");
        if (path.empty()) break;
        animation->addSpriteFrameWithFileName(path);
    }
    return animation;
}

// The opening frames of a box: prefix + "1.png", then prefix + `second`.
engine::Animation* openingFrames(const std::string& prefix, const char* second, float delay) {
    engine::Animation* animation = engine::Animation::create();
    animation->setDelayPerUnit(delay);
    for (const char* suffix : {"1.png", second}) {
        std::string path = own(prefix + suffix);
        // Without the first frame the second is not tried, so the result may be empty. Callers
        // test for that before animating.
        if (path.empty()) break;
        animation->addSpriteFrameWithFileName(path);
    }
    return animation;
}

// Anchored at the lower left corner, so x and y are that corner in the parent's space, not the
// middle of the image.
engine::Sprite* bottomLeft(const std::string& path, float x, float y) {
    engine::Sprite* sprite = engine::Sprite::create(path);
    sprite->setAnchorPoint(engine::Point(0, 0));
    sprite->setPosition(engine::Point(x, y));
    return sprite;
}

// The centre in the node's own space, which suits children of the node; it is not the node's
// position in its parent.
engine::Point centreOf(engine::Node* node) {
    return engine::Point(node->getContentSize().width / 2, node->getContentSize().height / 2);
}

// Without a running game scene this answers 1, so the round is then dressed as machine 1.
int mapLevel() {
    GameScene* scene = GameScene::shareDefault();
    return scene ? scene->getCurMapLevel() : 1;
}

// Machine 1's places, standing in for a box the machine file leaves unusable.
engine::Point fallbackPosition(int index) {
    // Layout space, three boxes to a row, the upper row at 430. Index 4 gives x = 212 + 240 * 1 =
    // 452 and y = 200.
    return engine::Point(212.0f + 240.0f * static_cast<float>(index % 3), index < 3 ? 430.0f : 200.0f);
}

// Halves a layout rectangle and shifts its origin by the centring margin; the size is only halved.
// The standard first box (212, 430, 120, 140) becomes (90, 183, 60, 70).
engine::Rect designRect(const engine::Rect& layout) {
    return engine::Rect(layout.origin.x / 2 - 16, layout.origin.y / 2 - 32, layout.size.width / 2,
                        layout.size.height / 2);
}

}  // namespace

// Gives 0 when prizeFor finds nothing, so adding the result to a total is harmless for an unknown
// card or symbol count.
int SmallGames::prizeValue(int bonusSymbols, const std::string& card) {
    const BonusPrize* prize = prizeFor(bonusSymbols, card);
    return prize ? prize->multiple : 0;
}

std::string SmallGames::prizeImage(int bonusSymbols, const std::string& card) {
    const BonusPrize* prize = prizeFor(bonusSymbols, card);
    return prize ? prize->image : "";
}

// Unregisters only while this object is still the registered listener. Otherwise an answer could
// reach a destroyed object, or another object's registration would be removed.
SmallGames::~SmallGames() {
    PlayerData* data = PlayerData::sharePlayerData();
    if (listening_ && data && data->getPlayerChangeDelegate() == this) data->removePlayerChangeDelegate();
}

// Takes the symbol count from the cells of the first bonus result. It stays 0 when the delegate is
// not a GameInfo or there is no such result, and the round then runs without paying prizes.
void SmallGames::init(GameInfoDelegate* delegate) {
    int symbols = 0;
    if (auto* game = dynamic_cast<GameInfo*>(delegate)) {
        engine::Array* bonus = game->getGameResultController()->getResultElementArrayForSmallGame();
        if (bonus && bonus->count() > 0) {
            auto* first = static_cast<ResultElement*>(bonus->objectAtIndex(0));
            symbols = first->getCells() ? static_cast<int>(first->getCells()->count()) : 0;
        }
    }
    init(delegate, symbols);
}

// The order of the build steps matters: buildBoxes needs the places and image names from
// readBoxes, and buildOverlays needs the finished box sprites, because it may centre the lights on
// them.
void SmallGames::init(GameInfoDelegate* delegate, int bonusSymbols) {
    delegate_ = delegate;
    setTouchPriority(1);
    setSwallowsTouches(false);
    setTouchEnabled(true);

    bonusSymbols_ = bonusSymbols;
    if (bonusSymbols < 3 || bonusSymbols > 5)
        engine::log("SmallGames: %d bonus symbols have no prize table; prize cards pay nothing", bonusSymbols);
    opened_.fill(false);
    totalMultiple_ = 0;

    readBoxes();
    buildBackground();
    buildDecorations();
    buildBoxes();
    shuffleDeck();
    buildOverlays();
}

// Null when the delegate is unset or is not a GameInfo, so callers must test the result.
UserInterfaceController* SmallGames::screen() const {
    auto* game = dynamic_cast<GameInfo*>(delegate_);
    return game ? game->getUIController() : nullptr;
}

// Fills boxData_ for all six boxes whatever the state of the file. Each box starts with its
// standard image, place and area, and the file's entry replaces them only if it is complete.
void SmallGames::readBoxes() {
    const std::string path = own("Box.plist");
    engine::RefPtr<engine::Dictionary> file = path.empty() ? nullptr : engine::Plist::readDictionary(path);
    std::vector<std::string> keys;
    if (!file) {
        engine::log("SmallGames: no readable Box.plist; the boxes take their standard places");
    } else {
        keys = file->allKeys();
        // Entries are matched to boxes by position in this list, so the order must be fixed. It is
        // text order: a key ending in 10 sorts before the same key ending in 2.
        std::sort(keys.begin(), keys.end());
        if (keys.size() != kBoxes)
            engine::log("SmallGames: Box.plist has %zu entries, not %d", keys.size(), kBoxes);
    }

    std::string lastSgPost;
    bool allSgPost = true;
    for (int i = 0; i < kBoxes; ++i) {
        BoxData& box = boxData_[static_cast<size_t>(i)];
        char name[32];
        std::snprintf(name, sizeof name, "BOX-0%d-01.png", i + 1);
        box.normal = name;
        box.position = fallbackPosition(i);
        engine::Rect layoutRect(box.position.x, box.position.y, 120, 140);
        box.sgPost.clear();

        // With no file the key list is empty, so the size test also keeps the null file from being
        // used.
        engine::Dictionary* entry =
            static_cast<size_t>(i) < keys.size() ? file->dictionaryForKey(keys[static_cast<size_t>(i)]) : nullptr;
        if (entry) {
            const std::string& key = keys[static_cast<size_t>(i)];
            bool ok = true;
            engine::Point position = engine::pointFromString(entry->textForKey("Box_position"), &ok);
            bool rectOk = true;
            engine::Rect rect = engine::rectFromString(entry->textForKey("Box_rect"), &rectOk);
            const std::string normal = entry->textForKey("Box_normal");
            // Image, position and touch area are taken together or not at all, so a box is never
            // drawn in one place and touched in another.
            if (normal.empty() || !ok || !rectOk) {
                engine::log("SmallGames: Box.plist entry \"%s\" lacks a usable%s%s%s; box %d takes its standard "
                            "place",
                            key.c_str(), normal.empty() ? " Box_normal" : "", ok ? "" : " Box_position",
                            rectOk ? "" : " Box_rect", i + 1);
            } else {
                box.normal = normal;
                box.position = position;
                layoutRect = rect;
            }
            // Read even when the rest of the entry was rejected, since the light's place is judged
            // separately.
            box.sgPost = entry->textForKey("Box_sgPost");
            lastSgPost = box.sgPost;
        } else if (file) {
            engine::log("SmallGames: Box.plist has no usable entry for box %d", i + 1);
        }
        // A box without an entry also lands here with an empty text, which rules out
        // machine-placed lights for the whole set.
        if (box.sgPost.empty()) allSgPost = false;
        // Converted once here, so that onTouchBegan can compare the area directly with touch
        // locations in design space.
        box.rect = designRect(layoutRect);
    }
    // The last entry decides whether the machine places idle lights itself.
    useSgPost_ = !lastSgPost.empty();
    if (useSgPost_ && !allSgPost) {
        engine::log("SmallGames: not every box has a Box_sgPost; the lights sit on their boxes");
        useSgPost_ = false;
    }
}

void SmallGames::buildBackground() {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    std::string path = own("bonus2-bg01.png");
    if (!path.empty()) {
        engine::Sprite* back = engine::Sprite::create(path);
        back->setPosition(engine::Point(win.width / 2, win.height / 2));
        addChild(back, 0);
    }
    path = own("bonus2-bg02.png");
    // At 8 this image lies over the boxes (2 to 4) and the lights, but under the end panel at 11.
    if (!path.empty()) addChild(bottomLeft(path, 0, 0), 8);

    engine::Sprite* total = bottomLeft(own("totalwin_bg.png"), 363, 277);
    addChild(total, 8, TagTotalBackground);
    // Layout measures are halved for design space: 46 gives a font size of 23, and 119 by 56 a
    // label of 59.5 by 28.
    totalLabel_ = engine::Label::create("0", "Arial", static_cast<float>(static_cast<int>(46 * 0.5f)),
                                        engine::Size(119 * 0.5f, 56 * 0.5f), engine::TextAlignment::Center);
    totalLabel_->setAnchorPoint(engine::Point(0, 0));
    totalLabel_->setPosition(engine::Point(59, 2));
    total->addChild(totalLabel_, 1);
}

// Only machines 1 and 6 have decorations. Machine 1's sprite is remembered because openEmpty
// removes it; the two fires of machine 6 are not kept and stay up.
void SmallGames::buildDecorations() {
    const int level = mapLevel();
    if (level == 1) {
        std::string path = own("HL0001.png");
        // This is also the first frame of the series below, so past this test the animation has at
        // least one frame.
        if (path.empty()) return;
        decoration_ = bottomLeft(path, 166, 192);
        addChild(decoration_, 4);
        decoration_->runAction(
            engine::RepeatForever::create(engine::Animate::create(frameSeries("HL000", "HL00", 0.2f, 12))));
    } else if (level == 6) {
        std::string path = own("huo_01.png");
        if (path.empty()) return;
        for (engine::Point at : {engine::Point(-3, 225), engine::Point(437, 226)}) {
            engine::Sprite* fire = bottomLeft(path, at.x, at.y);
            addChild(fire, 1);
            fire->runAction(
                engine::RepeatForever::create(engine::Animate::create(frameSeries("huo_0", "huo_", 0.1f))));
        }
    }
}

void SmallGames::buildBoxes() {
    for (int i = 0; i < kBoxes; ++i) {
        const BoxData& data = boxData_[static_cast<size_t>(i)];
        std::string path = own(data.normal);
        if (path.empty()) engine::log("SmallGames: box image \"%s\" is missing", data.normal.c_str());
        // When the machine lacks the image, the bare name is handed to the engine, so a sprite is
        // still requested for this index.
        engine::Sprite* box = engine::Sprite::create(path.empty() ? data.normal : path);
        box->setAnchorPoint(engine::Point(0, 0));
        box->setPosition(ScreenPointConvert::convertPointToIPHONE(data.position));
        addChild(box, kBoxZ[i]);
        boxes_[static_cast<size_t>(i)] = box;
    }
}

// Deals without replacement: two empty cards and each prize card once. If the first pick is 2, box
// 1 gets "1" and the next draw is among the five left. The deck is fixed before the first touch,
// and since an empty card ends the round, at most four prizes can be opened.
void SmallGames::shuffleDeck() {
    std::vector<std::string> left = {"0", "0", "1", "2", "3", "4"};
    for (int i = 0; i < kBoxes; ++i) {
        size_t pick = DrawSource::next() % left.size();
        deck_[static_cast<size_t>(i)] = left[pick];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
        engine::log("%s===", deck_[static_cast<size_t>(i)].c_str());
    }
}

// Chooses between two kinds of idle light. A machine other than 1 that has box1sg01.png animates
// each box sprite with that box's own series; otherwise one common series runs on the overlay
// sprites.
void SmallGames::buildOverlays() {
    const bool ownLights = !own("box1sg01.png").empty() && mapLevel() != 1;
    // The one animation is the source for all six boxes, each of which gets its own Animate action
    // from it.
    engine::Animation* lights = ownLights ? nullptr : frameSeries("sg000", "sg00", 0.1f, 12);
    for (int i = 0; i < kBoxes; ++i) {
        engine::Sprite* overlay = engine::Sprite::create();
        engine::Sprite* box = boxes_[static_cast<size_t>(i)];
        if (useSgPost_) {
            overlay->setPosition(ScreenPointConvert::convertPointToIPHONE(
                engine::pointFromString(boxData_[static_cast<size_t>(i)].sgPost)));
            addChild(overlay, 3);
        } else {
            // The overlay is a child of the box here, so its position is in the box's space,
            // unlike the layer position used above.
            overlay->setPosition(centreOf(box));
            box->addChild(overlay, kOverlayZ[i]);
        }
        overlays_[static_cast<size_t>(i)] = overlay;
        if (lights && !lights->getFrames().empty()) {
            overlay->runAction(engine::RepeatForever::create(engine::Animate::create(lights)));
        } else if (ownLights) {
            const std::string n = std::to_string(i + 1);
            // For box 3 the names run box3sg01.png to box3sg09.png, then box3sg10.png.
            engine::Animation* series = frameSeries("box" + n + "sg0", "box" + n + "sg", 0.1f);
            if (!series->getFrames().empty())
                box->runAction(engine::RepeatForever::create(engine::Animate::create(series)));
        }
    }
}

// Boxes are numbered from 1 here, while the arrays start at 0. A number outside the range gives
// null.
engine::Sprite* SmallGames::getBox(int box) const {
    return box >= 1 && box <= kBoxes ? boxes_[static_cast<size_t>(box - 1)] : nullptr;
}

// Numbered from 1 like getBox; a number outside the range gives an empty rectangle. The area is in
// design space.
engine::Rect SmallGames::getBoxRect(int box) const {
    return box >= 1 && box <= kBoxes ? boxData_[static_cast<size_t>(box - 1)].rect : engine::Rect();
}

// The box opens as the touch goes down. There is no test for a finished round, because openEmpty
// switches touches off.
bool SmallGames::onTouchBegan(engine::Touch* touch) {
    const engine::Point at = touch->getLocation();
    for (int i = 0; i < kBoxes; ++i) {
        if (!boxData_[static_cast<size_t>(i)].rect.containsPoint(at)) continue;
        // The first box whose area holds the touch is the one picked, open or not.
        if (!opened_[static_cast<size_t>(i)]) openBox(i);
        break;
    }
    return true;
}

void SmallGames::openBox(int index) {
    const size_t i = static_cast<size_t>(index);
    // Set before any animation starts, so a second touch during the opening cannot count the same
    // box twice.
    opened_[i] = true;
    cards_[i] = deck_[i];
    engine::log("SmallGames: box %d holds card %s", index + 1, cards_[i].c_str());
    // The idle light goes before the opening frames play, and the pointer is cleared because the
    // sprite may be gone afterwards.
    if (engine::Sprite* overlay = overlays_[i]) {
        overlay->removeFromParentAndCleanup(true);
        overlays_[i] = nullptr;
    }
    if (cards_[i] == "0")
        openEmpty(index);
    else
        openPrize(index);
}

// The multiple is added to the total at once, while the label changes only in showPrize after the
// opening frames. A prize therefore counts even if an empty box is opened before its reveal.
void SmallGames::openPrize(int index) {
    engine::Sprite* box = boxes_[static_cast<size_t>(index)];
    const std::string& card = cards_[static_cast<size_t>(index)];
    // With no prize for this card the total stays as it is and no card picture is made, but the
    // box still opens.
    if (prizeFor(bonusSymbols_, card)) {
        totalMultiple_ += prizeValue(bonusSymbols_, card);
        cardImage_ = own(prizeImage(bonusSymbols_, card));
        if (cardImage_.empty()) cardImage_ = prizeImage(bonusSymbols_, card);
    } else {
        cardImage_.clear();
    }
    MusicManager::playEffectMusic("moneybox.ogg");

    // Held by reference-counted pointers that the callback below copies, so both sprites stay
    // valid until the reveal even if the box drops them earlier.
    engine::RefPtr<engine::Sprite> light;
    std::string lightPath = own("bonus2-light.png");
    if (!lightPath.empty()) {
        light = engine::Sprite::create(lightPath);
        light->setPosition(centreOf(box));
        light->setVisible(false);
        box->addChild(light.get(), 2);
    }
    engine::RefPtr<engine::Sprite> shownCard;
    if (!cardImage_.empty()) {
        shownCard = engine::Sprite::create(cardImage_);
        shownCard->setPosition(centreOf(box));
        shownCard->setScale(0.2f);
        shownCard->setVisible(false);
        box->addChild(shownCard.get(), 3);
    }

    const std::string prefix = "BOX-0" + std::to_string(index + 1) + "-0";
    engine::Animation* frames = openingFrames(prefix, "3.png", 0.1f);
    if (frames->getFrames().empty()) {
        engine::log("SmallGames: box %d has no opening frames", index + 1);
    } else {
        // The steps run in order: opening frames, the optional burst with a 0.6 second pause, then
        // the reveal.
        std::vector<engine::FiniteTimeAction*> steps{engine::Animate::create(frames)};
        if (!own("bz2001.png").empty()) {
            steps.push_back(engine::Animate::create(frameSeries("bz200", "bz20", 0.08f)));
            steps.push_back(engine::DelayTime::create(0.6f));
        }
        steps.push_back(engine::CallFunc::create([this, light, shownCard] { showPrize(light.get(), shownCard.get()); }));
        box->runAction(engine::Sequence::createWithActions(steps));
    }
}

void SmallGames::showPrize(engine::Sprite* light, engine::Sprite* card) {
    // A sprite already detached from its box is left alone; running actions on it would show
    // nothing.
    if (light && light->getParent()) {
        light->setVisible(true);
        light->runAction(engine::Sequence::create(engine::RotateBy::create(3.0f, 360.0f),
                                                  engine::RemoveSelf::create(), nullptr));
    }
    if (card && card->getParent()) {
        card->setVisible(true);
        // Grows from 0.2 to 0.2 * 6 = 1.2 in 0.2 seconds and waits 2.8, so the card disappears
        // together with the light, whose turn takes 3 seconds.
        card->runAction(engine::Sequence::create(engine::ScaleBy::create(0.2f, 6.0f),
                                                 engine::DelayTime::create(2.8f), engine::RemoveSelf::create(),
                                                 nullptr));
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", totalMultiple_);
    // Shows the total at this moment, not this card's share: if two prizes are opened quickly, the
    // first reveal already includes both.
    totalLabel_->setString(text);
}

// Ends the round. Touches are switched off before the animations start, so the total cannot change
// between here and the calculation in gameOver.
void SmallGames::openEmpty(int index) {
    engine::Sprite* box = boxes_[static_cast<size_t>(index)];
    MusicManager::playEffectMusic("gameover.ogg");
    over_ = true;
    setTouchEnabled(false);

    std::string path = own("Tarot_GAMEOVER.png");
    gameOverCard_ = engine::Sprite::create(path.empty() ? "Tarot_GAMEOVER.png" : path);
    gameOverCard_->setPosition(centreOf(box));
    gameOverCard_->setScale(0.2f);
    gameOverCard_->setVisible(false);
    box->addChild(gameOverCard_.get());

    const std::string prefix = "BOX-0" + std::to_string(index + 1) + "-0";
    engine::Animation* frames = openingFrames(prefix, "2.png", 0.08f);
    // The frames and the burst are optional steps, each added only when its images exist; the
    // closing callback is added regardless.
    std::vector<engine::FiniteTimeAction*> steps;
    if (!frames->getFrames().empty()) steps.push_back(engine::Animate::create(frames));
    if (!own("bz0001.png").empty()) {
        steps.push_back(engine::Animate::create(frameSeries("bz000", "bz00", 0.08f)));
        steps.push_back(engine::DelayTime::create(1.8f));
    }
    // Without opening frames the game still ends: the card and the credit
    // must not depend on the machine's art.
    steps.push_back(engine::CallFunc::create([this] { gameOver(); }));
    box->runAction(engine::Sequence::createWithActions(steps));

    if (mapLevel() != 1) {
        std::string eye = own("bonus2-bg-yan01.png");
        if (!eye.empty()) {
            engine::Sprite* eyes = bottomLeft(eye, 234.5f, 150);
            addChild(eyes, 2);
            std::string glowPath = own("bonus2-bg-Ghao.png");
            if (!glowPath.empty()) addChild(bottomLeft(glowPath, 239, 197.5f), 3, TagGlow);
            // The eyes and the glow are separate children, so the glow is taken away by its tag
            // once the eye frames have played.
            eyes->runAction(engine::Sequence::create(
                engine::Animate::create(frameSeries("bonus2-bg-yan0", "bonus2-bg-yan", 0.2f)),
                engine::CallFunc::create([this] { removeChildByTag(TagGlow, true); }), nullptr));
        }
    }
    if (decoration_) {
        decoration_->removeFromParentAndCleanup(true);
        decoration_ = nullptr;
    }
}

// The win is worked out only after the card has grown to 1.2. A total bet of 5 with multiples
// adding up to 12 gives 60. Without a screen controller the bet counts as 0. A win of 0 is sent as
// well, so the round ends along the same path.
void SmallGames::gameOver() {
    gameOverCard_->setVisible(true);
    gameOverCard_->runAction(engine::Sequence::create(engine::ScaleBy::create(0.2f, 6.0f),
                                                      engine::CallFunc::create([this] {
                                                          UserInterfaceController* ui = screen();
                                                          totalBet_ = ui ? ui->getInputData()->getTotalBets() : 0;
                                                          win_ = totalBet_ * static_cast<float>(totalMultiple_);
                                                          sendCredit();
                                                      }),
                                                      nullptr));
}

namespace {
// Reads the balance from the player data held locally. It is 0 without player data, and also when
// the text does not start with a number.
double heldBalance() {
    PlayerData* data = PlayerData::sharePlayerData();
    return data ? std::atof(data->getPlayerInfo()->getTotalMoney().c_str()) : 0.0;
}
}  // namespace

// Sends the win itself, not a new balance. Called first from gameOver, and again from
// changeSuccessForPlayerData when a check shows that the credit has not arrived.
void SmallGames::sendCredit() {
    PlayerData* data = PlayerData::sharePlayerData();
    if (!data) return;
    // Taken on the first attempt only, so that later checks still compare with the balance from
    // before the credit.
    if (creditAttempts_ == 0) balanceBefore_ = heldBalance();
    ++creditAttempts_;
    credit_ = Credit::Sending;
    listening_ = true;
    // Registered before the commit, so that the answer to this request finds its listener.
    data->addPlayerChangeDelegate(this);
    // Large enough for a finite float in "%f" form: up to 39 digits, a sign, a point and six
    // decimals.
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(win_));
    data->updataServerDataWithKey("user_totalMoney", text);
    data->commitUpdateRequest();
}

void SmallGames::checkCredit() {
    PlayerData* data = PlayerData::sharePlayerData();
    if (!data) return;
    // This state makes the next success a question about the balance instead of an acceptance of
    // the credit.
    credit_ = Credit::Checking;
    data->addPlayerChangeDelegate(this);
    // Nothing queued: the server answers with the record it holds.
    data->commitUpdateRequest();
}

void SmallGames::changeSuccessForPlayerData() {
    // An answer to the sending itself is accepted as it is; only an answer to a check is compared.
    // With 100 before and a win of 50, a balance of 100 sends again and 150 finishes. The 0.005
    // absorbs rounding, and a win of 0 needs no comparison.
    if (credit_ == Credit::Checking && win_ > 0 && heldBalance() < balanceBefore_ + win_ - 0.005) {
        engine::log("SmallGames: the server does not hold the credit of %.2f yet; sending it again",
                    static_cast<double>(win_));
        sendCredit();
        return;
    }
    credit_ = Credit::Done;
    // Given up before the panel appears, so that a later commit by other code does not run this
    // method a second time.
    if (PlayerData* data = PlayerData::sharePlayerData()) data->removePlayerChangeDelegate();
    listening_ = false;
    if (UserInterfaceController* ui = screen()) ui->showPlayerDataInfo();
    MusicManager::playEffectMusic(MusicManager::soundForKey("EFFECT_MUSIC_WINS_SMALLGAME_AlertTIP"));
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(win_));
    endPanel_ = SmallGameMessageTip::create();
    endPanel_->initWithDelegate(this, text);
    addChild(endPanel_, 11, TagEndPanel);
}

// A failed check arrives here too, so the asking repeats at the same interval, without a limit,
// until the server answers.
void SmallGames::changeFaildForPlayerData() {
    engine::log("SmallGames: no answer about the credit of %.2f; asking the server again in %.0f s",
                static_cast<double>(win_), static_cast<double>(kRetrySeconds));
    // Stay the listener: a commit made meanwhile by someone else must not
    // pass for this credit, and the destructor must know to unregister.
    // The lost request may have been applied: the record tells before the
    // credit is sent again.
    scheduleOnce([this](float) { checkCredit(); }, "credit", kRetrySeconds);
}

// A refusal is final: there is no retry and no end panel, and the screen is refreshed from the
// player data before leaving.
void SmallGames::changeRefusedForPlayerData() {
    credit_ = Credit::Done;
    if (PlayerData* data = PlayerData::sharePlayerData()) data->removePlayerChangeDelegate();
    listening_ = false;
    engine::log("SmallGames: the server refused the credit of %.2f; back to the reels with its balance",
                static_cast<double>(win_));
    if (UserInterfaceController* ui = screen()) ui->showPlayerDataInfo();
    leave();
}

// Drops the pointer to the panel before leaving, so it is not used after the panel has closed.
void SmallGames::tipReturn() {
    endPanel_ = nullptr;
    leave();
}

void SmallGames::leave() {
    // Keeps a second call from scheduling another exit, so the delegate is told once.
    if (leaving_) return;
    leaving_ = true;
    // The delay also means that exitSmallGame runs from the scheduler, not inside the panel's or
    // the player data's callback that led here.
    scheduleOnce(
        [this](float) {
            if (delegate_) delegate_->exitSmallGame();
        },
        "leave", 0.5f);
}
