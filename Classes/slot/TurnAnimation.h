#pragma once

#include <map>
#include <string>

#include "engine/2d/Animation.h"
#include "engine/2d/Layer.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "slot/IconNumber.h"
#include "slot/Probability.h"
#include "slot/TurnData.h"

class GameInfoDelegate;

// The five reels. Each reel is four sprites that move down a fixed step per
// tick; the one leaving the window is recycled to the top with a new symbol,
// so a spinning reel never creates or frees anything. A stop request refills
// the reels' stop strips (win-free filler, or the result window when it is to
// be shown); each reel then takes in its strip after its stop delay, stops
// four symbol exits later, overshoots, settles back and plays its stop sound.
// Reel 5 settling tells the delegate TurnFinished(shown).
//
// Design decisions:
// - A stop request that arrives before reel 5 has moved its lowest symbol out
//   of the window is kept and acted on in the very tick that does it (the
//   stop delays count from then). Nothing waits or blocks; a stop requested
//   while no spin runs is ignored.
// - A strip that runs out while its reel feeds (it held only empty entries)
//   leaves the recycled slot showing its old picture but counts it as taken
//   from the strip, so the reel still stops after its four exits rather than
//   spinning forever.
// - A slot recycled while its reel spins freely draws flat symbols until one
//   the reel does not show; after 64 draws it keeps the last one, so a table
//   whose flat pick reaches only symbols already on the reel cannot hang a frame.
// - The overshoot and the return are counted in whole settle steps (eight
//   down, eight up) and the sprites are put back exactly on their rest lines,
//   so no rounding drift survives a spin.
// - Lighting replaces any lighting still running, and ending it also cancels
//   a lightAnimationFinished still waiting to be sent, so a new spin never
//   gets the end of the previous presentation.
// - Lit-symbol frame series of machines other than machine 1 are those the
//   machine's own folder holds, from 01 upward; a folder holding none uses
//   machine 1's series from the package.
class TurnAnimation : public engine::Layer {
  public:
    static constexpr int kReels = 5;
    static constexpr int kStripLength = 4;
    static constexpr int kRows = 3;

    ENGINE_CREATE_FUNC(TurnAnimation)
    bool init() override { return engine::Layer::init(); }
    const char* getClassName() const override { return "TurnAnimation"; }
    bool init(GameInfoDelegate* delegate);
    ~TurnAnimation() override;

    // Draws a new result window, keeps it and appends, for each reel, copies of
    // the three symbol definitions (rows 0 to 2) to the reel's column array of `window`.
    void getValidReslut(engine::Array* window);
    void startTurn();
    void stopTurnAnimation(bool shown);
    void update(float dt) override { clock += dt; }
    // `cells`: LinesElement of the cells to light.
    void iconsLightAnimation(engine::Array* cells);
    void finishIconsLight();

    void addSpriteWithRow(int k, IconSpace space, IconNumber number);

    Probability* getProbability() const { return _probability.get(); }
    TurnData* getTurnData() const { return _turnData.get(); }
    const IconColumns& getStrips() const { return strips; }
    const IconColumns& getResult() const { return result; }
    bool isSpinning() const { return spinning; }
    bool isStopRequested() const { return stopRequested; }
    // Whether the last stop request shows the result (false: filler).
    bool isShownStop() const { return shown; }
    bool isStopDeferred() const { return stopDeferred; }
    bool isFirstStepDone() const { return firstStepDone; }
    engine::Array* getIconsLightArray() const { return iconsLightArray.get(); }
    int getPendingLights() const { return pendingLights; }
    // The symbol shown at reel k (1 to 5), row 0 to 2 (the slot in space row + 1).
    IconNumber shownIconAt(int k, int row) const;

    // Geometry in design points.
    static float reelX(int k);
    static float restY(int space);
    static engine::Point lightCellCentre(int column, int row);
    static float stepPerTick();
    static float overshoot();
    static float settleStep();

  private:
    void reelTick(int k, float dt);
    void settleTick(int k);
    void moveSlot(int k, IconData* slot);
    void recycleSlot(int k, IconData* slot);
    void placeNumber(IconData* slot, IconNumber number);
    void actOnStop();
    void lightAction1(engine::Array* sprites);
    void lightAction3(engine::Node* sprite);
    void checkLights();
    engine::Animation* lightAnimation(IconNumber number, int part);
    engine::SpriteFrame* frameFor(IconNumber number) const;

    GameInfoDelegate* delegate = nullptr;
    engine::RefPtr<Probability> _probability;
    engine::RefPtr<TurnData> _turnData;
    IconColumns strips;
    IconColumns result;
    bool spinning = false;
    bool stopRequested = false;
    bool stopDeferred = false;
    bool shown = false;
    bool firstStepDone = false;
    bool settling[kReels] = {};
    int settleTicks[kReels] = {};
    double elapsed[kReels] = {};
    double stopTime = 0;
    // Seconds of frames seen while running; updated before the reel ticks of a frame.
    double clock = 0;
    engine::RefPtr<engine::Array> iconsLightArray;
    int pendingLights = 0;
    // The reel sheet's frame per symbol number, looked up once.
    engine::RefPtr<engine::SpriteFrame> frames[14];
    std::string stopSound;
    // Lit-symbol animations per symbol: [0] the first series, [1] the held frame.
    std::map<int, engine::RefPtr<engine::Animation>> lightAnimations[2];
    std::string reelTickKeys[kReels];
    std::string settleTickKeys[kReels];
};
