/*
 * Checks how the payline layer shows the chosen line count and the winning lines. Lit buttons and
 * drawn patterns are found by tag and compared as lists of numbers, so a missing or an extra one
 * shows up alike. Wins are built by hand and passed to the controller after a spin has been
 * started and finished. Timed effects are then followed by stepping the clock to just before and
 * just after their end.
 */
#include "ScreenFixture.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/ui/MenuItemToggle.h"
#include "screen/LinesParticle.h"
#include "slot/LinesElement.h"
#include "slot/LinesRule.h"
#include "slot/ResultElement.h"

namespace {

// Gives null both when the tag is absent and when the child is not a toggle.
engine::MenuItemToggle* toggle(LinesLayer* layer, int tag) {
    return dynamic_cast<engine::MenuItemToggle*>(layer->getMenu()->getChildByTag(tag));
}

// Machine 1's buttons: button n stands for n lines and lights pattern 100 + n.
std::vector<int> litButtons(LinesLayer* layer) {
    std::vector<int> lit;
    for (int tag = 1; tag <= 25; ++tag) {
        // Index 1 is the lit state of a toggle.
        if (toggle(layer, tag) && toggle(layer, tag)->getSelectedIndex() == 1) lit.push_back(tag);
    }
    return lit;
}

std::vector<int> drawnPatterns(LinesLayer* layer) {
    std::vector<int> drawn;
    for (int tag = 101; tag <= 125; ++tag) {
        if (layer->getChildByTag(tag)) drawn.push_back(tag);
    }
    return drawn;
}

// Both ends are included, and a start above the end gives an empty list.
std::vector<int> range(int from, int to) {
    std::vector<int> r;
    for (int i = from; i <= to; ++i) r.push_back(i);
    return r;
}

// A payline of machine 1 (middle row) with its first `symbols` cells winning.
ResultElement* lineWin(int lines, int symbols) {
    LinesElement* cells[5];
    for (int c = 0; c < 5; ++c) cells[c] = LinesElement::create(c, 1);
    ResultElement* result = ResultElement::create(LinesRule::create(lines, cells), IconNumber(3));
    // Past five cells the column wraps and the row goes up: a sixth symbol lands in column 0 of
    // row 2. This allows a win longer than the payline.
    for (int c = 0; c < symbols; ++c) result->addCell(LinesElement::create(c % 5, c / 5 + 1));
    result->setCount(symbols);
    return result;
}

}  // namespace

TEST_F(ScreenFixture, LineButtonsLightUpToTheLineCountAndDrawItsPatterns) {
    record("1000");
    build();
    LinesLayer* lines = ui_->getLinesLayer();
    EXPECT_EQ(litButtons(lines), range(1, 25));
    EXPECT_TRUE(drawnPatterns(lines).empty()) << "the initial display draws no pattern";

    // Pressing button 5 picks 5 lines, lights buttons 1 to 5, draws patterns 101 to 105 and stops
    // the running line animation once.
    tapNode(toggle(lines, 5));
    EXPECT_EQ(panelText(UserInterfaceLayer::LayerTagUINumberLines), "5");
    EXPECT_EQ(litButtons(lines), range(1, 5));
    EXPECT_EQ(drawnPatterns(lines), range(101, 105));
    EXPECT_EQ(game_.count("stopLinesAnim"), 1);

    // The same count again still shows its patterns.
    tapNode(toggle(lines, 5));
    EXPECT_EQ(drawnPatterns(lines), range(101, 105));

    // A count of zero is accepted and clears both the buttons and the patterns left by the presses
    // above.
    lines->updateLines(0, false);
    EXPECT_TRUE(litButtons(lines).empty());
    EXPECT_TRUE(drawnPatterns(lines).empty());
}

// The same press is made during and after the spin, so the unchanged 25 comes from the lock and
// not from a missed button.
TEST_F(ScreenFixture, LineButtonsAreOffDuringASpin) {
    record("1000");
    build();
    tapNode(panelButton(UserInterfaceLayer::BtnSpin));
    tapNode(toggle(ui_->getLinesLayer(), 3));
    EXPECT_EQ(panelText(UserInterfaceLayer::LayerTagUINumberLines), "25");
    ui_->turnFinished();
    tapNode(toggle(ui_->getLinesLayer(), 3));
    EXPECT_EQ(panelText(UserInterfaceLayer::LayerTagUINumberLines), "3");
}

