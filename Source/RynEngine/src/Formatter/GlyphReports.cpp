/*
 * Gathers glyph problems by cause and turns them into one error per cause. Threads call note for
 * each character, which files it under its cause in a map guarded by the lock; take later empties
 * that map and builds the errors. The text of an error comes from message, which needs only the
 * tally it is given.
 */
#include "GlyphReports.h"

#include <KwCommon/KwMessage.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace RynEngine::GlyphReports {

namespace {

UnicodeString codeText(int32_t code)
{
    // The longest result, "U+" with eight digits and the terminator, takes 11 bytes. Shorter codes
    // are padded to four digits: 0x41 gives U+0041.
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
    return UnicodeString::fromUTF8(hex);
}

// The block's name as Unicode writes it, "CJK Unified Ideographs".
UnicodeString blockName(int32_t block)
{
    // The lookup gives null for a value without a name, hence the fallback text.
    const char* name = u_getPropertyValueName(
        UCHAR_BLOCK, block, U_LONG_PROPERTY_NAME);
    UnicodeString text = UnicodeString::fromUTF8(name ? name : "No_Block");
    text.findAndReplace(u"_", u" ");
    return text;
}

} // namespace

bool Collector::note(const Cause& cause, int32_t code, int32_t errorCode,
    const UnicodeString& source, int32_t line, int32_t column, bool issued)
{
    KwCommonNS::KwMutex hold(lock_);
    auto [entry, added] = tallies_.try_emplace(cause);
    Tally& tally = entry->second;
    if (added) {
        tally.errorCode = errorCode;
        tally.first = code;
        tally.source = source;
        tally.line = line;
        tally.column = column;
        // The new entry is already counted, so the first cause gets 1. Entries leave only all
        // together, in take, so no two causes held at once share a number.
        tally.order = tallies_.size();
        tally.issued = issued;
    }
    tally.codes.insert(code);
    return added;
}

std::vector<KwCommonNS::KwError> Collector::take()
{
    std::map<Cause, Tally> taken;
    {
        // The lock is held for the swap alone; sorting and building messages work on the private
        // map, whose entries the pointers below refer to.
        KwCommonNS::KwMutex hold(lock_);
        taken.swap(tallies_);
    }
    std::vector<std::pair<const Cause*, const Tally*>> ordered;
    for (const auto& [cause, tally] : taken) {
        if (!tally.issued)
            ordered.emplace_back(&cause, &tally);
    }
    std::sort(ordered.begin(), ordered.end(),
        [](const auto& a, const auto& b) { return a.second->order < b.second->order; });
    std::vector<KwCommonNS::KwError> errors;
    for (const auto& [cause, tally] : ordered) {
        errors.emplace_back(tally->errorCode, message(*cause, *tally), tally->source, tally->line,
            tally->column);
    }
    return errors;
}

UnicodeString Collector::message(const Cause& cause, const Tally& tally)
{
    UnicodeString character;
    character.append(static_cast<UChar32>(tally.first));
    UnicodeString text = KwCommonNS::KwMessage(cause.fallback
            ? u"Fallbacked glyph {1} ({2}) to ''{0}''."
            : u"Missing glyph {1} ({2}) in ''{0}''.",
        cause.face, codeText(tally.first), character)
                             .getText();
    if (tally.codes.size() > 1) {
        // The final full stop is cut so that the count can follow. With A, B and C noted, the text
        // ends "; 3 characters of Basic Latin in all (U+0041 to U+0043)."
        text.truncate(text.length() - 1);
        text.append(u"; ")
            .append(UnicodeString::fromUTF8(std::to_string(tally.codes.size())))
            .append(u" characters of ")
            .append(blockName(cause.block))
            .append(u" in all (")
            .append(codeText(*tally.codes.begin()))
            .append(u" to ")
            .append(codeText(*tally.codes.rbegin()))
            .append(u").");
    }
    return text;
}

} // namespace RynEngine::GlyphReports
