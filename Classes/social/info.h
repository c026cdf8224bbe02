#pragma once

#include <string>

#include "engine/2d/Layer.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/TextFieldDelegate.h"

namespace engine {
class Dictionary;
class Menu;
class Sprite;
class TextField;
}  // namespace engine

// The profile card both profile panels share: "user_myinfobg2.png" (tag 1011)
// on the host sprite at depth 5, centred at (240, 160), showing the avatar,
// name, signature, age and location, as labels or, for editing, as text
// fields. The card claims every touch nothing above it took (targeted,
// priority 1, swallowing); a touch that ends where it began on a field opens
// the keyboard for it, and the card rises above the keyboard (80 for age and
// location, 90 for e-mail) until it hides.
//
// Field limits: an insertion is refused when the signature already holds more
// than 79 characters, the location more than 11, the age more than 1 or when
// the inserted text has no digit; the return key always ends input.
//
// Decisions: texts the server sent are shown as they came (the card's boxes
// cut what does not fit); a field's text is exactly what was typed, so saving
// sends it unchanged.
class info : public engine::Layer, public engine::TextFieldDelegate {
  public:
    ENGINE_CREATE_FUNC(info)
    ~info() override;
    const char* getClassName() const override { return "info"; }

    // Own data when `editable`, else the index-th record of the shown player list.
    void infoInitface(bool editable, engine::Sprite* hostSprite, int index);
    // Null text: the card's stored value.
    void setHeadPic(const char* name);
    void setSignature(const char* text, bool editable);
    void setAge(const char* text, bool editable);
    void setLocation(const char* text, bool editable);
    void removeTouchDelegate();

    engine::Sprite* getCard() const { return card_; }
    engine::Sprite* getHostSprite() const { return host_; }
    // The field shown for a tag (1518 .. 1521), or null while it is a label.
    engine::TextField* fieldWithTag(int tag) const;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    bool onTextFieldInsertText(engine::TextField* sender, const char* text, size_t length) override;
    bool onTextFieldDetachWithIME(engine::TextField* sender) override;

    void onExit() override;

    enum Tag {
        kCardTag = 1011,
        kSignatureLabelTag = 1012,
        kNameTag = 1013,
        kAgeLabelTag = 1014,
        kLocationLabelTag = 1015,
        kSexTag = 1016,
        kLevelBadgeTag = 1017,
        kLevelTag = 1018,
        kCoinsTag = 1019,
        kAvatarTag = 1023,
        kStatsTag = 1024,
        kCloseTag = 1025,
        kStatsMenuTag = 1029,
        kSignatureFieldTag = 1518,
        kAgeFieldTag = 1519,
        kLocationFieldTag = 1520,
        kEmailFieldTag = 1521,
    };
    static constexpr int kCardZOrder = 5;

  protected:
    // Removes the card from the host sprite and stops taking touches.
    void removeCard();
    // The extras both profiles show: sex, level badge, level and coins.
    void addPlayerExtras(bool male, int level, const std::string& coins);
    // The statistics and close buttons (menu 1029).
    engine::Menu* addStatsAndClose();
    virtual void statsClicked() {}
    virtual void closeClicked() {}
    // Adds a field or a label for one of the free-text slots.
    void placeText(int labelTag, int fieldTag, const std::string& text, bool editable);
    void liftCard(float by);

    engine::Sprite* host_ = nullptr;
    engine::Sprite* card_ = nullptr;
    int index_ = 0;
    // The stored values the card shows.
    int age_ = 0;
    std::string signature_;
    std::string headPic_;
    std::string name_;
    std::string address_;

  private:
    engine::Point touchStart_;
    bool touchRegistered_ = false;
    float cardY_ = 0;
};
