// Font requests over the test catalog: language types, base font names,
// descriptor values, errors, the symbol-font mode, small text and the
// writing mode.

#include "PdfFontCatalog.h"
#include "PdfFontDoc.h"
#include "PdfFonts.h"

#include <KwFontService/FS_ExtraFontManager.h>
#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One FreeType face of a font file, or none when FreeType cannot open it.
class FreeTypeFile {
public:
    // A face is opened only after the library initialised, because FreeType needs a valid library
    // handle for it. A failed open resets the handle, so face() is null whenever either step
    // failed, and callers test that instead of an error code.
    FreeTypeFile(const std::string& path, FT_Long index)
    {
        if (FT_Init_FreeType(&library_) == 0
            && FT_New_Face(library_, path.c_str(), index, &face_) != 0)
            face_ = nullptr;
    }
    // The face goes before the library: FT_Done_FreeType destroys the faces that still belong to
    // it, so releasing the face afterwards would touch freed memory. Both handles may be null
    // after a failed start.
    ~FreeTypeFile()
    {
        if (face_)
            FT_Done_Face(face_);
        if (library_)
            FT_Done_FreeType(library_);
    }
    // The object owns both FreeType handles, and a copy would release them a second time.
    FreeTypeFile(const FreeTypeFile&) = delete;
    FreeTypeFile& operator=(const FreeTypeFile&) = delete;
    // The pointer is borrowed and dies with this object. Tables and boxes reached through it must
    // be read while the object is in scope.
    FT_Face face() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// The language type of a font file's faces by their OS/2 code pages, as
// FreeType reads them: the first of the bits 17 (Japanese), 18 (Simplified
// Chinese), 20 (Traditional Chinese), 19 or 21 (Korean) decides each face;
// faces of two CJK scripts make the family Japanese.
int32_t languageByCodePages(const std::string& path)
{
    // 1 stands for a family without a CJK script and is the start value that the first CJK face
    // replaces.
    int32_t type = 1;
    // The number of faces is known only once a face is open, so the count starts at 1 to get face
    // 0 opened and is then corrected from that face. A plain font file ends after one round, a
    // collection goes on through its faces.
    for (FT_Long index = 0, count = 1; index < count; ++index) {
        const FreeTypeFile file(path, index);
        // One face that cannot be opened spoils the whole answer. The language types run from 0 to
        // 4, so -1 cannot be taken for one of them.
        if (!file.face())
            return -1;
        count = file.face()->num_faces;
        // The table belongs to the face and must not be freed. A face without an OS/2 table gives
        // null here, which counts as no code page bits and so as type 1.
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(file.face(), FT_SFNT_OS2));
        const FT_ULong bits = os2 ? os2->ulCodePageRange1 : 0;
        int32_t wanted = 1;
        // The order of the tests is the rule: a face with both bit 17 and bit 18 set is Japanese
        // (0), because bit 17 is asked first and the later branches are skipped.
        if (bits & (1ul << 17))
            wanted = 0;
        else if (bits & (1ul << 18))
            wanted = 2;
        else if (bits & (1ul << 20))
            wanted = 3;
        else if (bits & ((1ul << 19) | (1ul << 21)))
            wanted = 4;
        // Faces without a CJK script leave the family's type alone. Faces of types 2 and 2 keep 2,
        // while 2 followed by 3 gives 0. Once the type is 0 it stays 0, since a later 2, 3 or 4
        // neither finds 1 nor equals it.
        if (wanted != 1)
            type = type == 1 || type == wanted ? wanted : 0;
    }
    return type;
}

TEST(PdfFontRequest, LanguageTypeComesFromTheCodePageBitsOfTheFamily)
{
    struct Case {
        const char16_t* family;
        const char* file;
    } const cases[] = { { u"DejaVu Sans", "DejaVuSans.ttf" },
        { u"DejaVu Serif", "DejaVuSerif.ttf" }, { u"DejaVu Sans Mono", "DejaVuSansMono.ttf" },
        { u"Liberation Serif", "LiberationSerif-Regular.ttf" },
        // Its faces declare the Japanese code page first, so it counts as
        // Japanese.
        { u"WenQuanYi Micro Hei", "wqy-microhei.ttc" } };
    PdfFontDoc d;
    for (const Case& c : cases) {
        // The expected type is read from the font file with FreeType, not through the font
        // service, so the two answers are reached by separate ways.
        const int32_t expected = languageByCodePages(PdfFontCatalog::installedFile(c.file));
        int32_t type = -1;
        ASSERT_EQ(d->fontLanguageType(c.family, 400, false, type), 0) << utf8(c.family);
        EXPECT_EQ(type, expected) << utf8(c.family);
        // The answer must also be stored under the family name, because the look-up at the end
        // relies on it.
        EXPECT_EQ(d->fonts().fontLanguageCache.at(c.family), expected);
    }
    // These two fixed expectations hold whatever the helper computes. Without them a helper and a
    // document that both answered 1 for each family would still agree.
    EXPECT_EQ(d->fonts().fontLanguageCache.at(u"DejaVu Sans"), 1);
    EXPECT_NE(d->fonts().fontLanguageCache.at(u"WenQuanYi Micro Hei"), 1);
    // A second question is a cache look-up.
    const uint64_t calls = d->fonts().fontServiceCalls;
    // The question uses weight 700 and italic where the first one used 400 and upright. An
    // unchanged call counter therefore shows that the cache goes by family and ignores weight and
    // style.
    int32_t type = -1;
    ASSERT_EQ(d->fontLanguageType(u"WenQuanYi Micro Hei", 700, true, type), 0);
    EXPECT_EQ(type, d->fonts().fontLanguageCache.at(u"WenQuanYi Micro Hei"));
    EXPECT_EQ(d->fonts().fontServiceCalls, calls);
}

