/*
 * Checks the table of texts that makeGraphicError builds from an error code, a detail, an extra
 * text and a graphic's name. Each case is made afresh and compared for its code, its full message
 * and the position fields, which must stay unset. The codes differ in which of the three texts
 * they show and where, so the table holds cases with texts that must not appear.
 */
#include <RynGraphic/RyGraphicError.h>

#include "TestText.h"

#include <gtest/gtest.h>

using namespace RynGraphic;
using namespace KwCommonNS;

TEST(RyGraphicErrorTest, MessagesNameTheGraphicOrEndInAFullStop)
{
    struct Case {
        int32_t code;
        const char16_t* detail;
        const char16_t* extra;
        const char16_t* name;
        const char* message;
    };
    // With a name, most messages end in the quoted name and take no full stop; without one they
    // end in a full stop. Code 0x4A03 puts the detail on a new line after the name, while 0x4801
    // puts it before. Codes 0x4A01 and 0x4A0A drop the name, 0x4B87 and 0x4B88 end in the detail,
    // and 0x4A08 gives one fixed text whatever is passed.
    const Case cases[] = {
        { 0x4A04, u"", u"", u"images/a.png", "Graphic file is not found: \"images/a.png\"" },
        { 0x4A04, u"", u"", u"", "Graphic file is not found." },
        { 0x4A05, u"", u"", u"b.tif", "Graphic file is broken: \"b.tif\"" },
        { 0x4A05, u"ExtraSamples is 999", u"", u"b.tif",
            "Graphic file is broken: ExtraSamples is 999: \"b.tif\"" },
        { 0x4A03, u"the reason", u"", u"c.png", "Cannot load graphic file: \"c.png\"\nthe reason" },
        { 0x4A03, u"", u"", u"", "Cannot load graphic file." },
        { 0x4801, u"/tmp/x\nNo such file", u"", u"d.eps",
            "Cannot remove temporary file: /tmp/x\nNo such file: \"d.eps\"" },
        { 0x4801, u"/tmp/x", u"/tmp/y", u"", "Cannot remove temporary file: /tmp/x actually /tmp/y." },
        { 0x4A06, u"", u"", u"e.xyz", "Unknown or unsupported graphic file format: \"e.xyz\"" },
        { 0x4A06, u"element \"b\" in no namespace", u"", u"", "Unknown or unsupported graphic file format: element \"b\" in no namespace." },
        { 0x4A01, u"ignored", u"", u"f.pdf", "Cannot create temporary file for image." },
        { 0x4A02, u"", u"", u"", "Graphic file name is not specified." },
        { 0x4A0A, u"", u"", u"g", "Cannot create temporary stream for image." },
        { 0x4B82, u"image/jpeg", u"", u"h.png", "Conflict media-type: image/jpeg: \"h.png\"" },
        { 0x4B87, u"/opt/x.joboptions", u"", u"i.eps", "Joboptions does not exist: /opt/x.joboptions" },
        { 0x4B88, u"/opt", u"", u"i.eps", "Joboptions is not a file: /opt" },
        { 0x4A0B, u"", u"", u"j.xls", "Cannot load specified chart from: \"j.xls\"" },
        { 0x4A0B, u"", u"", u"", "Cannot load specified chart from." },
        { 0x4A09, u"bad", u"", u"k.mml", "MathML parse error: bad: \"k.mml\"" },
        { 0x4B86, u"", u"", u"l.jpg", "Missing EOI in JPEG: \"l.jpg\"" },
        { 0x4A08, u"detail", u"extra", u"m.png", "RynGraphic Error." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const KwError e = makeGraphicError(c.code, c.detail, c.extra, c.name);
        EXPECT_EQ(e.getErrorCode(), c.code);
        EXPECT_EQ(utf8(e.getRawMessage()), c.message);
        EXPECT_TRUE(e.getSource().isEmpty());
        EXPECT_TRUE(e.getUri().isEmpty());
        // -1 stands for no position, as 0 could be mistaken for a real line or column.
        EXPECT_EQ(e.getLineNumber(), -1);
        EXPECT_EQ(e.getColumnNumber(), -1);
    }
}
