/*
 * Checks which byte strings a typed password becomes for each revision: PDFDocEncoding and then
 * UTF-8 up to revision 4, UTF-8 and then its SASLprep form for 5 and 6.
 */
#include "document/KwPDFPasswordBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KwPDFNS;

TEST(KwPDFPasswordBytes, CandidatesPerRevision)
{
    struct Case {
        const char* what;
        icu::UnicodeString password;
        int revision;
        // Compared as a whole, so order and repeats count: "secret" has the same bytes in both
        // encodings and is listed once.
        std::vector<std::string> candidates;
    };
    // One byte over the 127 that revision 6 keeps; revision 4 does not shorten it here.
    const std::string long128(128, 'x');
    const Case cases[] = {
        { "ASCII, once", u"secret", 4, { "secret" } },
        { "empty", u"", 3, { "" } },
        { "Latin letters: PDFDocEncoding, then UTF-8", u"\u00e6\u00f8\u00e5", 4,
            { "\xe6\xf8\xe5", "\xc3\xa6\xc3\xb8\xc3\xa5" } },
        { "no PDFDocEncoding form: UTF-8 alone", u"\u4e2d", 2, { "\xe4\xb8\xad" } },
        { "up to the first NUL", icu::UnicodeString(u"ab\0cd", 5), 3, { "ab" } },
        { "revision 6: UTF-8, then SASLprep", u"S\u00aaSL\u00adprep", 6, { "S\xc2\xaaSL\xc2\xadprep", "SaSLprep" } },
        { "revision 5: prepared form equal, once", u"plain", 5, { "plain" } },
        { "revision 6: prohibited character, UTF-8 alone", u"a\u0007b", 6, { "a\x07" "b" } },
        { "revision 6: the first 127 bytes", icu::UnicodeString::fromUTF8(long128), 6, { std::string(127, 'x') } },
        { "revision 4: 128 bytes kept whole", icu::UnicodeString::fromUTF8(long128), 4, { long128 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(passwordCandidates(c.password, c.revision), c.candidates);
    }
}
