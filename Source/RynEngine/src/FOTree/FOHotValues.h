#pragma once

#include <RynEngine/FOTree/FObject.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwNamedValueMap.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>

namespace RynEngine {

using namespace KwCommonNS;

// A record worked out from several properties, shared and never changed
// once made (a reader takes the pointer under the object's computed-value
// lock and reads without it), with the epoch it was made under.
template <class T>
struct FOKept {
    std::shared_ptr<const T> value;
    uint32_t epoch = 0;
};

// The values an object being formatted inherited, kept for the questions
// of its content: inherited properties by a dense number (no search),
// anything else asked of the inheritance walk by name.
struct FOInheritedCache {
    FOInheritedCache();
    // The kept value, or null.
    const KwValue* find(KwName local) const;
    void set(KwName local, const KwValue& v);

    // Where the inheritance walk of a property ends, for line-height and
    // leader-length, whose inherited answer depends on the object asking
    // (its font size) and is therefore not kept: the nearest ancestor that
    // holds a value, or, with no such ancestor, the answer at the top. A
    // walk from deep content then goes there in one step.
    struct WalkEnd {
        bool known = false;
        const FObject* holder = nullptr;
        KwValue top;
    };
    // The record of the property, or null for the properties kept above.
    WalkEnd* walkEnd(KwName local);

    std::unique_ptr<KwValue[]> values;
    KwPtr<KwNamedValueMap> others;
    WalkEnd lineHeightEnd;
    WalkEnd leaderLengthEnd;
};

// What font selection reads of an object, in the form it hands to the font
// manager; the script and language only once asked for.
struct FOFontInputs {
    bool scriptKnown = false;
    bool langKnown = false;
    icu::UnicodeString family;
    int32_t weight = 400;
    KwName style;
    KwValue stretch;
    RynCommon::RyScript script;
    RynCommon::RyLang lang;
};

// The answers an object gave for the properties that text, line and font
// layout ask again and again (each text run asks for its font, each line for
// its white-space handling and indents). Kept only while the object is being
// formatted, where its inherited values are cached as well.
//
// An answer that is a percentage (or a compound holding one) is never kept:
// it was not resolved, for want of an area, and a later question may
// resolve it. A percentage the look-up resolves is stored as the object's
// (or the ancestor's) computed value by the look-up itself, so later
// questions get that length whatever area they name: keeping it changes
// nothing. Properties whose answer follows the formatting context rather
// than stored values (writing-mode and direction, the zero widths of unset
// borders and paddings, leader and column widths) are not listed;
// line-height is kept only when the object is its own font source.
//
// Guarded by the object's computed-value lock. Every change of the
// object's own values advances the object's property epoch; answers stored
// under another epoch read as unknown, so an answer worked out while
// another thread changed a value is never kept.
struct FOHotValues {
    static constexpr int32_t SLOTS = 128;

    // The slot of a property, or -1 when its answer is not kept.
    static int32_t slotOf(KwNameEnum name);

    // The kept answer of the slot, if any was stored under the epoch.
    const KwValue* find(int32_t slot, uint32_t currentEpoch) const
    {
        if (epoch != currentEpoch || !(known[slot >> 6] & bit(slot)))
            return nullptr;
        return &values[slot];
    }
    // Keeps an answer worked out under startEpoch, if the object's values
    // have not changed since.
    void store(int32_t slot, uint32_t startEpoch, uint32_t currentEpoch, const KwValue& v)
    {
        if (startEpoch != currentEpoch || holdsPercentage(v))
            return;
        if (epoch != currentEpoch) {
            known[0] = known[1] = 0;
            epoch = currentEpoch;
        }
        values[slot] = v;
        known[slot >> 6] |= bit(slot);
    }

    static uint64_t bit(int32_t slot) { return uint64_t(1) << (slot & 63); }
    static bool holdsPercentage(const KwValue& v);

    uint64_t known[2] = {0, 0};
    uint32_t epoch = 0;
    // Kept outside formatting (a page master's or region's table): only
    // answers that do not inherit, and no font or white-space inputs.
    bool ownOnly = false;
    KwValue values[SLOTS];

    // What font selection reads of the object, and the white-space traits
    // of its text.
    FOKept<FOFontInputs> font;
    FOKept<WhiteSpaceTraits> whiteSpace;
};

} // namespace RynEngine