TEST(PdfFontRequest, BaseFontNamesWithTheFamilyNameFallback)
{
    struct Case {
        const char16_t* family;
        int32_t style;
        int32_t weight;
        const char* name;
    } const cases[] = {
        { u"DejaVu Sans", 0, 400, "DejaVuSans" }, { u"DejaVu Sans", 0, 700, "DejaVuSans-Bold" },
        { u"DejaVu Sans", 2, 400, "DejaVuSans" }, // no oblique face in the catalog
        { u"DejaVu Sans Mono", 0, 400, "DejaVuSansMono" },
        { u"DejaVu Serif", 0, 400, "DejaVuSerif" },
        { u"Liberation Serif", 0, 400, "LiberationSerif" },
        // Faces without a PostScript name: the family without its space
        // and the style of the face found.
        { u"Liberation Serif", 0, 700, "LiberationSerif,Bold" },
        { u"Liberation Serif", 2, 400, "LiberationSerif,Italic" },
        { u"Liberation Serif", 2, 700, "LiberationSerif,BoldItalic" },
        { u"Liberation Serif", 0x100, 700,
            "LiberationSerif,BoldItalic" }, // oblique asks for italic
        { u"Liberation Serif", 0x4, 700, "LiberationSerif,Bold" }, // not a style bit
    };
    PdfFontDoc d;
    // The names are asked for on one document, so each row also runs with the results of the rows
    // before it already stored.
    for (const Case& c : cases) {
        std::string name;
        ASSERT_EQ(d->getBaseFontName(c.family, 1, c.style, c.weight, name), 0) << utf8(c.family);
        EXPECT_EQ(name, c.name) << utf8(c.family) << " " << c.style << " " << c.weight;
    }
    // The last name is asked for again with an oblique style. It must come back with the same text
    // and without another call to the font service, which shows that the fallback name is
    // remembered too.
    const uint64_t calls = d->fonts().fontServiceCalls;
    std::string name;
    ASSERT_EQ(d->getBaseFontName(u"Liberation Serif", 1, 0x100, 700, name), 0);
    EXPECT_EQ(name, "LiberationSerif,BoldItalic");
    EXPECT_EQ(d->fonts().fontServiceCalls, calls);
}

TEST(PdfFontRequest, StandardFontNamesAreExact)
{
    for (const char* name : { "Courier", "Courier-BoldOblique", "Helvetica-Oblique", "Times-Roman",
             "Times", "Symbol", "ZapfDingbats" })
        EXPECT_TRUE(C_Pdf::isStandardFontName(name)) << name;
    // The near misses cover a change of case, a longer name, a trailing blank, the empty string
    // and a name one letter short, so neither a prefix comparison nor one that ignores case would
    // pass.
    for (const char* name :
        { "times", "Times-Romanesque", "Helvetica ", "Arial", "", "ZapfDingbat" })
        EXPECT_FALSE(C_Pdf::isStandardFontName(name)) << name;
}

