/*
 * Converts property lists, XML or binary, to and from the engine's value objects through libplist.
 * Reading checks size and form, lets libplist build its tree, copies that into Ref objects and
 * frees it; writing builds a tree from the objects, serializes it and replaces the file
 * atomically. Some types change when read: a UID becomes an integer, data a string and a date a
 * real, and they are written back as such. Both directions stop at Plist::maxDepth, but reading
 * then rejects the whole document while writing leaves out the deeper values.
 */
#include "engine/base/Plist.h"

#include <plist/plist.h>

#include <cstring>

#include "engine/base/Array.h"
#include "engine/base/Boolean.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Number.h"
#include "engine/base/String.h"

namespace engine {

namespace {

// Builds values with a plain +1 reference each (no autorelease), so a worker
// thread can read a file and pass the result to the main thread.
Ref* convert(plist_t node, int depth, bool& tooDeep) {
    if (!node) return nullptr;
    // The root has depth 0. The flag is shared by all levels, since nullptr alone also stands for
    // a node type that is not supported.
    if (depth > Plist::maxDepth) {
        tooDeep = true;
        return nullptr;
    }
    switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
            char* text = nullptr;
            plist_get_string_val(node, &text);
            auto* s = new String(text ? text : "");
            // The getter allocated this copy of the text, so it is freed here once String has been
            // built from it.
            free(text);
            return s;
        }
        case PLIST_KEY: {
            char* text = nullptr;
            plist_get_key_val(node, &text);
            auto* s = new String(text ? text : "");
            free(text);
            return s;
        }
        case PLIST_BOOLEAN: {
            uint8_t v = 0;
            plist_get_bool_val(node, &v);
            return new Boolean(v != 0);
        }
        case PLIST_UINT: {
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            // The cast keeps the 64 bits as they are, so a value with all bits set reads as -1.
            return new Number(true, static_cast<int64_t>(v), 0.0);
        }
        case PLIST_UID: {
            uint64_t v = 0;
            plist_get_uid_val(node, &v);
            return new Number(true, static_cast<int64_t>(v), 0.0);
        }
        case PLIST_REAL: {
            double v = 0;
            plist_get_real_val(node, &v);
            return new Number(false, 0, v);
        }
        case PLIST_DATA: {
            char* bytes = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            // The length is passed along, so data with NUL bytes inside is kept whole.
            auto* s = new String(bytes ? std::string(bytes, length) : std::string());
            free(bytes);
            return s;
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // Joins both parts into seconds: 10 and 500000 give 10.5.
            return new Number(false, 0, sec + usec / 1e6);
        }
        case PLIST_ARRAY: {
            auto* array = new Array();
            uint32_t n = plist_array_get_size(node);
            for (uint32_t i = 0; i < n; ++i) {
                Ref* child = convert(plist_array_get_item(node, i), depth + 1, tooDeep);
                // A child without a value is left out, so the items after it move down one index.
                if (child) {
                    array->addObject(child);
                    // The array holds its own reference, so the one that convert created is given
                    // up.
                    child->release();
                }
            }
            return array;
        }
        case PLIST_DICT: {
            auto* dict = new Dictionary();
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            if (!it) return dict;
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, it, &key, &value);
                // The iterator signals its end with a null value.
                if (!value) {
                    free(key);
                    break;
                }
                Ref* child = convert(value, depth + 1, tooDeep);
                if (child && key) {
                    dict->setObject(child, key);
                }
                if (child) child->release();
                // The key is a copy made for each item, while the value still belongs to the tree
                // and is not freed here.
                free(key);
            }
            free(it);
            return dict;
        }
        default:
            return nullptr;
    }
}

bool looksLikePlist(const char* data, size_t length) {
    if (length >= 8 && std::memcmp(data, "bplist00", 8) == 0) return true;
    // libplist's XML reader wants a document; anything without a tag is refused early.
    return std::memchr(data, '<', length) != nullptr;
}

// libplist's binary writer turns text that is not UTF-8 into a file it cannot
// read back; such bytes are written as U+FFFD instead.
std::string validUtf8(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        // The lead byte gives the length of the sequence: 0x41 one, 0xC3 two, 0xE2 three, 0xF0
        // four. A stray continuation byte such as 0x80 gives 0 and is refused.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The bounds test comes before any look at in[i + k]. Lead bytes 0xC0 and 0xC1 could only
        // spell an ASCII character in two bytes, which UTF-8 forbids.
        bool ok = n > 0 && i + n <= in.size() && !(n == 2 && c < 0xC2);
        for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(in[i + k]) & 0xC0) == 0x80;
        if (ok && n == 3) {
            // The last six bits stay zero, which is enough because the limits fall on multiples of
            // 64. E0 80 gives 0, an overlong form, and ED A0 gives 0xD800, a surrogate; both are
            // refused.
            unsigned cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(in[i + 1]) & 0x3Fu) << 6);
            ok = cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF);
        }
        if (ok && n == 4) {
            // Two bytes settle this case too: F0 80 gives 0 and is overlong, F4 90 gives 0x110000
            // and lies beyond the last code point.
            unsigned cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(in[i + 1]) & 0x3Fu) << 12);
            ok = cp >= 0x10000 && cp <= 0x10FFFF;
        }
        if (ok) {
            out.append(in, i, n);
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so a valid character right after a bad byte is still
            // found. ED A0 80 therefore becomes three U+FFFD.
            ++i;
        }
    }
    return out;
}

