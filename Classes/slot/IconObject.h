#pragma once

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "slot/IconNumber.h"

// One symbol definition of a machine's score table, or one placed symbol of a
// result window (a copy of the definition).
class IconObject : public engine::Ref {
  public:
    static IconObject* create();
    static IconObject* createWithNumber(IconNumber number);

    bool init() { return init(IconNone); }
    bool init(IconNumber number);
    // Copies every field of another definition; the multiplier texts are copied
    // one by one so the copy never shares the list.
    bool init(IconObject* other);

    IconNumber getNumber() const { return number_; }
    void setNumber(IconNumber number) { number_ = number; }
    int getLeastAppearNumForWin() const { return leastAppearNumForWin_; }
    void setLeastAppearNumForWin(int least) { leastAppearNumForWin_ = least; }
    // engine::String texts, one per count; see IconManager.h for how each rule indexes them.
    engine::Array* getMultipleArrayForApearNum() const { return multipleArrayForApearNum_.get(); }
    void addMultiple(const std::string& text);
    // The multiplier text at `index`, or the empty text when the list is shorter.
    std::string multipleTextAt(int index) const;
    bool isRestricted() const { return restricted_; }
    void setRestricted(bool restricted) { restricted_ = restricted; }

    IconObject();

  private:
    IconNumber number_ = IconNone;
    int leastAppearNumForWin_ = 0;
    engine::RefPtr<engine::Array> multipleArrayForApearNum_;
    bool restricted_ = false;
};
