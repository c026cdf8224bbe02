#pragma once

#include <functional>
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"

// One payline picture of "Lines.plist" ("lines" + i): its node tag, its resolved
// image and its position (point text, layout space).
class LinesItem : public engine::Ref {
  public:
    // Turns an image name into the path used to load it.
    using Resolver = std::function<std::string(const std::string&)>;

    // Images resolve for the machine being played.
    static LinesItem* create(engine::Dictionary* entry);
    static LinesItem* create(engine::Dictionary* entry, const Resolver& resolve);
    bool init(engine::Dictionary* entry, const Resolver& resolve);

    const std::string& getLinesStr() const { return linesStr_; }
    int getLinesTag() const { return linesTag_; }
    const std::string& getLinesNormal() const { return linesNormal_; }
    const std::string& getLinesPosition() const { return linesPosition_; }

    LinesItem() = default;

  private:
    std::string linesStr_;
    int linesTag_ = 0;
    std::string linesNormal_;
    std::string linesPosition_;
};