TEST(PdfFontRequest, EncodingNamesAndCodeKinds)
{
    // The first argument joins pitch and direction: 0 and 1 are fixed-pitch, 2 and 3 proportional,
    // and the odd values are vertical. The second is the language type and the third the code
    // kind: 0 for the legacy code page, 1 for UCS-2, 2 for UTF-16 and 3 for Identity. So (1, 0, 1)
    // is fixed-pitch, vertical, Japanese and UCS-2, which gives UniJIS-UCS2-HW-V.
    EXPECT_STREQ(C_Pdf::getEncodingName(0, 0, 1), "UniJIS-UCS2-HW-H");
    EXPECT_STREQ(C_Pdf::getEncodingName(2, 0, 1), "UniJIS-UCS2-H");
    EXPECT_STREQ(C_Pdf::getEncodingName(3, 4, 0), "KSCms-UHC-HW-V");
    EXPECT_STREQ(C_Pdf::getEncodingName(1, 0, 0), "90ms-RKSJ-V");
    EXPECT_STREQ(C_Pdf::getEncodingName(1, 0, 1), "UniJIS-UCS2-HW-V");
    EXPECT_STREQ(C_Pdf::getEncodingName(2, 3, 0), "ETenms-B5-H");
    EXPECT_STREQ(C_Pdf::getEncodingName(0, 3, 0), "ETen-B5-H");
    // Simplified Chinese has no separate half-width CMap for UCS-2, so both pitches must give the
    // same name.
    EXPECT_STREQ(C_Pdf::getEncodingName(0, 2, 1), C_Pdf::getEncodingName(2, 2, 1));
    // Identity does not depend on the language, so it has a name even for type 1, which is not a
    // CJK language.
    EXPECT_STREQ(C_Pdf::getEncodingName(2, 1, 3), "Identity-H");
    EXPECT_STREQ(C_Pdf::getEncodingName(3, 2, 2), "UniGB-UTF16-V");
    // A first argument above 3 or a language type above 4 answers null, not an empty name.
    EXPECT_EQ(C_Pdf::getEncodingName(4, 0, 0), nullptr);
    EXPECT_EQ(C_Pdf::getEncodingName(0, 5, 0), nullptr);
    // Here the language type comes before the code kind. WinAnsiEncoding is accepted for language
    // 1 with kind 2 but not with kind 3, and a Chinese CMap is refused for language 0 although its
    // code kind fits.
    EXPECT_TRUE(C_Pdf::isEncodingOfKind("UniJIS-UCS2-HW-V", 0, 1));
    EXPECT_TRUE(C_Pdf::isEncodingOfKind("WinAnsiEncoding", 1, 2));
    EXPECT_FALSE(C_Pdf::isEncodingOfKind("WinAnsiEncoding", 1, 3));
    EXPECT_FALSE(C_Pdf::isEncodingOfKind("UniGB-UCS2-H", 0, 1));

    // Whether a selector is valid depends on the language: 1 gives kind 0 for language 0 but error
    // 3311 for language 2. Selector 7 also depends on the PDF version, giving kind 1 at version 4
    // and kind 2 at version 5. A language outside 0 to 4 is reported as 3312 even though selector
    // 7 is accepted elsewhere.
    struct Case {
        int32_t language;
        int32_t selector;
        int32_t version;
        PL_ERROR error;
        int32_t kind;
        const char* message;
    } const cases[] = {
        { 0, 7, 4, 0, 1, "" },
        { 0, 7, 5, 0, 2, "" },
        { 0, 1, 4, 0, 0, "" },
        { 0, 2, 7, 0, 2, "" },
        { 0, -1, 4, 3311, -1, "Invalid Encoding Error" },
        { 2, 1, 4, 3311, -1, "Invalid Encoding Error" },
        { 2, 0, 4, 0, 0, "" },
        { 1, 5, 4, 0, 1, "" },
        { 4, 8, 6, 0, 2, "" },
        { 3, 9, 4, 3311, -1, "Invalid Encoding Error" },
        { 5, 7, 4, 3312, -1, "Invalid Language Type Error" },
        { -1, 7, 4, 3312, -1, "Invalid Language Type Error" },
    };
    PdfFontDoc d;
    for (const Case& c : cases) {
        PdfFontState state;
        state.languageType = c.language;
        state.encodingSelector = c.selector;
        // The version is the minor number of PDF 1.x, so 4 means PDF 1.4.
        d->document.version = c.version;
        // The start value is no code kind, and the failing rows expect to find it unchanged.
        int32_t kind = -1;
        EXPECT_EQ(d->checkFontEncoding(state, kind), c.error) << c.language << " " << c.selector;
        EXPECT_EQ(kind, c.kind) << c.language << " " << c.selector;
        if (c.error) {
            EXPECT_EQ(d.message(), c.message);
        }
    }
    d->document.version = 4;
}

// FreeType's bounding box of a font file in thousandths of an em.
std::array<long, 4> freeTypeBox(const std::string& path)
{
    // The box starts as zeros, so a file that cannot be opened still returns defined values next
    // to the reported failure.
    std::array<long, 4> box {};
    const FreeTypeFile file(path, 0);
    if (!file.face()) {
        // ADD_FAILURE is used because the fatal ASSERT macros return without a value and do not
        // compile in a function that returns one.
        ADD_FAILURE() << "FreeType cannot open " << path;
        return box;
    }
    // Font units differ from file to file, so the values are scaled by the face's own em. With
    // 2048 units per em, a coordinate of 1024 becomes 1024 * 1000 / 2048 = 500.
    const double em = file.face()->units_per_EM;
    const FT_BBox& b = file.face()->bbox;
    const FT_Pos values[4] = { b.xMin, b.yMin, b.xMax, b.yMax };
    for (size_t i = 0; i < 4; ++i)
        box[i] = std::lround(static_cast<double>(values[i]) * 1000.0 / em);
    return box;
}

