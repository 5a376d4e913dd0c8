// The writer's messages: inserted texts, the fallback text, and the codes
// under which a fatal error is thrown and a warning or information queued.

#include <RynSvgOut/SvgMessages.h>

#include "SvgTestText.h"

#include <gtest/gtest.h>

namespace RynSvgOutNS {

TEST(SvgMessages, TextsWithAndWithoutInsertion)
{
    struct Row {
        int32_t code;
        const char16_t* text;
        const char* expected;
    };
    // An inserted text appears in parentheses; an empty one takes the parentheses and their extra
    // space away with it, as the two rows of 16410 show. The code 0 has no message and falls back
    // to the same text as 16409, dropping the insertion.
    const Row rows[] = {
        {16410, u"out", "The svg output path (out) doesn't exist."},
        {16410, u"", "The svg output path doesn't exist."},
        {16413, u"img", "Specified uri that copies image files (img) doesn't exist."},
        {16420, u"a.png", "The image (a.png) isn't a raster image type."},
        {16421, u"a.xyz", "The image (a.xyz) isn't supported type."},
        {16406, u"", "Pop an empty stack."},
        // A message that takes no text ignores one.
        {16423, u"ignored", "There is no alternative file for the maximum size error."},
        {16429, u"",
         "linearGradient or radialGradient element is required. It is not supported with SVG "
         "Tiny."},
        {16409, u"", "RynSvgOut error!"},
        {0, u"x", "RynSvgOut error!"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(utf8(svgWriterMessage(r.code, UnicodeString(r.text))), r.expected) << r.code;
}

TEST(SvgMessages, FatalThrownWarningAndInformationQueuedWithLevelBits)
{
    try {
        // The error must leave by exception; reaching the next line fails the test.
        throwSvgError(SVGERR_OUTPUT_URI_CREATE, u"dir/x.svg");
        FAIL() << "not thrown";
    } catch (const KwCommonNS::KwError& e) {
        EXPECT_EQ(e.getErrorCode(), 16414);
        EXPECT_TRUE(e.isFatal());
        EXPECT_EQ(utf8(e.getRawMessage()), "Specified uri that svg output (dir/x.svg) couldn't create.");
        // The error concerns an output path and no place in a source, so line and column are -1
        // and source and URI are empty.
        EXPECT_EQ(e.getLineNumber(), -1);
        EXPECT_EQ(e.getColumnNumber(), -1);
        EXPECT_TRUE(e.getSource().isEmpty());
        EXPECT_TRUE(e.getUri().isEmpty());
    }

    // svgWarning returns the error instead of throwing it, and the level is part of the code.
    KwCommonNS::KwError w = svgWarning(SVGERR_TINY_CLIPPATH);
    EXPECT_EQ(w.getErrorCode(), 16940);
    EXPECT_EQ(w.getErrorLevel(), KwCommonNS::KW_ERRLEVEL_WARNING);
    EXPECT_EQ(utf8(w.getRawMessage()),
              "clipPath element is required. It is not supported with SVG Tiny.");
    // throwFatalError does nothing on a warning, so a caller can invoke it without first asking
    // for the level.
    EXPECT_NO_THROW(w.throwFatalError());

    // Information is returned the same way, with its own level in both the code and getErrorLevel.
    KwCommonNS::KwError i = svgInformation(SVGERR_MAX_FILE_SIZE);
    EXPECT_EQ(i.getErrorCode(), 17320);
    EXPECT_EQ(i.getErrorLevel(), KwCommonNS::KW_ERRLEVEL_INFO);
    EXPECT_EQ(utf8(i.getRawMessage()),
              "The size of the output file exceeded the limitation of a specified maximum.");
}

} // namespace RynSvgOutNS
