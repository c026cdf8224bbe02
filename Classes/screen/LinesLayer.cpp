/*
 * Draws the paylines from the button and pattern lists in LinesData, and turns button taps into
 * requests for a line count. init with a delegate must come first, because later calls use the
 * menu and the spark layer without a null check. A tap changes nothing by itself: the delegate is
 * told the count, and updateLines then lights the buttons and draws the patterns. The win displays
 * clear the earlier drawings through resetLinesSelectedIndex before adding their own. A plain
 * pattern and its masked version use the same lines tag as child tag, so a taken tag means the
 * line is already on screen.
 */
#include "screen/LinesLayer.h"

#include "app/PathHandler.h"
#include "app/ScreenPointConvert.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Blink.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "screen/LinesParticle.h"
#include "slot/FindMatchCoordinate.h"
#include "slot/LinesElement.h"
#include "slot/LinesItem.h"
#include "slot/LinesMenuItem.h"
#include "slot/LinesRule.h"
#include "slot/UserInterfaceDelegate.h"

namespace {

constexpr float kSparkSide = 73.0f;
constexpr float kBlinkWait = 1.0f;
constexpr float kAllLinesSeconds = 4.0f;
const char* kFrameImage = "frame_01.png";

// Takes a position text in layout space and returns a converted point. The result must not go
// through the conversion a second time.
engine::Point layoutPoint(const std::string& text) {
    return ScreenPointConvert::convertPointToIPHONE(engine::pointFromString(text));
}

// The cast is unchecked, so this is only for the lists of LinesData, whose element types are known
// here. Lists handed in by callers go through dynamic_cast instead. The index must be below
// countOf(list).
template <typename T>
T* at(engine::Array* list, size_t i) {
    return static_cast<T*>(list->objectAtIndex(i));
}

// A null list counts as empty, so the loops below run zero times when there is no line data and
// need no test of their own.
size_t countOf(engine::Array* list) {
    return list ? list->count() : 0;
}

}  // namespace

bool LinesLayer::init(UserInterfaceDelegate* delegate) {
    delegate_ = delegate;
    particle_ = LinesParticle::create();
    addChild(particle_, 0);

    data_ = LinesData::create();
    menu_ = engine::Menu::create();
    menu_->setPosition(engine::Point(0, 0));
    engine::Array* buttons = data_ ? data_->getLinesMenuItems() : nullptr;
    for (size_t i = 0; i < countOf(buttons); ++i) {
        LinesMenuItem* entry = at<LinesMenuItem>(buttons, i);
        // Normal and pressed faces use the same image, so a press alone does not change the look;
        // only the toggle's index does. Each face gets its own sprite because a node can have only
        // one parent.
        engine::MenuItem* off = engine::MenuItemSprite::create(
            engine::Sprite::create(entry->getItemNormal()), engine::Sprite::create(entry->getItemNormal()));
        engine::MenuItem* on =
            engine::MenuItemSprite::create(engine::Sprite::create(entry->getItemSelected()),
                                           engine::Sprite::create(entry->getItemSelected()));
        // The order fixes the meaning of the index used throughout: 0 is the unlit face, 1 the lit
        // one.
        engine::MenuItemToggle* toggle = engine::MenuItemToggle::createWithItems(
            [this](engine::Ref* sender) { buttonTouched(sender); }, {off, on});
        toggle->setTag(entry->getItemTag());
        toggle->setPosition(layoutPoint(entry->getItemPosition()));
        menu_->addChild(toggle);
    }
    if (countOf(buttons) == 0) engine::log("LinesLayer: no line buttons in \"Lines.plist\"");
    addChild(menu_, 3, kMenuTag);
    setTouchEnabled(true);
    return true;
}