// The caller owns the returned node. A null value, an unknown type or too great a depth gives
// nullptr, and the containers below leave such children out.
plist_t toNode(const Ref* value, int depth) {
    if (!value || depth > Plist::maxDepth) return nullptr;
    if (auto* s = dynamic_cast<const String*>(value))
        return plist_new_string(validUtf8(s->getString()).c_str());
    if (auto* b = dynamic_cast<const Boolean*>(value)) return plist_new_bool(b->getValue());
    if (auto* n = dynamic_cast<const Number*>(value)) {
        if (n->isInteger()) return plist_new_uint(static_cast<uint64_t>(n->int64Value()));
        return plist_new_real(n->doubleValue());
    }
    if (auto* a = dynamic_cast<const Array*>(value)) {
        plist_t node = plist_new_array();
        for (Ref* child : *a) {
            plist_t c = toNode(child, depth + 1);
            // Appending hands the child to the array node, so freeing the root frees it as well.
            if (c) plist_array_append_item(node, c);
        }
        return node;
    }
    if (auto* d = dynamic_cast<const Dictionary*>(value)) {
        plist_t node = plist_new_dict();
        for (const std::string& key : d->allKeys()) {
            plist_t c = toNode(d->objectForKey(key), depth + 1);
            if (c) plist_dict_set_item(node, validUtf8(key).c_str(), c);
        }
        return node;
    }
    return nullptr;
}

}  // namespace

// Each refusal is logged with `origin` and gives a null result. The checks run from cheap to
// costly, so libplist sees only input that has passed them.
RefPtr<Ref> Plist::parse(const char* data, size_t length, const std::string& origin) {
    if (!data || length == 0) {
        logWarning("plist: %s is empty", origin.c_str());
        return nullptr;
    }
    // plist_from_memory takes a 32-bit length, and the cast below would cut a longer one.
    if (length > maxFileBytes || length > UINT32_MAX) {
        logWarning("plist: %s is too large (%zu bytes)", origin.c_str(), length);
        return nullptr;
    }
    if (!looksLikePlist(data, length)) {
        logWarning("plist: %s is not a property list", origin.c_str());
        return nullptr;
    }
    size_t parseLength = length;
    // Binary lists may well contain NUL bytes, so only other input is searched for them.
    if (length < 6 || std::memcmp(data, "bplist", 6) != 0) {
        // XML text never holds a NUL byte; libplist keeps one inside a string
        // and then aborts on an assertion when the string is read, so such
        // input is refused here (trailing NULs some writers append are fine).
        size_t end = length;
        while (end > 0 && data[end - 1] == '\0') --end;
        if (std::memchr(data, '\0', end) != nullptr) {
            logWarning("plist: %s holds a NUL byte inside its XML text", origin.c_str());
            return nullptr;
        }
        // Trailing NULs are left out of the parse: four bytes of XML followed by two NULs are read
        // as four.
        parseLength = end;
    }
    plist_t root = nullptr;
    plist_from_memory(data, static_cast<uint32_t>(parseLength), &root);
    if (!root) {
        logWarning("plist: %s is malformed or truncated", origin.c_str());
        return nullptr;
    }
    bool tooDeep = false;
    Ref* value = convert(root, 0, tooDeep);
    // convert has copied all it needs, so the tree can go before the result is judged.
    plist_free(root);
    if (tooDeep) {
        logWarning("plist: %s nests deeper than %d levels", origin.c_str(), maxDepth);
        // What was built before the limit was met is dropped, so a caller never gets a partial
        // document.
        if (value) value->release();
        return nullptr;
    }
    if (!value) logWarning("plist: %s has no usable root", origin.c_str());
    return RefPtr<Ref>::adopt(value);
}

RefPtr<Ref> Plist::readFile(const std::string& path) {
    std::string bytes;
    if (!FileUtils::readFile(path, bytes, maxFileBytes)) {
        logWarning("plist: cannot read %s", path.c_str());
        return nullptr;
    }
    return parse(bytes.data(), bytes.size(), path);
}

RefPtr<Dictionary> Plist::readDictionary(const std::string& path) {
    RefPtr<Ref> root = readFile(path);
    auto* dict = dynamic_cast<Dictionary*>(root.get());
    // A null root was already reported by readFile, so only a root of the wrong type is logged
    // here.
    if (root && !dict) logWarning("plist: %s holds no dictionary at its root", path.c_str());
    return dict;
}

RefPtr<Array> Plist::readArray(const std::string& path) {
    RefPtr<Ref> root = readFile(path);
    auto* array = dynamic_cast<Array*>(root.get());
    if (root && !array) logWarning("plist: %s holds no array at its root", path.c_str());
    return array;
}

std::string Plist::serialize(const Ref* root, Format format) {
    plist_t node = toNode(root, 0);
    // An empty result means that the root was null or of an unsupported type.
    if (!node) return "";
    char* out = nullptr;
    uint32_t length = 0;
    std::string result;
    if (format == Format::Xml) {
        plist_to_xml(node, &out, &length);
        if (out) result.assign(out, length);
        // The buffer was allocated by libplist and goes back through its own release function.
        plist_to_xml_free(out);
    } else {
        plist_to_bin(node, &out, &length);
        if (out) result.assign(out, length);
        plist_to_bin_free(out);
    }
    plist_free(node);
    return result;
}

bool Plist::writeFile(const Ref* root, const std::string& path, Format format) {
    std::string bytes = serialize(root, format);
    // Returning before the write leaves an existing file at `path` as it was.
    if (bytes.empty()) return false;
    return FileUtils::writeFileAtomically(path, bytes);
}

}  // namespace engine
