#pragma once

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace RynEngine {

using namespace KwCommonNS;

// What font selection reads of an object, in the form it hands to the font
// manager; the script and language only once asked for.
struct FOFontInputs {
    bool known = false;
    bool scriptKnown = false;
    bool langKnown = false;
    uint32_t epoch = 0;
    icu::UnicodeString family;
    int32_t weight = 400;
    KwName style;
    KwValue stretch;
    RynCommon::RyScript script;
    RynCommon::RyLang lang;
};

// The answers an object gave for the properties that text, line and font
// layout ask again and again (each text run asks for its font, each line for
// its white-space handling). Kept only while the object is being formatted,
// where its inherited values are cached as well, and only for properties
// whose answer depends neither on an area nor on the formatting context:
// their percentages refer to a font size, to the parent's line-height or to
// nothing. line-height is kept only when the object is its own font source.
//
// Guarded by the object's lock 1. Every change of the object's own values
// advances the object's property epoch; answers stored under another epoch
// read as unknown, so an answer worked out while another thread changed a
// value is never kept.
struct FOHotValues {
    static constexpr int32_t SLOTS = 64;

    // The slot of a property, or -1 when its answer is not kept.
    static int32_t slotOf(KwNameEnum name);

    // The kept answer of the slot, if any was stored under the epoch.
    bool find(int32_t slot, uint32_t currentEpoch, KwValue& out) const
    {
        if (epoch != currentEpoch || !(known & bit(slot)))
            return false;
        out = values[slot];
        return true;
    }
    // Keeps an answer worked out under startEpoch, if the object's values
    // have not changed since.
    void store(int32_t slot, uint32_t startEpoch, uint32_t currentEpoch, const KwValue& v)
    {
        if (startEpoch != currentEpoch)
            return;
        if (epoch != currentEpoch) {
            known = 0;
            epoch = currentEpoch;
        }
        values[slot] = v;
        known |= bit(slot);
    }

    static uint64_t bit(int32_t slot) { return uint64_t(1) << slot; }

    uint64_t known = 0;
    uint32_t epoch = 0;
    KwValue values[SLOTS];

    // What font selection reads of the object.
    FOFontInputs font;
};

} // namespace RynEngine