TEST(PdfFontRequest, DescriptorValuesOfSimpleFonts)
{
    // The flags are the PDF descriptor bits: 1 fixed-pitch, 2 serif, 4 symbolic, 32 nonsymbolic
    // and 64 italic. Symbolic and nonsymbolic exclude each other, so each row has exactly one of 4
    // and 32. The italic Liberation face gives 2 + 32 + 64 = 98.
    struct Case {
        const char16_t* family;
        int32_t style;
        int32_t weight;
        std::string file;
        uint32_t flags;
    } const cases[] = {
        // DejaVu declares scripts beyond Latin-1 in its OS/2 table, which
        // makes it symbolic; the stripped Liberation copies declare Latin-1.
        { u"DejaVu Sans", 0, 400, PdfFontCatalog::installedFile("DejaVuSans.ttf"), 4 },
        { u"DejaVu Sans Mono", 0, 400, PdfFontCatalog::installedFile("DejaVuSansMono.ttf"), 1 | 4 },
        { u"DejaVu Serif", 0, 400, PdfFontCatalog::installedFile("DejaVuSerif.ttf"), 2 | 4 },
        { u"Liberation Serif", 0, 700, PdfFontCatalog::catalogFile("LiberationSerif-Bold.ttf"),
            2 | 32 },
        { u"Liberation Serif", 2, 400, PdfFontCatalog::catalogFile("LiberationSerif-Italic.ttf"),
            2 | 32 | 64 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.family) + " " + std::to_string(c.weight));
        // Each font gets a new document, so the record examined was made by this row's request and
        // not copied from an earlier one.
        PdfFontDoc d;
        ASSERT_EQ(d.setFont(c.family, c.style, c.weight), 0) << d.message();
        const FontEntry& r = d.horizontalRecord();
        EXPECT_EQ(r.type, "Font");
        EXPECT_EQ(r.subtype, "TrueType");
        EXPECT_EQ(r.encoding.name, "WinAnsiEncoding");
        EXPECT_EQ(r.descriptor.flags, c.flags);
        // A PDF reader expects the descriptor's FontName to equal the font's BaseFont, so both
        // must change together.
        EXPECT_EQ(r.descriptor.fontName, r.baseFont);

        KwFontService_NS::FS_FontInfo face;
        // The same face is opened directly from the font service to get reference metrics that do
        // not pass through the document's records.
        ASSERT_TRUE(face.createFont(c.family, c.weight, c.style != 0, nullptr));
        KwFontService_NS::FS_NewTextMetricEx em;
        // Metrics asked for with -1000 can be compared with the descriptor as they are, because
        // PDF gives its values in thousandths of an em.
        ASSERT_TRUE(face.getOutlineTextMetrics(em, -1000));
        EXPECT_EQ(r.descriptor.ascent, static_cast<int32_t>(em.ascent));
        EXPECT_EQ(r.descriptor.capHeight, r.descriptor.ascent);
        // The service reports the descent as a positive distance below the baseline, while a PDF
        // descriptor wants a negative number. The sign must be turned exactly once, and the next
        // check catches a value left positive.
        EXPECT_EQ(r.descriptor.descent, -static_cast<int32_t>(em.descent));
        EXPECT_LT(r.descriptor.descent, 0);
        EXPECT_EQ(r.descriptor.avgWidth, static_cast<int32_t>(em.aveCharWidth));
        EXPECT_EQ(r.defaultWidth, static_cast<int16_t>(face.getDefaultCharWidth(-1000)));
        EXPECT_EQ(r.descriptor.defaultWidth, r.defaultWidth);
        const std::array<long, 4> box = freeTypeBox(c.file);
        // Exact equality of floats is right here: both sides are rounded whole numbers small
        // enough for a float to hold without loss.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(r.descriptor.bbox[i], static_cast<float>(box[i])) << "bbox " << i;
        EXPECT_EQ(r.descriptor.typoAscender, static_cast<int32_t>(em.typoAscender));
        EXPECT_EQ(r.key.family, icu::UnicodeString(c.family));
        EXPECT_EQ(r.key.weight, c.weight);
        EXPECT_EQ(r.embedKind, 1);
        EXPECT_EQ(r.languageType, 1);
        EXPECT_QPDF_ACCEPTS(d.close(), "font-descriptor");
    }
}