// Rebuilds the display from nothing instead of changing the difference. With lines = 3, the
// entries whose value is 1, 2 or 3 are lit and their patterns drawn, and higher ones stay off.
// When initial is true the buttons are lit but no pattern is drawn.
void LinesLayer::updateLines(int lines, bool initial) {
    resetLinesAndMenu();
    engine::Array* buttons = data_ ? data_->getLinesMenuItems() : nullptr;
    for (size_t i = 0; i < countOf(buttons); ++i) {
        LinesMenuItem* entry = at<LinesMenuItem>(buttons, i);
        if (entry->getLinesValue() > lines) continue;
        if (auto* toggle = dynamic_cast<engine::MenuItemToggle*>(menu_->getChildByTag(entry->getItemTag())))
            toggle->setSelectedIndex(1);
        // -1 stands for no partner. Otherwise the partner button is lit along with this one,
        // without looking at the partner's own line value.
        if (entry->getItemBrotherTag() != -1) {
            if (auto* brother =
                    dynamic_cast<engine::MenuItemToggle*>(menu_->getChildByTag(entry->getItemBrotherTag())))
                brother->setSelectedIndex(1);
        }
        if (initial) continue;
        if (LinesItem* pattern = patternForTag(entry->getLinesTag())) drawPattern(pattern, false);
    }
}

// The lines tag doubles as the child tag, so two buttons that share one pattern produce a single
// sprite. The item must not be null.
void LinesLayer::drawPattern(LinesItem* item, bool blinking) {
    if (getChildByTag(item->getLinesTag())) return;
    engine::Sprite* sprite = engine::Sprite::create(item->getLinesNormal());
    sprite->setPosition(layoutPoint(item->getLinesPosition()));
    addChild(sprite, 1, item->getLinesTag());
    if (blinking) {
        // The line stands still for one second, then blinks four times in four seconds.
        sprite->runAction(engine::Sequence::create(engine::DelayTime::create(kBlinkWait),
                                                   engine::Blink::create(4.0f, 4), nullptr));
    }
}

void LinesLayer::buttonTouched(engine::Ref* sender) {
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(sender);
    if (!toggle) return;
    // The toggle has already flipped; the real state follows from the line
    // count the controller sets in answer.
    toggle->setSelectedIndex(toggle->getSelectedIndex() == 0 ? 1 : 0);
    // Stays 0 when no entry carries the toggle's tag, and the delegate is still called with that
    // 0.
    int value = 0;
    engine::Array* buttons = data_ ? data_->getLinesMenuItems() : nullptr;
    for (size_t i = 0; i < countOf(buttons); ++i) {
        LinesMenuItem* entry = at<LinesMenuItem>(buttons, i);
        if (entry->getItemTag() == toggle->getTag()) value = entry->getLinesValue();
    }
    if (delegate_) delegate_->linesMenuPress(value);
}

// The flag is passed on unchanged: true enables the buttons and the layer's touches, false
// disables both.
void LinesLayer::disableLinesBtn(bool enabled) {
    int count = static_cast<int>(countOf(data_ ? data_->getLinesMenuItems() : nullptr));
    for (int tag = 1; tag <= count; ++tag) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(menu_->getChildByTag(tag)))
            item->setEnabled(enabled);
    }
    setTouchEnabled(enabled);
}

void LinesLayer::LinesLayerIsTouchEnabled(bool enabled) {
    setTouchEnabled(enabled);
}

bool LinesLayer::isPatternTag(int tag) const {
    return patternForTag(tag) != nullptr;
}

// Returns the first pattern with this tag, or null when there is no data or no match, so callers
// have to test the result.
LinesItem* LinesLayer::patternForTag(int linesTag) const {
    engine::Array* patterns = data_ ? data_->getLinesItems() : nullptr;
    for (size_t i = 0; i < countOf(patterns); ++i) {
        LinesItem* item = at<LinesItem>(patterns, i);
        if (item->getLinesTag() == linesTag) return item;
    }
    return nullptr;
}

// Clears patterns, masked lines and frames, but not the sparks, which removeParticleEffect takes
// away.
void LinesLayer::resetLinesSelectedIndex() {
    stopActionByTag(kAllLinesReportTag);
    // The sprites are collected first and removed afterwards, because removeChild changes the very
    // list the loop is walking through.
    std::vector<engine::Node*> doomed;
    for (engine::Node* child : getChildren()) {
        if (child == menu_ || child == particle_) continue;
        int tag = child->getTag();
        if ((tag >= kFirstFrameTag && tag <= kLastFrameTag) || isPatternTag(tag)) doomed.push_back(child);
    }
    for (engine::Node* child : doomed) removeChild(child, true);
}