TEST_F(ScreenFixture, AllWinningLinesBlinkThenReportTheEnd) {
    record("1000");
    build();
    tapNode(panelButton(UserInterfaceLayer::BtnSpin));
    ui_->turnFinished();
    engine::Array* wins = engine::Array::create();
    wins->addObject(lineWin(3, 3));
    wins->addObject(lineWin(7, 4));
    ui_->showAllStaticLines(wins);
    LinesLayer* lines = ui_->getLinesLayer();
    EXPECT_EQ(drawnPatterns(lines), (std::vector<int>{103, 107}));
    h_.step(1.25f);
    EXPECT_FALSE(lines->getChildByTag(103)->isVisible()) << "blinking after the first second";
    // 3.75 seconds have passed by now, and the next step makes it 4.05, so the end is reported
    // between the two.
    h_.step(2.5f);
    EXPECT_EQ(game_.count("allLinesDisappear"), 0);
    h_.step(0.3f);
    EXPECT_EQ(game_.count("allLinesDisappear"), 1);

    ui_->showAllStaticLines(engine::Array::create());
    h_.frames(1);
    EXPECT_EQ(game_.count("allLinesDisappear"), 2) << "nothing to show ends at once";
}

// Each winning symbol is outlined by four emitters, so 3, 4 and 5 symbols give 12, 16 and 20, with
// a colour for each length. Lengths 2 and 6 give no sparks, though their frames and masked line
// still appear.
TEST_F(ScreenFixture, OneWinningLineGetsFramesAMaskedLineAndSparksByLength) {
    record("1000");
    build();
    tapNode(panelButton(UserInterfaceLayer::BtnSpin));
    ui_->turnFinished();
    LinesLayer* lines = ui_->getLinesLayer();
    struct Case {
        int symbols;
        size_t emitters;
        engine::Color4F colour;
    };
    const Case cases[] = {
        {3, 12, {0.76f, 0.25f, 0.12f, 1.0f}},
        {4, 16, {17 / 255.0f, 220 / 255.0f, 208 / 255.0f, 0.0f}},
        {5, 20, {236 / 255.0f, 244 / 255.0f, 26 / 255.0f, 0.0f}},
        {2, 0, {}},
        {6, 0, {}},
    };
    int line = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbols);
        // Removes the emitters of the previous case, which would otherwise be counted again.
        lines->removeParticleEffect();
        ui_->showFrameLines(lineWin(line, c.symbols));
        EXPECT_EQ(drawnPatterns(lines), std::vector<int>{100 + line}) << "only this line's masked sprite";
        // Frame tags follow the columns: with 3 symbols 1001 to 1003 exist and 1004 and 1005 do
        // not. Six symbols still fill only the five frames.
        for (int frame = 1001; frame <= 1005; ++frame)
            EXPECT_EQ(lines->getChildByTag(frame) != nullptr, frame - 1001 < std::min(c.symbols, 5));
        const auto& emitters = lines->getParticleLayer()->getChildren();
        ASSERT_EQ(emitters.size(), c.emitters);
        for (engine::Node* node : emitters) {
            auto* emitter = dynamic_cast<engine::ParticleSystem*>(node);
            ASSERT_NE(emitter, nullptr);
            EXPECT_FLOAT_EQ(emitter->startColor.r, c.colour.r);
            EXPECT_FLOAT_EQ(emitter->startColor.g, c.colour.g);
            EXPECT_FLOAT_EQ(emitter->startColor.a, c.colour.a);
            EXPECT_TRUE(emitter->isBlendAdditive());
            EXPECT_FLOAT_EQ(emitter->duration, 4.0f);
        }
        if (c.emitters) {
            // Each symbol's square: top, right, bottom, left edges.
            auto* top = dynamic_cast<engine::ParticleSystem*>(emitters[0]);
            auto* right = dynamic_cast<engine::ParticleSystem*>(emitters[1]);
            EXPECT_EQ(top->getTotalParticles(), 400u);
            EXPECT_FLOAT_EQ(top->emissionRate, 200);
            // The spread reaches 36.5 to either side of the centre, so an edge is 73 long.
            EXPECT_FLOAT_EQ(top->posVar.x, 36.5f);
            EXPECT_EQ(right->getTotalParticles(), 250u);
            EXPECT_FLOAT_EQ(right->posVar.y, 36.5f);
            // The right edge lies half a square, 73 / 2, beside the middle of the top edge.
            EXPECT_FLOAT_EQ(right->getPositionX() - top->getPositionX(), 36.5f);
        }
        // A new line for each case, so a masked sprite left from the one before would show in the
        // pattern list.
        ++line;
    }
    // Sparks end by themselves once they have burnt out.
    ui_->showFrameLines(lineWin(9, 3));
    // The emitters run for 4 seconds, and the rest of the 5.5 lets the last particles fade before
    // the layer must be empty.
    h_.step(5.5f);
    EXPECT_TRUE(lines->getParticleLayer()->getChildren().empty());
}