TEST(PdfFontRequest, RequestErrorsWithTheirMessages)
{
    PdfFontDoc d;
    // A null request is refused with an error code and a message instead of being read.
    EXPECT_EQ(pl_SetFont(d.doc, nullptr), 3324);
    EXPECT_EQ(d.message(), "Empty Pointer Error");
    EXPECT_EQ(d.setFont(u""), 3313);
    EXPECT_EQ(d.message(), "Empty Font Name Error");
    // The failed request is the last one: repeated with its colours left
    // alone it answers the same error without a new attempt.
    EXPECT_EQ(d.setFont(u"", 0x80), 3313);
    EXPECT_EQ(d.setFont(u"", 0x80), 3313);

    // A font the service cannot open.
    KwFontService_NS::FS_FontInfo* face = nullptr;
    // The face pointer must still be null after the failure, so a caller cannot go on with a font
    // that was not found.
    EXPECT_EQ(d->getFontInfo(u"No Such Family", 400, false, face), 1001);
    EXPECT_EQ(d.message(), "Font Module Error : Font Not Found\nFont name is : No Such Family");
    EXPECT_EQ(face, nullptr);

    // A record with the same base font name but another language type.
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    // The record is changed by hand so that its language type contradicts the 1 that DejaVu Sans
    // gets, while its base font name still matches.
    d->fonts().fontEntries[0].languageType = 2;
    // On the same page the second request would count as a repeat and be answered without
    // matching. A new page makes it resolve again and meet the changed record.
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    EXPECT_EQ(d.setFont(u"DejaVu Sans"), 3312);
    EXPECT_EQ(d.message(), "Invalid Language Type Error");
    // The conflict must not leave a second record behind.
    EXPECT_EQ(d->fonts().fontEntries.size(), 1u);

    // A CJK font used with Unicode text is a composite font under the
    // predefined CMap of its language (WenQuanYi is Japanese by its code
    // pages), with the CMap's character collection.
    PdfFontDoc cjk;
    ASSERT_EQ(cjk.setFont(u"WenQuanYi Micro Hei"), 0) << cjk.message();
    const FontEntry& r = cjk.horizontalRecord();
    EXPECT_EQ(r.subtype, "Type0");
    EXPECT_EQ(r.encoding.name, "UniJIS-UCS2-H");
    EXPECT_EQ(r.cidFont.systemInfo.ordering, "Japan1");
    EXPECT_EQ(r.cidFont.systemInfo.supplement, 4);
    // The record keeps the character collection twice, as a name and as a bit, and the two have to
    // agree.
    EXPECT_EQ(r.orderingBits, uint32_t { kPdfOrderingJapan1 });
    EXPECT_EQ(r.languageType, 0);
}

TEST(PdfFontRequest, AFamilyTheServiceDoesNotKnowFails)
{
    PdfFontDoc d;
    const PL_ERROR e = d.setFont(u"No Such Family");
    // Either of two error codes is accepted, but the text is checked only for 1001, whose message
    // names the family. In both cases the failed request must leave no font record.
    EXPECT_TRUE(e == 1001 || e == 1009) << e;
    if (e == 1001) {
        EXPECT_EQ(d.message(), "Font Module Error : Font Not Found\nFont name is : No Such Family");
    }
    EXPECT_TRUE(d->fonts().fontEntries.empty());
}

TEST(PdfFontRequest, CompositeFontWithTheIdentityCmap)
{
    PdfFontDoc d;
    PF_FontTD request;
    PL_FontTD font = fontRequest(u"WenQuanYi Micro Hei");
    request.assign(font, d->precision);
    // The second argument is the text kind. 2 stands for glyph indexes, which need no conversion
    // from characters, so the font gets Identity-H although its family has a predefined Japanese
    // CMap.
    ASSERT_EQ(d->applyFontRequest(request, 2, false, true), 0) << d.message();
    const FontEntry& r = d.horizontalRecord();
    EXPECT_EQ(r.subtype, "Type0");
    EXPECT_EQ(r.encoding.name, "Identity-H");
    EXPECT_EQ(r.cidFont.subtype, "CIDFontType2");
    EXPECT_EQ(r.cidFont.systemInfo.registry, "Adobe");
    EXPECT_EQ(r.cidFont.systemInfo.ordering, "Identity");
    EXPECT_EQ(r.cidFont.systemInfo.supplement, 0);
    // Identity is not the collection of any language, so no ordering bit may be set.
    EXPECT_EQ(r.orderingBits, 0u);
    // The descendant font repeats values of the outer record: the default width as DW and the base
    // font name both in itself and in its descriptor. A change to one copy alone would make the
    // written font contradict itself.
    EXPECT_EQ(r.cidFont.dw, r.defaultWidth);
    EXPECT_EQ(r.cidFont.baseFont, r.baseFont);
    EXPECT_EQ(r.cidFont.descriptor.fontName, r.baseFont);
    // The language type still comes from the family's code pages. The Identity CMap changes the
    // encoding, not the language.
    EXPECT_EQ(r.languageType, d->fonts().fontLanguageCache.at(u"WenQuanYi Micro Hei"));
    EXPECT_EQ(r.textKind, 2);
    EXPECT_STREQ(r.cmap.ordering, "Identity");
    EXPECT_QPDF_ACCEPTS(d.close(), "font-identity");
}

