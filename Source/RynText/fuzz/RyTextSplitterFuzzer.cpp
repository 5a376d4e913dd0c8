// Splits arbitrary text under arbitrary switches, explicit scripts and
// languages, limits and splitBack calls, and checks that the pieces are
// never empty, stay inside the text and advance.

#include <RynText/RyTextSplitter.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace RynText;

namespace {

[[noreturn]] void fail()
{
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    // The first four bytes are settings and the rest is text. Shorter inputs are turned away
    // above, so these reads and the later size -= 4 stay in range.
    const unsigned switches = data[0] | (data[1] << 8);
    const uint8_t options = data[2];
    const uint8_t backs = data[3];
    data += 4;
    size -= 4;
    // The text: UTF-16 code units, unpaired surrogates included.
    icu::UnicodeString text;
    // Testing i + 1 < size, not i < size - 1, keeps an empty remainder from wrapping around. An
    // odd last byte is dropped: 5 bytes give 2 code units.
    for (size_t i = 0; i + 1 < size; i += 2)
        text.append(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));

    static const char* const kLangs[] = { "", "en", "ja", "zh-CN", "zh-TW", "ko", "ar", "el" };
    static const int kScripts[] = { -2, USCRIPT_LATIN, USCRIPT_HAN, USCRIPT_JAPANESE, USCRIPT_ARABIC, -11 };
    RyTextSplitter splitter { RyLang(kLangs[options & 7]) };
    // Static because the splitter keeps only the pointer to this map.
    static const RyTextSplitter::ScriptChars overrides { { 'x', RyScript(USCRIPT_GREEK) },
        { 0x3000, RyScript(USCRIPT_LATIN) }, { 0x0020, RyScript(KwCommonNS::KwScript::fromCode(-11)) } };
    if (options & 0x80)
        splitter.setScriptChars(&overrides);
    splitter.setZerizevText(options & 0x40);
    // Script and language are drawn from overlapping bits. With options 0x28, 5 % 6 picks the last
    // script and 10 & 7 = 2 picks "ja".
    if (options & 0x20)
        splitter.setScriptLang(RyScript(KwCommonNS::KwScript::fromCode(kScripts[(options >> 3) % 6])),
            RyLang(kLangs[(options >> 2) & 7]));
    splitter.setLowerCaseSeparation(switches & 0x1);
    splitter.setUpperCaseSeparation(switches & 0x2);
    splitter.setKanaSeparation(switches & 0x4);
    splitter.setHaniSeparation(switches & 0x8);
    splitter.setZenkakuPunctSeparation(switches & 0x10);
    splitter.setHankakuPunctSeparation(switches & 0x20);
    splitter.setZenkakuMidDotSeparation(switches & 0x40);
    splitter.setHangingStartSeparation(switches & 0x80);
    splitter.setHangingLastSeparation(switches & 0x100);
    splitter.setEmphasisSeparation(switches & 0x200);
    splitter.setAlphabeticSeparation(switches & 0x400);
    splitter.setWordspaceSeparation(switches & 0x800);
    splitter.setJustifyDistribute(switches & 0x1000);
    splitter.setFixedWidthSpaceSeparation(switches & 0x2000);
    splitter.setNormalizeSpace(switches & 0x4000);

    // Twice: the second text continues the first.
    for (int round = 0; round < 2; ++round) {
        splitter.setString(text);
        int expected = 0;
        int limit = 0;
        int pieces = 0;
        while (splitter.splitText(limit)) {
            int point = splitter.getSplitPoint();
            int length = splitter.getSplitLength();
            // A piece must start exactly where the previous one ended, after any shortening, so
            // gaps and overlaps both fail.
            if (point != expected || length <= 0 || point + length > text.length())
                fail();
            if (splitter.getSplitString().length() != length)
                fail();
            // Pieces hold at least one unit, so more pieces than units means the splitter is not
            // advancing. This also ends a loop that would never finish.
            if (++pieces > text.length())
                fail();
            // Shorten the piece now and then, keeping at least one unit.
            if (length > 1 && ((backs >> (pieces & 7)) & 1)) {
                // The count runs from 1 to length - 1, and length > 1 above rules out a modulo by
                // zero. For length 5 and pieces 6 it is 1 + 6 % 4 = 3, leaving 2 units.
                splitter.splitBack(1 + pieces % (length - 1));
                length = splitter.getSplitLength();
            }
            (void)splitter.getScript();
            (void)splitter.getLang();
            (void)splitter.isPrevZeroWidthJoiner();
            (void)splitter.isNextZeroWidthNonJoiner();
            expected = point + length;
            // A nonzero limit lies 1 to 5 units past the next start and may exceed the text's end.
            limit = (backs & 1) ? expected + 1 + pieces % 5 : 0;
        }
        // The pieces must cover the whole text. An empty text passes only if no piece was
        // produced.
        if (expected != text.length())
            fail();
    }
    return 0;
}
