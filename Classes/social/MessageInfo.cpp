/*
 * Turns one JSON element into a message whose texts are bounded, well-formed UTF-8.
 * initWithMessageInfoDict reads each member through memberText, and the texts it keeps pass
 * through cleanText, which steps along by sequenceLength. Sender, subject and content are stored
 * as separate string objects because isEqualToMsgInfo identifies a message by their addresses.
 */
#include "social/MessageInfo.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// Length of the well-formed UTF-8 sequence at text[i], 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF included).
size_t sequenceLength(const std::string& text, size_t i) {
    // char may be signed, and then bytes from 0x80 up would compare as negative numbers.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return 1;
    size_t n;
    // These limits apply to the second byte only, where UTF-8 has its special cases. After 0xE0 it
    // must be at least 0xA0, so E0 80 80, an overlong form of zero, is refused.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Keeps the reads below inside the text when a sequence is cut off at its end.
    if (i + n > text.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return n;
}

}  // namespace

std::string MessageInfo::cleanText(const std::string& text, size_t maxBytes) {
    static const std::string replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    for (size_t i = 0; i < text.size();) {
        size_t n = sequenceLength(text, i);
        const std::string piece = n ? text.substr(i, n) : replacement;
        // Stops instead of skipping ahead, so the result is a beginning of the cleaned text with
        // no gaps. With maxBytes 4, "abc" followed by a two-byte character gives "abc", as 3 + 2
        // exceeds 4. A replaced byte counts as three.
        if (out.size() + piece.size() > maxBytes) break;
        out += piece;
        // A bad byte moves on by one only, so what follows is still examined: C3 41 becomes U+FFFD
        // and "A".
        i += n ? n : 1;
    }
    return out;
}

std::string MessageInfo::memberText(const Json::Value& dict, const char* key) {
    if (!dict.isObject()) return "";
    const Json::Value& v = dict[key];
    if (v.isString()) return v.asString();
    // jsoncpp also counts a real without a fraction as integral: 3.0 reads as "3", but 3.5 as "".
    if (v.isInt64()) return std::to_string(v.asInt64());
    if (v.isUInt64()) return std::to_string(v.asUInt64());
    return "";
}

bool MessageInfo::initWithMessageInfoDict(const Json::Value& dict) {
    if (!dict.isObject()) return false;
    const auto text = [&dict](const char* key, size_t bound) {
        return cleanText(memberText(dict, key), bound);
    };
    // Makes a new object for every text, even for equal ones. Sharing equal strings would make
    // separate messages compare as the same.
    const auto shared = [](std::string s) {
        return engine::RefPtr<engine::String>::adopt(new engine::String(std::move(s)));
    };

    const std::string idText = memberText(dict, "message_id");
    errno = 0;
    char* end = nullptr;
    long id = std::strtol(idText.c_str(), &end, 10);
    // An id that is empty, negative, too large or followed by other characters becomes 0, and the
    // message is still created.
    id_ = (errno == 0 && !idText.empty() && *end == '\0' && id >= 0 && id <= INT_MAX) ? static_cast<int>(id)
                                                                                      : 0;

    sender_ = shared(text("message_sender", kMaxNameBytes));
    receiver_ = text("message_receiver", kMaxNameBytes);
    subject_ = shared(text("message_subject", kMaxSubjectBytes));
    content_ = shared(text("message_content", kMaxContentBytes));
    type_ = text("message_type", kMaxNameBytes);
    sendTime_ = text("message_sendtime", kMaxNameBytes);
    giftNum_ = text("message_giftnum", kMaxNameBytes);
    notRead_ = memberText(dict, "message_isRead") != "1";
    return true;
}

// A message downloaded again has new string objects, so it does not equal its earlier copy even if
// every text matches.
bool MessageInfo::isEqualToMsgInfo(const MessageInfo* other) const {
    return other && sender_.get() == other->sender_.get() && subject_.get() == other->subject_.get() &&
           content_.get() == other->content_.get();
}