// The CMap of a composite font by language, pitch (DejaVu Sans Mono is
// fixed-pitch, the others proportional), direction, code kind and PDF
// version, with the character collection it gives the descendant font; a
// CMap newer than the document's version fails with 3325.
TEST(PdfFontRequest, CmapNamesOfCompositeFonts)
{
    // The supplement depends on the PDF version as well as the CMap: UniJIS-UCS2-HW-H gives
    // supplement 4 at version 4 but 2 at version 1. The language in a row is handed over as it
    // stands, which is why DejaVu Sans can be tried as Korean or Chinese.
    struct Case {
        const char16_t* family;
        int32_t language;
        int32_t version;
        bool vertical;
        int32_t codeKind;
        const char* cmap;
        const char* ordering;
        int32_t supplement;
        PL_ERROR error;
    } const cases[] = {
        { u"WenQuanYi Micro Hei", 0, 4, false, 1, "UniJIS-UCS2-H", "Japan1", 4, 0 },
        { u"WenQuanYi Micro Hei", 0, 5, false, 2, "UniJIS-UTF16-H", "Japan1", 6, 0 },
        { u"WenQuanYi Micro Hei", 0, 4, true, 1, "UniJIS-UCS2-V", "Japan1", 4, 0 },
        { u"WenQuanYi Micro Hei", 0, 4, false, 0, "90msp-RKSJ-H", "Japan1", 2, 0 },
        { u"DejaVu Sans Mono", 0, 4, false, 1, "UniJIS-UCS2-HW-H", "Japan1", 4, 0 },
        { u"DejaVu Sans Mono", 0, 4, true, 0, "90ms-RKSJ-V", "Japan1", 2, 0 },
        { u"DejaVu Sans Mono", 0, 4, true, 1, "UniJIS-UCS2-HW-V", "Japan1", 4, 0 },
        { u"DejaVu Sans Mono", 0, 1, false, 1, "UniJIS-UCS2-HW-H", "Japan1", 2, 0 },
        { u"DejaVu Sans", 4, 4, true, 0, "KSCms-UHC-HW-V", "Korea1", 1, 0 },
        { u"DejaVu Sans Mono", 3, 4, false, 0, "ETen-B5-H", "CNS1", 0, 0 },
        { u"DejaVu Sans", 3, 4, false, 0, "ETenms-B5-H", "CNS1", 0, 0 },
        { u"DejaVu Sans", 2, 7, false, 2, "UniGB-UTF16-H", "GB1", 4, 0 },
        { u"DejaVu Sans", 3, 3, false, 2, "UniCNS-UTF16-H", "CNS1", 4, 0 },
        { u"WenQuanYi Micro Hei", 0, 4, true, 3, "Identity-V", "Identity", 0, 0 },
        { u"WenQuanYi Micro Hei", 2, 7, false, 3, "Identity-H", "Identity", 0, 0 },
        // UTF-16 CMaps came with PDF 1.2.
        { u"DejaVu Sans", 4, 1, false, 2, "UniKS-UTF16-H", "", 0, 3325 },
    };
    PdfFontDoc d;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cmap) + " at 1." + std::to_string(c.version));
        // The version is set before the record is made, since it decides both whether the CMap is
        // allowed and which supplement is named.
        d->document.version = c.version;
        KwFontService_NS::FS_FontInfo* face = nullptr;
        ASSERT_EQ(d->getFontInfo(c.family, 400, false, face), 0);
        std::string base;
        ASSERT_EQ(d->getBaseFontName(c.family, c.language, 0, 400, base), 0);
        PdfFontMatchRequest request;
        request.languageType = c.language;
        request.codeKind = c.codeKind;
        request.family = c.family;
        // A leading @ on the base font name asks for vertical writing. It is the only thing in
        // this request that differs between a -H and a -V CMap.
        request.baseFont = c.vertical ? "@" + base : base;
        FontEntry record;
        // The record is built directly, without matching or registering, so rows with the same
        // family cannot find each other's results.
        EXPECT_EQ(d->createType0FontResource(record, request, face), c.error);
        if (c.error) {
            // The message names the CMap that was refused, so the row for UTF-16 at version 1
            // still needs its name although no record is checked.
            EXPECT_EQ(d.message(), std::string("FindCmap error, cmap name is : ") + c.cmap);
        } else {
            EXPECT_EQ(record.encoding.name, c.cmap);
            EXPECT_EQ(record.cmap.wmode, c.vertical ? 1 : 0);
            EXPECT_EQ(record.cidFont.subtype, "CIDFontType2");
            EXPECT_EQ(record.cidFont.systemInfo.registry, "Adobe");
            EXPECT_EQ(record.cidFont.systemInfo.ordering, c.ordering);
            EXPECT_EQ(record.cidFont.systemInfo.supplement, c.supplement);
        }
    }
    d->document.version = 4;
}

TEST(PdfFontRequest, SymbolFontModeAnswersWithoutTheFontService)
{
    PdfFontDoc d;
    // The flag must be set before the first request, because the point is that the font service is
    // not called even once.
    d->flags |= kPdfFlagSymbolFont;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0) << d.message();
    // A different family and weight end in the same record, so the page lists resource 0 a single
    // time.
    ASSERT_EQ(d.setFont(u"Anything At All", 0, 700), 0) << d.message();
    EXPECT_EQ(d->fonts().fontServiceCalls, 0u);
    ASSERT_EQ(d->fonts().fontEntries.size(), 1u);
    const FontEntry& r = d->fonts().fontEntries[0];
    EXPECT_EQ(r.baseFont, "ZapfDingbats");
    EXPECT_EQ(r.subtype, "Type1");
    EXPECT_EQ(r.encoding.name, "");
    EXPECT_EQ(r.descriptor.flags, 4u);
    EXPECT_TRUE(r.symbolMode);
    EXPECT_EQ(d->currentContext()->resources.fonts, std::vector<int32_t> { 0 });

    // The widths are for the text size 10: 8.46 is 846 thousandths of an em. Characters for which
    // the mode has no width answer 0 with success, not an error.
    struct Case {
        char16_t character;
        float width;
    } const cases[]
        = { { u'4', 8.46f }, { u'n', 7.61f }, { u'H', 8.16f }, { u'A', 0 }, { u'\u2710', 0 } };
    for (const Case& c : cases) {
        // The start value of -1 tells a width of 0 that was really written from an output left
        // untouched.
        float width = -1;
        ASSERT_EQ(pl_GetCharWidth(d.doc, c.character, &width), 0);
        EXPECT_FLOAT_EQ(width, c.width) << static_cast<int>(c.character);
    }
    EXPECT_EQ(d->fonts().fontServiceCalls, 0u);
    EXPECT_QPDF_ACCEPTS(d.close(), "font-symbol");
}

