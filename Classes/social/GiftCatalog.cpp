/*
 * Holds the gift tables: the tiles on offer, found by tag, and the picture and wording of a
 * received gift, found by message type. The tables are function-local statics, built on first use
 * and kept until the program ends, so the tile references and pointers handed out stay valid.
 */
#include "social/GiftCatalog.h"

#include <map>

#include "social/MessageInfo.h"

const std::vector<GiftCatalog::Tile>& GiftCatalog::tiles() {
    // The last string of a row is a message type: tile 3 ends in "6", which pictureForType maps to
    // giftPic03.png and receivedText to "A Glass of Beer". A changed row must stay in step with
    // both.
    static const std::vector<Tile> all = {
        {1, {55, 240}, "giftPic01.png", "A Four-leaf Clover", "77777", "1000", "9"},
        {22, {175, 240}, "giftPic02.png", "A Candy Bar", "5000", "60", "10"},
        {3, {55, 185}, "giftPic03.png", "A Glass of Beer", "1000", "10", "6"},
        {4, {175, 185}, "giftPic04.png", "An Ice cream", "3000", "35", "8"},
        {5, {55, 130}, "giftPic05.png", "A Fruit Cake", "8000", "100", "11"},
        {6, {175, 130}, "giftPic06.png", "A Cup of Martini", "9000", "125", "7"},
        {7, {55, 75}, "giftPic07.png", "A Diamond Ring", "100000", "1500", "12"},
    };
    return all;
}

const GiftCatalog::Tile* GiftCatalog::tileForTag(int tag) {
    for (const Tile& tile : tiles())
        if (tile.tag == tag) return &tile;
    return nullptr;
}

// An unknown type gives an empty name, so the caller has to check before loading a picture.
std::string GiftCatalog::pictureForType(const std::string& type) {
    static const std::map<std::string, std::string> pictures = {
        {"2", "giftPicCoins.png"}, {"3", "giftPicDW.png"},  {"4", "giftPicDW.png"},  {"6", "giftPic03.png"},
        {"7", "giftPic06.png"},    {"8", "giftPic04.png"},  {"9", "giftPic01.png"},  {"10", "giftPic02.png"},
        {"11", "giftPic05.png"},   {"12", "giftPic07.png"}, {"13", "giftPic08.png"}, {"14", "giftPic09.png"},
        {"15", "giftPic10.png"},   {"16", "giftPic11.png"}, {"17", "giftPic12.png"},
    };
    auto it = pictures.find(type);
    return it == pictures.end() ? std::string() : it->second;
}

std::string GiftCatalog::receivedText(const MessageInfo& message) {
    static const std::map<std::string, std::string> names = {
        {"6", "A Glass of Beer"},    {"7", "A Cup of Martini"}, {"8", "An Ice cream"},
        {"9", "A Four-leaf Clover"}, {"10", "A Candy Bar"},     {"11", "A Fruit Cake"},
        {"12", "A Diamond Ring"},
    };
    static const std::map<std::string, std::string> suffixes = {
        {"2", " coins "}, {"13", " BoosterX3"},        {"14", " BoosterX5"}, {"15", " BoosterX10"},
        {"16", " Chips"}, {"17", " FriendShip Point"}, {"4", " double win"},
    };
    const std::string& type = message.getType();
    if (auto it = names.find(type); it != names.end()) return it->second;
    // The suffix brings its own leading space: type "16" with a gift number of "50" reads "50
    // Chips".
    if (auto it = suffixes.find(type); it != suffixes.end()) return message.getGiftNum() + it->second;
    return "";
}
