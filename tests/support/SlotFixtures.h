#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/MessageBox.h"
#include "engine/base/Plist.h"
#include "engine/base/String.h"
#include "slot/DrawSource.h"

namespace slotfixtures {

inline engine::String* text(const std::string& s) {
    return engine::String::create(s);
}

inline engine::Dictionary* dict(std::initializer_list<std::pair<std::string, engine::Ref*>> items) {
    engine::Dictionary* d = engine::Dictionary::create();
    for (const auto& item : items) d->setObject(item.second, item.first);
    return d;
}

inline engine::Array* list(std::initializer_list<std::string> texts) {
    engine::Array* a = engine::Array::create();
    for (const std::string& t : texts) a->addObject(text(t));
    return a;
}

// A score-table entry: least count, multiplier texts, and whether it may land everywhere.
inline engine::Dictionary* iconEntry(const std::string& least, std::initializer_list<std::string> multiples,
                                     bool inAllColumn = true) {
    return dict({{"leastAppearNumForWin", text(least)},
                 {"multipleArrayForApearNum", list(multiples)},
                 {"InAllColumn", text(inAllColumn ? "true" : "false")}});
}

// A folder under the build tree, emptied on creation.
class TempDir {
  public:
    explicit TempDir(const std::string& name);
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string write(const std::string& name, const engine::Ref* root) const;
    std::string writeText(const std::string& name, const std::string& bytes) const;

  private:
    std::string path_;
};

// Records every message box while it lives.
class BoxRecorder {
  public:
    BoxRecorder();
    ~BoxRecorder();
    std::vector<std::pair<std::string, std::string>> boxes;  // message, title
    int assertCount() const;
};

// Installs a draw generator for the game's draw source while it lives.
class ReplayDraws {
  public:
    explicit ReplayDraws(std::function<uint32_t()> generator) {
        DrawSource::setGenerator(std::move(generator));
    }
    // Cycles through `values` forever.
    explicit ReplayDraws(std::vector<uint32_t> values);
    ~ReplayDraws() { DrawSource::resetGenerator(); }
};

// Draw u for a wanted r = (u mod 100 + 1) / 100.
inline uint32_t drawFor(int hundredths) {
    return static_cast<uint32_t>(hundredths - 1);
}

// A score table in the shape the sample machines use: ten ordinary symbols
// from 3 up, wild paying for 3 up, scatter and bonus never on lines.
engine::Dictionary* standardScoreTable(bool bonusEverywhere = true);
// The 35 probability values (and the initial bet), from a map of overrides.
engine::Dictionary* probabilityTable(std::initializer_list<std::pair<std::string, double>> values);
// Five paylines: rows 1, 0, 2, then two V shapes, numbered 1 to 5.
engine::Dictionary* fivePaylines();

}  // namespace slotfixtures