TEST(PdfFontRequest, RaisedAndLoweredSmallText)
{
    // Both styles shrink size 10 to 6.56, and only the rise tells them apart: 7.4 for raised and
    // 0.56 for lowered text. Without a style bit the size stays 10 and the rise 0.
    struct Case {
        int32_t style;
        float size;
        float rise;
    } const cases[] = { { 0x20, 6.56f, 7.4f }, { 0x40, 6.56f, 0.56f }, { 0, 10, 0 } };
    for (const Case& c : cases) {
        PdfFontDoc d;
        ASSERT_EQ(d.setFont(u"DejaVu Sans", c.style, 400, 10), 0);
        EXPECT_FLOAT_EQ(d.font().applied.size, c.size);
        EXPECT_FLOAT_EQ(d.font().selection.rise, c.rise);
        // Resolving again for another writing mode keeps the sizes.
        ASSERT_EQ(pl_SetWriteDirect(d.doc, PL_TxtWrtVerticalRL, false), 0);
        // The sizes must be worked out from the requested size each time. Shrinking the applied
        // size again would turn 6.56 into about 4.3.
        EXPECT_FLOAT_EQ(d.font().applied.size, c.size);
        EXPECT_FLOAT_EQ(d.font().selection.rise, c.rise);
    }
}

TEST(PdfFontRequest, WritingModes)
{
    PdfFontDoc d;
    // Before any request there is nothing to resolve.
    EXPECT_EQ(pl_SetWriteDirect(d.doc, PL_TxtWrtVerticalRL, false), 0);
    EXPECT_TRUE(d->fonts().fontEntries.empty());
    EXPECT_EQ(pl_SetWriteDirect(d.doc, PL_TxtWrtHorizontal, true), 0);
    // The last argument turns the text upside down through the d element of the text matrix and is
    // also kept in the font state, even though no font has been chosen yet.
    EXPECT_FLOAT_EQ(d->currentGraphicsState()->textMatrix.d, -1);
    EXPECT_EQ(d.font().flip, 1);

    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    // A face without vertical glyphs gets only its horizontal variant.
    ASSERT_EQ(pl_SetWriteDirect(d.doc, PL_TxtWrtVerticalRL, true), 0);
    // The writing mode is stored as asked, although the face can only supply the horizontal
    // variant. A vertical slot of -1 means there is none, and horizontal slot 0 is the first font
    // in the page's list.
    EXPECT_EQ(d.font().writingMode, 1);
    EXPECT_EQ(d->fonts().fontEntries.size(), 1u);
    EXPECT_EQ(d.font().selection.flags, 0u);
    EXPECT_EQ(d.font().selection.verticalSlot, -1);
    EXPECT_EQ(d.font().selection.horizontalSlot, 0);
    EXPECT_EQ(d.font().selection.actualStyle, 4u + 16u);
    // The answer about vertical glyphs is kept in a cache, with one entry for the one face asked
    // about.
    EXPECT_EQ(d->fonts().verticalGlyphCache.size(), 1u);
}

