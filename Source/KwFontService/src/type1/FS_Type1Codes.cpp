/*
 * Picks the Type 1 code that stands for a character in output. type1CodeFor first returns a code
 * decided before, so a character keeps the code once stored; then it tries the value itself when
 * name mapping is skipped, or else the glyph list and the standard names, with the program's own
 * encoding as the last resort. An answer of 0 is not stored, so such a character is looked up
 * again next time.
 */
#include "FS_Type1.h"

#include "T1_GlyphTables.h"

#include <algorithm>

namespace KwFontService_NS {

namespace {

// The code of the program's own encoding for the character, entered in
// encoding 0 of a symbolic font; codes above 255 get new codes past 256.
uint16_t type1ProgramCode(FS_Type1& font, int32_t u, bool fontSpecific)
{
    const FS_Type1Printer* p = font.program();
    if (!p)
        return 0;
    const auto it = p->customCodeMap().find(static_cast<uint16_t>(u));
    if (it == p->customCodeMap().end())
        return 0;
    if (u < 256) {
        if (fontSpecific)
            font.addToEncoding(0, static_cast<uint8_t>(u), it->second.c_str());
        return font.setCode(u, static_cast<uint16_t>(u));
    }
    // A nextCode of 40 or 256 becomes 257, and 300 becomes 301, which keeps new codes clear of the
    // one-byte values.
    font.setNextCode(std::max(font.nextCode(), 256) + 1);
    return font.newCode(u, it->second.c_str());
}

} // namespace

uint16_t FS_Type1::type1CodeFor(int32_t u)
{
    if (const auto known = findCode(u))
        return *known;
    if (skipGlyphNameMapping_) {
        if (u < 32 || u > 255)
            return 0;
        if (!program_)
            return static_cast<uint16_t>(u);
        const auto it = program_->customCodeMap().find(static_cast<uint16_t>(u));
        if (it == program_->customCodeMap().end())
            return 0;
        addToEncoding(0, static_cast<uint8_t>(u), it->second.c_str());
        return setCode(u, static_cast<uint16_t>(u));
    }
    if (codesNeedProgram() && !program_)
        return 0;
    const FS_EncodingScheme scheme = getEncodingScheme(0);
    const bool fontSpecific = scheme == FS_ENCODING_FONTSPECIFIC;
    // raiseNextCode has to run first, so that the new code is one the subclass has found free.
    auto newGlyph = [this, u](const Type1CharMetric* m) {
        raiseNextCode();
        return newCode(u, m->name.c_str());
    };
    if (const auto listed = glyphList_.find(u); listed != glyphList_.end()) {
        const Type1CharMetric* m = glyphRecord(listed->second);
        if (!m)
            return type1ProgramCode(*this, u, fontSpecific);
        if (m->code == -1)
            return newGlyph(m);
        const auto c = static_cast<uint8_t>(m->code & 0xFF);
        if (fontSpecific)
            addToEncoding(0, c, m->name.c_str());
        return setCode(u, c);
    }
    const Type1CharMetric* m = standardGlyphRecord(u);
    if (!m)
        return type1ProgramCode(*this, u, fontSpecific);
    if (m->code == -1 || m->code != u)
        return newGlyph(m);
    if (m->code < 256
        && (glyphListLoaded_ || m->name == standardEncodingName(static_cast<uint8_t>(m->code))))
        return setCode(u, static_cast<uint16_t>(m->code));
    // Reached when the record's code equals the character but standard encoding has another name
    // there. A quotesingle record at 39 is such a case: standard encoding has quoteright at 39 and
    // quotesingle at 169, so U+0027 gets 169.
    const int32_t s = standardEncodingCode(m->name.c_str());
    if (s == 0)
        return newGlyph(m);
    const auto c = static_cast<uint8_t>(s & 0xFF);
    if (scheme != FS_ENCODING_STANDARD)
        addToEncoding(0, c, m->name.c_str());
    return setCode(u, c);
}

} // namespace KwFontService_NS
