/*
 * Reads each active payline's five symbols from the window, lets PayTable judge them and appends
 * one result per paying line. Results come in the order of the active lines, and earlier entries
 * stay. Without active lines nothing is added.
 */
#include "slot/TriggerWinGameRule.h"

#include "slot/LinesRule.h"
#include "slot/ResultElement.h"

TriggerWinGameRule* TriggerWinGameRule::create() {
    auto* rule = new TriggerWinGameRule();
    return engine::createAutoreleased(rule, rule->init());
}

void TriggerWinGameRule::findMaxMultipleWithWildAppearNum(int count, IconNumber& icon, int& value) const {
    icon = static_cast<IconNumber>(pays().wildSymbol(count));
    value = pays().wildValue(count);
}

void TriggerWinGameRule::reslutArrayForWinGame(engine::Array& results) {
    if (!activeLines_) return;
    for (engine::Ref* item : *activeLines_) {
        auto* rule = dynamic_cast<LinesRule*>(item);
        if (!rule) continue;
        int symbols[5];
        for (int k = 1; k <= 5; ++k) {
            LinesElement* cell = rule->indexOfLines(k);
            symbols[k - 1] = symbolAt(cell->getColumn(), cell->getRow());
        }
        const PayTable::LineWin win = pays().evaluateLine(symbols);
        // The scan writes what it read into the payline's own cells, as far as it read.
        for (int k = 1; k <= win.scanned; ++k)
            rule->indexOfLines(k)->setNumber(static_cast<IconNumber>(symbols[k - 1]));
        // Number 0 marks a line that pays nothing; its scanned cells keep the symbols just
        // written.
        if (!win.number) continue;
        ResultElement* result = ResultElement::create(rule, static_cast<IconNumber>(win.number));
        result->setCount(win.run);
        result->setMultiple(win.multiple);
        // With wildCells set, only the leading cells are lit: lead 2 and run 3 light two cells,
        // otherwise three.
        const int lit = win.wildCells ? win.lead : win.run;
        for (int k = 1; k <= lit; ++k) result->addCell(rule->indexOfLines(k));
        results.addObject(result);
    }
}