TEST(PdfFontRequest, ARepeatedRequestResolvesNothingAndWritesItsColourOnce)
{
    PdfFontDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    // The call counter and the page content are taken after the first request. Comparing with them
    // shows both that nothing was resolved again and that nothing more was written.
    const uint64_t calls = d->fonts().fontServiceCalls;
    const std::string once = d.content();
    // The colour is written for filling with rg and for stroking with RG, so both operators have
    // to be there.
    EXPECT_NE(once.find("1 0 0 rg"), std::string::npos) << once;
    EXPECT_NE(once.find("1 0 0 RG"), std::string::npos) << once;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    EXPECT_EQ(d->fonts().fontServiceCalls, calls);
    EXPECT_EQ(d.content(), once);

    // A size within the tolerance and a decoration whose bit is clear do
    // not make another request.
    PL_FontTD font = fontRequest(u"DejaVu Sans", 0, 400, 10.001f);
    font.underline.color = { kPdfColorRGB, 0, 1, 0, 0 };
    font.underline.style = 3;
    ASSERT_EQ(pl_SetFont(d.doc, &font), 0);
    EXPECT_EQ(d.content(), once);

    // Another family on the same page: one more resource, resolved once.
    ASSERT_EQ(d.setFont(u"DejaVu Serif"), 0);
    // The counter is taken once both families are resolved. Switching back and forth between them
    // afterwards must leave it alone and keep two records.
    const uint64_t serif = d->fonts().fontServiceCalls;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    ASSERT_EQ(d.setFont(u"DejaVu Serif"), 0);
    EXPECT_EQ(d->fonts().fontServiceCalls, serif);
    EXPECT_EQ(d->fonts().fontEntries.size(), 2u);

    // Another colour is written; the font is not looked for again.
    PL_FontTD blue = fontRequest(u"DejaVu Serif", 0, 400, 10, { kPdfColorCMYK, 1, 0, 0, 0 });
    ASSERT_EQ(pl_SetFont(d.doc, &blue), 0);
    EXPECT_NE(d.content().find("1 0 0 0 k"), std::string::npos);
    EXPECT_EQ(d->fonts().fontServiceCalls, serif);
    // Colours left alone: nothing written.
    const std::string before = d.content();
    // Style bit 0x80 leaves the colours alone, so the grey in this request must be ignored and the
    // content stay the same byte for byte.
    PL_FontTD keep = fontRequest(u"DejaVu Serif", 0x80, 400, 10, { kPdfColorGray, 0.5f, 0, 0, 0 });
    ASSERT_EQ(pl_SetFont(d.doc, &keep), 0);
    EXPECT_EQ(d.content(), before);
    EXPECT_QPDF_ACCEPTS(d.close(), "font-repeated");
}

TEST(PdfFontRequest, NothingHappensWithoutAPage)
{
    // Without an open page the calls succeed and do nothing: the width keeps its start value, no
    // record is made and the font service is not asked.
    PdfPageDoc d;
    PL_FontTD font = fontRequest(u"DejaVu Sans");
    EXPECT_EQ(pl_SetFont(d.doc, &font), 0);
    float width = -1;
    EXPECT_EQ(pl_GetCharWidth(d.doc, u'A', &width), 0);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(pl_SetWriteDirect(d.doc, PL_TxtWrtVerticalRL, false), 0);
    EXPECT_TRUE(d->fonts().fontEntries.empty());
    EXPECT_EQ(d->fonts().fontServiceCalls, 0u);
}

TEST(PdfFontRequest, TheCallersExtraFontsAreFoundFirst)
{
    // The manager is declared before the document and so is destroyed after it. The document is
    // only given its address.
    KwFontService_NS::FS_ExtraFontManager manager;
    const KwCommonNS::KwUri file(
        icu::UnicodeString::fromUTF8(PdfFontCatalog::installedFile("DejaVuSans-Bold.ttf").string()),
        KwCommonNS::KwUri::URISTR_FILEPATH);
    ASSERT_EQ(
        manager.appendFont(file, u"Run Time Face", KwFontService_NS::FS_FILETYPE_NONE, nullptr), 0);
    PdfFontDoc d;
    KwFontService_NS::FS_FontInfo* face = nullptr;
    // The name is unknown until the manager is attached. The later success also shows that this
    // failure is not remembered against the family.
    EXPECT_EQ(d->getFontInfo(u"Run Time Face", 700, false, face), 1001);
    pl_SetExtraFontManager(d.doc, &manager);
    ASSERT_EQ(d.setFont(u"Run Time Face", 0, 700), 0) << d.message();
    // The base font name comes from the font file, not from the family name under which the caller
    // added it.
    EXPECT_EQ(d.horizontalRecord().baseFont, "DejaVuSans-Bold");
    // The caller's manager is detached before closing, so the document must be able to finish with
    // what it already holds.
    pl_SetExtraFontManager(d.doc, nullptr);
    EXPECT_QPDF_ACCEPTS(d.close(), "font-extra");
}

TEST(PdfFontRequest, FinishFontsDropsTheRecords)
{
    PdfFontDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    // Finishing clears the records and their references together, as the two lists run in parallel
    // by index.
    EXPECT_EQ(pl_FinishFonts(d.doc), 0);
    EXPECT_TRUE(d->fonts().fontEntries.empty());
    EXPECT_TRUE(d->fonts().fontRefs.empty());
    // The selection names no record any more: no width, no failure.
    float width = -1;
    EXPECT_EQ(pl_GetCharWidth(d.doc, u'A', &width), 0);
    EXPECT_EQ(width, -1);
    // A new request makes a new record and resource.
    ASSERT_EQ(d.setFont(u"DejaVu Serif"), 0);
    ASSERT_EQ(d->fonts().fontEntries.size(), 1u);
    // Numbering starts again at 0 after the records were dropped.
    EXPECT_EQ(d->fonts().fontEntries[0].resourceNumber, 0);
    // Initialising the fonts while a record exists must still leave a document that closes into a
    // valid file.
    EXPECT_EQ(pl_InitFonts(d.doc), 0);
    EXPECT_QPDF_ACCEPTS(d.close(), "font-finish");
}

} // namespace