void LinesLayer::resetLinesMenuSelectedIndex() {
    for (engine::Node* child : menu_->getChildren()) {
        if (auto* toggle = dynamic_cast<engine::MenuItemToggle*>(child)) toggle->setSelectedIndex(0);
    }
}

void LinesLayer::resetLinesAndMenu() {
    resetLinesSelectedIndex();
    resetLinesMenuSelectedIndex();
}

// A rule leads to its drawing in two steps: its line number is matched with a button entry's line
// value, and that entry's lines tag finds the pattern. A rule without a matching entry or pattern
// is passed over.
void LinesLayer::showAllWinLines(engine::Array* rules) {
    resetLinesSelectedIndex();
    bool drawn = false;
    engine::Array* buttons = data_ ? data_->getLinesMenuItems() : nullptr;
    for (size_t r = 0; r < countOf(rules); ++r) {
        auto* rule = dynamic_cast<LinesRule*>(rules->objectAtIndex(r));
        if (!rule) continue;
        for (size_t i = 0; i < countOf(buttons); ++i) {
            LinesMenuItem* entry = at<LinesMenuItem>(buttons, i);
            if (entry->getLinesValue() != rule->linesOfRules()) continue;
            LinesItem* pattern = patternForTag(entry->getLinesTag());
            // Tested here as well as in drawPattern, so that drawn becomes true only when a new
            // sprite is really wanted. Two rules on the same line give one blinking pattern.
            if (!pattern || getChildByTag(pattern->getLinesTag())) continue;
            drawPattern(pattern, true);
            drawn = true;
        }
    }
    // The report is sent even if nothing was drawn, then with a delay of 0 instead of 4 seconds,
    // so a delegate waiting for the end of the display is not left hanging.
    engine::Action* report = runAction(engine::Sequence::create(
        engine::DelayTime::create(drawn ? kAllLinesSeconds : 0.0f), engine::CallFunc::create([this] {
            if (delegate_) delegate_->showAllLinesOver();
        }),
        nullptr));
    // The tag is how resetLinesSelectedIndex finds this action to stop it.
    report->setTag(kAllLinesReportTag);
}

// The sparks depend on the cells alone and appear even when rule is null; the masked line and the
// frames need the rule.
void LinesLayer::showFrameWinLines(LinesRule* rule, engine::Array* cells) {
    resetLinesSelectedIndex();
    std::vector<std::string> centreTexts;
    for (size_t i = 0; i < countOf(cells); ++i) {
        auto* cell = dynamic_cast<LinesElement*>(cells->objectAtIndex(i));
        std::string text = FindMatchCoordinate::findCoordinate(cell);
        // Cells without a coordinate are left out here, so the size of this list is the number of
        // symbols that can be placed. That number later picks the spark colour.
        if (!text.empty()) centreTexts.push_back(text);
    }
    particleEffectWithIconsArray(centreTexts);
    if (!rule) return;

    std::vector<engine::Point> centres;
    // Converted separately for the frames, since particleEffectWithIconsArray converts the same
    // texts itself.
    for (const std::string& text : centreTexts) centres.push_back(layoutPoint(text));
    engine::Array* buttons = data_ ? data_->getLinesMenuItems() : nullptr;
    for (size_t i = 0; i < countOf(buttons); ++i) {
        LinesMenuItem* entry = at<LinesMenuItem>(buttons, i);
        if (entry->getLinesValue() != rule->linesOfRules()) continue;
        // The masked line added below takes this tag, so a second button entry for the same line
        // stops here and the frames are not added twice.
        if (getChildByTag(entry->getLinesTag())) continue;
        LinesItem* pattern = patternForTag(entry->getLinesTag());
        if (!pattern) continue;
        maskedSpriteWithSprite(kFrameImage, pattern, centres, entry->getLinesTag());
        int tag = kFirstFrameTag;
        for (const engine::Point& centre : centres) {
            // Only tags 1001 to 1005 are cleared by resetLinesSelectedIndex. A sixth frame would
            // get 1006 and stay on screen, so the loop ends after five.
            if (tag > kLastFrameTag) break;
            engine::Sprite* frame = engine::Sprite::create(PathHandler::pathWithFileName(kFrameImage, true));
            frame->setPosition(centre);
            addChild(frame, 2, tag++);
            // Same wait and same blinking as the masked line, which keeps the frames and the line
            // in step.
            frame->runAction(engine::Sequence::create(engine::DelayTime::create(kBlinkWait),
                                                      engine::Blink::create(1.0f, 3), nullptr));
        }
    }
}

