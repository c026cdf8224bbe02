#pragma once

#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Color4F.h"
#include "slot/LinesData.h"

namespace engine {
class Menu;
class MenuItemToggle;
class Sprite;
}  // namespace engine
class LinesParticle;
class LinesRule;
class LinesItem;
class UserInterfaceDelegate;

// Everything about paylines on the slot screen: the numbered line buttons
// beside the reels, the patterns of the chosen line count, all winning lines
// blinking after a spin, and one winning line at a time with frames and
// sparks around its symbols. Geometry comes from the machine's "Lines.plist".
//
// Children: the spark layer (z 0), line patterns or the masked winning line
// (z 1, tagged with their lines tag), the frames around the winning symbols
// (z 2, tags 1001 ...), the button menu (z 3, tag 1).
//
// Decisions:
// - Button tags run from 1 to the number of buttons (enabling and disabling
//   rely on it); other tag schemes are not handled.
// - Removing the line drawings only ever removes sprites: a pattern whose
//   lines tag collides with the menu's tag (1) cannot take the buttons away.
// - Resetting the drawings also drops an all-lines report still waiting, so
//   a display cut short never reports the end of a later one early.
// - The masked line is drawn into a 480 x 320 render texture and shown at
//   the centre of the screen flipped vertically: render textures hold their
//   rows bottom first, and the flip puts the line back over its pattern.
// - A missing "Lines.plist" (or section) leaves the layer without buttons or
//   patterns; every operation then does nothing.
class LinesLayer : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(LinesLayer)
    const char* getClassName() const override { return "LinesLayer"; }

    static constexpr int kMenuTag = 1;
    static constexpr int kFirstFrameTag = 1001;
    static constexpr int kLastFrameTag = 1005;
    static constexpr int kAllLinesReportTag = 0x11E5;

    bool init() override { return engine::Layer::init(); }
    bool init(UserInterfaceDelegate* delegate);

    void updateLines(int lines, bool initial);
    void disableLinesBtn(bool enabled);
    void LinesLayerIsTouchEnabled(bool enabled);
    void resetLinesSelectedIndex();
    void resetLinesMenuSelectedIndex();
    void resetLinesAndMenu();
    // LinesRule list: every winning payline blinks, then showAllLinesOver().
    void showAllWinLines(engine::Array* rules);
    // One payline with its winning cells (LinesElement list).
    void showFrameWinLines(LinesRule* rule, engine::Array* cells);
    void showFrameSmallGame(engine::Array* cells);
    void removeParticleEffect();

    // Sparks around every cell centre (layout-space point texts) for `count` symbols.
    void particleEffectWithIconsArray(const std::vector<std::string>& centres);
    // The start colour of the sparks for a line of `symbols` symbols; false: no sparks.
    static bool sparkColour(int symbols, engine::Color4F& colour);

    LinesParticle* getParticleLayer() const { return particle_; }
    engine::Menu* getMenu() const { return menu_; }
    LinesData* getLinesData() const { return data_.get(); }

  private:
    void buttonTouched(engine::Ref* sender);
    void drawPattern(LinesItem* item, bool blinking);
    LinesItem* patternForTag(int linesTag) const;
    bool isPatternTag(int tag) const;
    void maskedSpriteWithSprite(const std::string& frameImage, LinesItem* pattern,
                                const std::vector<engine::Point>& centres, int linesTag);

    UserInterfaceDelegate* delegate_ = nullptr;
    engine::RefPtr<LinesData> data_;
    LinesParticle* particle_ = nullptr;
    engine::Menu* menu_ = nullptr;
};
