#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

class MessageInfo;

// What the mailbox knows about gifts: the seven tiles of the gift form (what
// each costs, is worth and is sent as), the picture a received message type
// shows and the line the received-gift list writes for it.
class GiftCatalog {
  public:
    struct Tile {
        int tag;
        engine::Point position;
        const char* picture;
        const char* name;
        const char* price;  // coins, sent as MessageExpenses
        const char* value;  // shown as "+value" and sent as FriendShipFcp
        const char* type;   // sent as MessageType
    };

    static const std::vector<Tile>& tiles();
    // The tile with this tag, null for any other tag.
    static const Tile* tileForTag(int tag);

    // The picture a message type shows, "" for types without one.
    static std::string pictureForType(const std::string& type);
    // The received-gift list's text for a message ("" for unknown types).
    static std::string receivedText(const MessageInfo& message);

    static constexpr const char* kCoinType = "2";
    static constexpr const char* kFriendRequestType = "5";
    static constexpr const char* kPlayerGiftType = "3";
};