// Builds a picture of the line in which the area under each frame is replaced by the frame image,
// weighted by the line's alpha. Outside the frames the line stays as it was.
void LinesLayer::maskedSpriteWithSprite(const std::string& frameImage, LinesItem* pattern,
                                        const std::vector<engine::Point>& centres, int linesTag) {
    const engine::Size area(ScreenPointConvert::convertDistanceToIPHONE(960),
                            ScreenPointConvert::convertDistanceToIPHONE(640));
    engine::RenderTexture* target =
        engine::RenderTexture::create(static_cast<int>(area.width), static_cast<int>(area.height));
    // Without a render target the line is left out; the caller still adds its frames.
    if (!target) return;
    engine::Sprite* line = engine::Sprite::create(pattern->getLinesNormal());
    line->setPosition(layoutPoint(pattern->getLinesPosition()));
    // One and Zero copy the line's pixels, alpha included, without mixing them with the target.
    // The frames depend on that stored alpha.
    line->setBlendFunc({engine::BlendFactor::One, engine::BlendFactor::Zero});
    // These sprites never get a parent, so the references keep them alive until they have been
    // drawn.
    std::vector<engine::RefPtr<engine::Sprite>> frames;
    for (const engine::Point& centre : centres) {
        engine::Sprite* frame = engine::Sprite::create(PathHandler::pathWithFileName(frameImage, true));
        frame->setPosition(centre);
        // The result is frame times stored alpha, plus nothing of the old pixel. Over an opaque
        // line pixel (alpha 1) the frame's own pixel replaces the line, so a transparent frame
        // pixel erases it; where the line is absent (alpha 0) the result is 0.
        frame->setBlendFunc({engine::BlendFactor::DstAlpha, engine::BlendFactor::Zero});
        frames.emplace_back(frame);
    }
    if (engine::Director::getInstance()->getRenderer()) {
        // The line has to be drawn before the frames, which read the alpha it leaves in the
        // target.
        target->begin();
        line->visit();
        for (auto& frame : frames) frame->visit();
        target->end();
    }

    if (getChildByTag(linesTag)) return;
    engine::Sprite* shown = engine::Sprite::createWithTexture(target->getTexture());
    shown->setAnchorPoint(engine::Point(0.5f, 0.5f));
    shown->setFlipY(true);
    shown->setPosition(engine::Point(area.width / 2, area.height / 2));
    addChild(shown, 1, linesTag);
    shown->runAction(engine::Sequence::create(engine::DelayTime::create(kBlinkWait),
                                              engine::Blink::create(1.0f, 3), nullptr));
}

// The cells are not used; the call only clears the line drawings.
void LinesLayer::showFrameSmallGame(engine::Array* cells) {
    (void)cells;
    resetLinesSelectedIndex();
}

void LinesLayer::removeParticleEffect() {
    particle_->removeAllChildrenWithCleanup(true);
}

// Only 3, 4 and 5 symbols have a colour. For other counts colour is left untouched, so it may be
// used only after a true result.
bool LinesLayer::sparkColour(int symbols, engine::Color4F& colour) {
    switch (symbols) {
        case 3:
            colour = engine::Color4F(0.76f, 0.25f, 0.12f, 1.0f);
            return true;
        case 4:
            colour = engine::Color4F(17 / 255.0f, 220 / 255.0f, 208 / 255.0f, 0.0f);
            return true;
        case 5:
            colour = engine::Color4F(236 / 255.0f, 244 / 255.0f, 26 / 255.0f, 0.0f);
            return true;
        default:
            return false;
    }
}

// The number of centres decides everything: four centres give the colour for 4 and four squares,
// while two or six give no sparks at all.
void LinesLayer::particleEffectWithIconsArray(const std::vector<std::string>& centres) {
    engine::Color4F colour;
    if (!sparkColour(static_cast<int>(centres.size()), colour)) return;
    for (const std::string& text : centres) {
        particle_->squareFireWithPostion(layoutPoint(text), kSparkSide, colour);
    }
}
