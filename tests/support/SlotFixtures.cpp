/*
 * Prepares input files and tables for slot machine tests and hooks the game's message boxes and
 * random draws. BoxRecorder and ReplayDraws install a global hook when made and take it out when
 * destroyed, so overlapping instances of one kind would disturb each other. The table builders
 * return dictionaries whose innermost values are texts, numbers included, and TempDir can write
 * such a dictionary to disk.
 */
#include "support/SlotFixtures.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/base/FileUtils.h"

namespace slotfixtures {

TempDir::TempDir(const std::string& name) {
    path_ = std::string(SLOT_BINARY_DIR) + "/test-tmp/slot/" + name;
    std::error_code ignored;
    // Errors from the removal are ignored, but create_directories throws if the folder cannot be
    // made. Two live TempDirs must not share a name, as the second would delete the first one's
    // files.
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directories(path_);
}

std::string TempDir::write(const std::string& name, const engine::Ref* root) const {
    engine::Plist::writeFile(root, file(name));
    return file(name);
}

std::string TempDir::writeText(const std::string& name, const std::string& bytes) const {
    engine::FileUtils::writeFileAtomically(file(name), bytes);
    return file(name);
}

BoxRecorder::BoxRecorder() {
    engine::MessageBox::setSink(
        [this](const std::string& message, const std::string& title) { boxes.emplace_back(message, title); });
}

BoxRecorder::~BoxRecorder() {
    engine::MessageBox::resetSink();
}

int BoxRecorder::assertCount() const {
    int n = 0;
    for (const auto& box : boxes) n += box.second == "Assert error";
    return n;
}

ReplayDraws::ReplayDraws(std::vector<uint32_t> values) {
    // The position is shared, so copies of the generator continue one sequence. With three values
    // the fourth draw returns the first again; `values` must not be empty, as its size is the
    // divisor.
    auto position = std::make_shared<size_t>(0);
    DrawSource::setGenerator([values = std::move(values), position]() {
        const uint32_t v = values[*position % values.size()];
        ++*position;
        return v;
    });
}

engine::Dictionary* standardScoreTable(bool bonusEverywhere) {
    engine::Dictionary* table = engine::Dictionary::create();
    table->setObject(iconEntry("3", {"50", "200", "1000"}), "Icon_Wild");
    table->setObject(iconEntry("0", {"0", "0", "2", "5", "10"}), "Icon_Scatter");
    table->setObject(iconEntry("0", {}, bonusEverywhere), "Icon_Bonus");
    for (int n = 1; n <= 10; ++n) {
        // Lower numbers pay more: Icon_1 has base 10 and gets 20, 50 and 200, while Icon_10 has
        // base 1 and gets 2, 5 and 20.
        const int base = 11 - n;
        table->setObject(
            iconEntry("3", {std::to_string(base * 2), std::to_string(base * 5), std::to_string(base * 20)}),
            "Icon_" + std::to_string(n));
    }
    return table;
}

engine::Dictionary* probabilityTable(std::initializer_list<std::pair<std::string, double>> values) {
    engine::Dictionary* table = engine::Dictionary::create();
    auto put = [&](const std::string& key, double v) {
        char buffer[32];
        // %g drops trailing zeros, so 1.0 is stored as "1" and 0.1 as "0.1".
        std::snprintf(buffer, sizeof buffer, "%g", v);
        table->setObject(text(buffer), key);
    };
    for (int k = 1; k <= 10; ++k) put("Probability_Icon" + std::to_string(k) + "_In_column1", k / 10.0);
    for (int k = 2; k <= 5; ++k) put("Probability_column" + std::to_string(k) + "_front_column", 0.0);
    for (const char* s : {"Bonus", "Scatter", "Wild"}) {
        put(std::string("Probability_") + s + "_In_Interface", 0.0);
        for (int k = 1; k <= 5; ++k)
            put(std::string("Probability_") + s + "_In_column" + std::to_string(k), 0.0);
    }
    put("Bet_Init_Score", 1.0);
    // Put last so that they replace the defaults above. A misspelt key is not reported; it just
    // adds another entry.
    for (const auto& v : values) put(v.first, v.second);
    return table;
}

engine::Dictionary* fivePaylines() {
    const int rows[5][5] = {
        {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2}};
    engine::Dictionary* table = engine::Dictionary::create();
    for (int i = 0; i < 5; ++i) {
        engine::Dictionary* line = engine::Dictionary::create();
        for (int k = 0; k < 5; ++k) {
            // The text is {row,column} counted from 0, while the keys count from 1: for i = 3 and
            // k = 2 this stores "{2,2}" as rule_element3 of lines_rule4.
            line->setObject(text("{" + std::to_string(rows[i][k]) + "," + std::to_string(k) + "}"),
                            "rule_element" + std::to_string(k + 1));
        }
        line->setObject(text(std::to_string(i + 1)), "lines_value");
        table->setObject(line, "lines_rule" + std::to_string(i + 1));
    }
    return table;
}

}  // namespace slotfixtures
