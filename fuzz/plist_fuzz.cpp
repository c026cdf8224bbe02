// libFuzzer target for the property-list reader and what reads its output:
// the typed dictionary accessors, the point and rectangle texts, the
// sprite-sheet frame parser and the writer (a parsed value must serialize
// and parse again).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/Plist.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

// Recurses through dictionaries and arrays and reads each dictionary entry through all the typed
// accessors, whatever type it really holds, so mismatched reads get exercised too. The root is
// depth 0 and values at depth 9 or more are skipped, which bounds the recursion on deeply nested
// input.
void touchValues(const Ref* value, int depth) {
    if (depth > 8 || !value) return;
    if (auto* d = dynamic_cast<const Dictionary*>(value)) {
        for (const std::string& key : d->allKeys()) {
            (void)d->textForKey(key);
            (void)d->intForKey(key);
            (void)d->floatForKey(key);
            (void)d->boolForKey(key);
            std::string text = d->textForKey(key);
            (void)rectFromString(text);
            (void)pointFromString(text);
            touchValues(d->objectForKey(key), depth + 1);
        }
    } else if (auto* a = dynamic_cast<const Array*>(value)) {
        for (Ref* item : *a) touchValues(item, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        Log::setSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    {
        // root is a RefPtr inside its own block, so this reference is gone before the pool is
        // drained at the end of the run.
        RefPtr<Ref> root = Plist::parse(reinterpret_cast<const char*>(data), size, "fuzz");
        if (root) {
            touchValues(root.get(), 0);
            if (auto* dict = dynamic_cast<Dictionary*>(root.get())) {
                RefPtr<Texture2D> sheet = Texture2D::createPlaceholder(64, 64);
                SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(dict, sheet.get(), "fuzz");
                // The frame cache is shared by the whole process. Without this, frames from one
                // input would stay for the next, and a crash could depend on earlier inputs.
                SpriteFrameCache::getInstance()->removeSpriteFrames();
            }
            for (Plist::Format f : {Plist::Format::Xml, Plist::Format::Binary}) {
                std::string bytes = Plist::serialize(root.get(), f);
                // An empty result counts as the writer declining the value; the read-back rule
                // holds for non-empty output, in both formats.
                if (!bytes.empty()) {
                    RefPtr<Ref> again = Plist::parse(bytes.data(), bytes.size(), "fuzz-again");
                    if (!again) __builtin_trap();  // what we wrote must read back
                }
            }
        }
    }
    AutoreleasePool::shared().drain();
    return 0;
}
