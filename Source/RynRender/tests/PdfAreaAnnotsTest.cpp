#include "PdfAreaAnnots.h"

#include <gtest/gtest.h>

namespace RynRender {
namespace {

// The annotation-flags words as bits, and the annotation-type keywords as
// kinds: case does not matter, unknown words add nothing.
TEST(PdfAreaAnnotsTest, FlagWordsAndTypeKeywords)
{
    struct FlagCase {
        const char16_t* flags;
        uint32_t bits;
    };
    const FlagCase flags[] = {
        {u"", 0},
        {u"print", 4},
        {u"print nozoom norotate", 28},
        {u"Invisible HIDDEN noview", 1 | 2 | 32},
        {u"readonly  locked togglenoview", 64 | 128 | 256},
        {u"print bogus", 4},
        {u"printer", 0},
    };
    for (const FlagCase& c : flags)
        EXPECT_EQ(pdfAreaAnnotFlagsOf(c.flags), c.bits) << "case " << (&c - flags);
    EXPECT_EQ(pdfAreaAnnotKindOf(u"text"), PdfAreaAnnotKind::Text);
    EXPECT_EQ(pdfAreaAnnotKindOf(u"Free-Text"), PdfAreaAnnotKind::FreeText);
    EXPECT_EQ(pdfAreaAnnotKindOf(u"stamp"), PdfAreaAnnotKind::Stamp);
    EXPECT_EQ(pdfAreaAnnotKindOf(u"file-attachment"), PdfAreaAnnotKind::FileAttachment);
    EXPECT_EQ(pdfAreaAnnotKindOf(u"none"), PdfAreaAnnotKind::None);
    EXPECT_EQ(pdfAreaAnnotKindOf(u"sound"), PdfAreaAnnotKind::None);
}

} // namespace
} // namespace RynRender
