// Fonts at document close: embedding decisions over patched copies of
// DejaVu Sans, the subset tag derived from the subset's content, the
// font dictionaries byte for byte, the grouping of resources of one font,
// and what pdffonts and pdftotext read back; every file written passes
// qpdf --check.

#include "PdfConformance.h"
#include "PdfFontCatalog.h"
#include "PdfFontDoc.h"
#include "PdfFonts.h"
#include "PdfTestDoc.h"

#include <RynPdfOut/PdfOptions.h>

#include <KwFontService/FS_FontInfo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <sstream>

namespace {

using icu::UnicodeString;

// Embedding options: mode, listed families, error option, symbol option.
PL_ERROR putEmbedding(C_Pdf* doc, int32_t mode, std::vector<std::u16string> families = {},
    uint8_t errorOption = 1, uint8_t symbolOption = 0)
{
    // One fixed row of 260 units per family, the layout the option structure expects; the rows end
    // with this function.
    std::vector<std::array<char16_t, 260>> names(families.size());
    for (size_t i = 0; i < families.size(); ++i) {
        // Zeroing first and copying at most 259 units keeps a terminator in the row, even for a
        // longer name, which is cut.
        names[i].fill(u'\0');
        families[i].copy(names[i].data(), 259);
    }
    PL_EmbedOptionTD options {};
    options.mode = mode;
    options.count = static_cast<int32_t>(names.size());
    // A vector of arrays is contiguous, so its data can be passed as a pointer to rows of 260
    // units. With no families the pointer is null and the count 0.
    options.names = names.empty() ? nullptr : reinterpret_cast<char16_t (*)[260]>(names.data());
    options.errorOption = errorOption;
    options.glyphIndexOption = 1;
    options.symbolEmbedOption = symbolOption;
    return pl_PutEmbOpt(doc, &options);
}

// Counts the cached decisions of a family over the caches of the document, whatever weight they
// are for. A family decided at weights 400 and 700 therefore counts as 2.
size_t decisionsFor(C_Pdf* doc, const UnicodeString& family)
{
    size_t n = 0;
    for (const FontEmbedDecisions& cache : doc->fonts().embedDecisions) {
        for (const auto& [key, decision] : cache.entries)
            n += key.family == family ? 1 : 0;
    }
    return n;
}

// One row of the embedding table: what a family's bits permit and what a request for it makes
// under three option settings. The 0 of a failing row is not compared with a record, since the
// tests look at the kind after a successful request.
struct DecisionCase {
    const char16_t* family;
    uint32_t permission;
    // Kind of the record a font request makes (0: the request fails) and
    // the error, in embed-all mode, with the family listed, and unlisted.
    int32_t embedAllKind;
    PL_ERROR embedAllError;
    int32_t listedKind;
    PL_ERROR listedError;
    // No error stands beside this one: the unlisted run expects the request to succeed for each
    // row, also for those refused in the other two runs.
    int32_t unlistedKind;
};

// The tests append the family name to these texts. The unsupported case has two wordings: (2) is
// expected in embed-all mode and (1) for a listed family.
const char* const kRestricted = "Font embedding fails because of license restriction.\n"
                                "Font name is : ";
const char* const kUnsupported2 = "Unsupported Font Embedding Error (2)\nFont name is : ";
const char* const kUnsupported1 = "Unsupported Font Embedding Error (1)\nFont name is : ";

// PDF/A and PDF/X embed every font: one that cannot be embedded fails the
// level's check with the reason (licence or unsupported), unless the pass
// bit lets it through; an embedded PDF/A font carries its rights as XMP.
TEST(PdfFontObjects, ConformanceLevelsEmbedEveryFont)
{
    // Each row sets either pdfx or pdfa and leaves the other 0. A code of 0 means the request
    // succeeds; otherwise message is the first line of the error text, and the font name line is
    // added in the loop.
    const struct {
        const char* what;
        int32_t pdfx, pdfa, pass;
        const char16_t* family;
        PL_ERROR code;
        const char* message;
    } cases[] = {
        {"A, licence", 0, 2, 0, u"DejaVu Fs02", 3413, "PDF/A fails because of unembeded font(license restriction).\n"},
        {"A, bitmaps only", 0, 2, 0, u"DejaVu F200", 3414, "PDF/A fails because of unembeded font(unsupport).\n"},
        {"X, licence", 4, 0, 0, u"DejaVu Fs02", 3017, "PDF/X fails because of unembeded font(license restriction).\n"},
        {"X, bitmaps only", 4, 0, 0, u"DejaVu F200", 3018, "PDF/X fails because of unembeded font(unsupport).\n"},
        {"A, licence, pass bit", 0, 2, 2, u"DejaVu Fs02", 0, nullptr},
        {"A, embeddable", 0, 2, 0, u"DejaVu Fs00", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PdfFontDoc d;
        d->conformance().pdfxMode = c.pdfx;
        d->conformance().pdfaMode = c.pdfa;
        // Both levels get the same pass value, so a row need not say which of the two it is for.
        d->options.pdfaAction = c.pass;
        d->options.pdfxAction = c.pass;
        unsigned intent = 0;
        ASSERT_EQ(pl_LoadStdOutputIntent(d.doc, PL_OutIntentStdE {0}, intent, nullptr), 0);
        // The handle filled by the load call is what is set here, and a nonzero pdfa picks the
        // PDF/A kind of intent.
        ASSERT_EQ(pl_SetOutputIntent(d.doc, intent, c.pdfa ? PL_OutputIntent_PDFA : PL_OutputIntent_PDFX), 0);
        PL_FontTD font = fontRequest(c.family, 0, 400, 10, PL_ColorTD {kPdfColorGray, 0, 0, 0, 0});
        EXPECT_EQ(pl_SetFont(d.doc, &font), c.code);
        if (c.code) {
            EXPECT_EQ(d.message(), std::string(c.message) + "Font name is : " + utf8(UnicodeString(c.family)));
            continue;
        }
        // With the pass bit only the result code is checked. The kind and metadata checks below
        // are reached by the embeddable row alone.
        if (c.pass)
            continue;
        // No embedding option was put. The unlisted run of the next test gets kind 1 for this same
        // family, so the 2 here comes from the PDF/A level.
        EXPECT_EQ(d.horizontalRecord().embedKind, 2);
        pl_TextTo(d.doc, 10, 10);
        ASSERT_EQ(pl_ShowTextU(d.doc, u"Rights"), 0);
        ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        const std::string pdf = d.close();
        EXPECT_NE(pdf.find("<xmpRights:Marked>true</xmpRights:Marked>"), std::string::npos);
        EXPECT_NE(pdf.find("/Metadata "), std::string::npos);
        EXPECT_QPDF_ACCEPTS(pdf, "pdfa-font-metadata");
    }
}

// Runs each family through four blocks: its permission, then a request with embed-all, with the
// family listed, and with no option put. Each block has its own document, so options and cached
// decisions of one cannot change the result of another.
TEST(PdfFontObjects, EmbeddingDecisionsFollowTheFontsBitsAndTheOptions)
{
    // The second row, for example, reads: permission 2, the request fails with 3322 both in
    // embed-all mode and when listed, and when unlisted it succeeds with a record of kind 3.
    const DecisionCase cases[] = {
        { u"DejaVu Fs00", 1, 2, 0, 2, 0, 1 },
        { u"DejaVu Fs02", 2, 0, 3322, 0, 3322, 3 },
        { u"DejaVu Fs04", 1, 2, 0, 2, 0, 1 },
        { u"DejaVu Fs08", 1, 2, 0, 2, 0, 1 },
        { u"DejaVu F200", 4, 0, 3323, 0, 3323, 11 },
        // The Thai code page is embedded also when not listed.
        { u"DejaVu Thai", 1, 2, 0, 2, 0, 2 },
        // A symbolic font is used as a composite font; since it may be
        // embedded, its program goes with it (without it no viewer could
        // show the composite font).
        { u"DejaVu Symb", 1 | 0x20, 2, 0, 2, 0, 2 },
    };
    for (const DecisionCase& c : cases) {
        const UnicodeString family(c.family);
        SCOPED_TRACE(utf8(family));
        const std::string name = utf8(family);
        {
            PdfFontDoc d;
            uint32_t permission = 0;
            ASSERT_EQ(d->getEmbeddingPermission(family, 400, 0, permission), 0);
            EXPECT_EQ(permission, c.permission);
        }
        {
            SCOPED_TRACE("embed all");
            PdfFontDoc d;
            ASSERT_EQ(putEmbedding(d.doc, 1), 0);
            ASSERT_EQ(pl_InitFonts(d.doc), 0);
            EXPECT_EQ(d.setFont(c.family), c.embedAllError);
            if (c.embedAllError) {
                // The table has two error codes, so whatever is not 3322 here is 3323 and takes
                // the unsupported text.
                EXPECT_EQ(d.message(), std::string(c.embedAllError == 3322 ? kRestricted : kUnsupported2) + name);
                // Nothing is cached: the next request decides again.
                EXPECT_EQ(decisionsFor(d.doc, family), 0u);
                // The other style makes this a different request, and it must fail with the same
                // code although the first failure left no entry behind.
                EXPECT_EQ(d.setFont(c.family, 0x80), c.embedAllError);
            } else {
                EXPECT_EQ(d.horizontalRecord().embedKind, c.embedAllKind);
            }
            EXPECT_QPDF_ACCEPTS(d.close(), "embed-all");
        }
        {
            SCOPED_TRACE("listed");
            PdfFontDoc d;
            // The list is put before pl_InitFonts because the pre-pass works from it: right after
            // that call the decisions are there, although no font has been requested yet.
            ASSERT_EQ(putEmbedding(d.doc, 0, { c.family }), 0);
            ASSERT_EQ(pl_InitFonts(d.doc), 0);
            // The pre-pass decides both faces of the family.
            EXPECT_EQ(decisionsFor(d.doc, family), 2u);
            // The two requests differ in size, 10 and 11, so the second is not a plain repeat of
            // the first. A refused family must give the same code both times.
            for (int use = 0; use < 2; ++use) {
                PL_FontTD font = fontRequest(c.family, 0, 400, 10 + static_cast<float>(use));
                EXPECT_EQ(pl_SetFont(d.doc, &font), c.listedError);
            }
            if (c.listedError)
                EXPECT_EQ(d.message(), std::string(c.listedError == 3322 ? kRestricted : kUnsupported1) + name);
            else
                EXPECT_EQ(d.horizontalRecord().embedKind, c.listedKind);
            // Still two entries: the requests added none. Unlike in embed-all mode, a refused
            // family keeps its entries here.
            EXPECT_EQ(decisionsFor(d.doc, family), 2u);
        }
        {
            SCOPED_TRACE("unlisted");
            PdfFontDoc d;
            ASSERT_EQ(pl_InitFonts(d.doc), 0);
            ASSERT_EQ(d.setFont(c.family), 0) << d.message();
            EXPECT_EQ(d.horizontalRecord().embedKind, c.unlistedKind);
            // Shown text makes the font's objects: Type0 for the embedded and
            // the symbolic kinds, a simple font otherwise.
            ASSERT_EQ(pl_TextTo(d.doc, 10, 700), 0);
            ASSERT_EQ(pl_ShowTextU(d.doc, u"Ab"), 0);
            ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
            const std::string file = d.close();
            // Kinds 2 and 6 are the composite ones. The Thai row, kind 2, must show a Type0 font
            // in the file, and the row with kind 3 must show none. Kind 6 does not occur in this
            // column; the next test makes it through a request code.
            const bool composite = c.unlistedKind == 2 || c.unlistedKind == 6;
            EXPECT_EQ(file.find("/Subtype /Type0") != std::string::npos, composite);
            EXPECT_QPDF_ACCEPTS(file, "embed-unlisted");
        }
    }
}

// Looks straight at the cached decisions: first what the pre-pass leaves for a listed family that
// can be embedded, one that cannot and one that does not exist, then how a series of request codes
// changes those entries.
TEST(PdfFontObjects, PrePassEntriesAndRequestCodes)
{
    PdfFontDoc d;
    // The last argument sets errorOption to 0, where the tests above leave it at 1.
    ASSERT_EQ(putEmbedding(d.doc, 0, { u"DejaVu Fs00", u"DejaVu F200", u"No Such Family" }, 0), 0);
    ASSERT_EQ(pl_InitFonts(d.doc), 0);
    // The entries are flattened to family, weight, kind, flags and inAdvance so that one
    // comparison covers them together with their number.
    std::vector<std::tuple<std::string, int32_t, int32_t, uint32_t, bool>> entries;
    for (const FontEmbedDecisions& cache : d->fonts().embedDecisions) {
        for (const auto& [key, decision] : cache.entries)
            entries.emplace_back(utf8(key.family), key.weight, decision.kind, decision.flags,
                decision.inAdvance);
    }
    using E = decltype(entries)::value_type;
    // The comparison depends on order: families as listed, weight 400 before 700. The family that
    // does not exist leaves no entry, and the one that cannot be embedded has kind 11, flags 4 and
    // inAdvance set.
    EXPECT_EQ(entries,
        (std::vector<E> { E { "DejaVu Fs00", 400, 2, 0, false }, E { "DejaVu Fs00", 700, 2, 0, false },
            E { "DejaVu F200", 400, 11, 4, true }, E { "DejaVu F200", 700, 11, 4, true } }));

    // Request codes adjust the cached decision of an embedded face and keep
    // what they made.
    const int32_t codes[] = { 2, 0, 3, 0, 1, 4, 0 };
    // Each result builds on the one before, so the order of the codes matters. Code 2 makes kind
    // 6, and the following 0 leaves it at 6. Code 3 makes 7, but the next 0 gives 1. Then 1 makes
    // 2, 4 makes 10, and the last 0 gives 1 again.
    const int32_t kinds[] = { 6, 6, 7, 1, 2, 10, 1 };
    for (size_t i = 0; i < std::size(codes); ++i) {
        // Starts at -1, which is no expected kind, so a call that left it unwritten would show.
        int32_t kind = -1;
        ASSERT_EQ(d->checkFontEmbedding(u"DejaVu Fs00", 400, 0, codes[i], kind), 0);
        EXPECT_EQ(kind, kinds[i]) << "request code " << codes[i];
    }
    // A face refused for another reason: codes 1 and 2 make it a composite
    // font without program, after which it stays one.
    int32_t kind = -1;
    // This face starts from its pre-pass entry, so code 0 reports the kind 11 found above. Code 3
    // at the end still gives 6, where it gave 7 for the embeddable face.
    ASSERT_EQ(d->checkFontEmbedding(u"DejaVu F200", 700, 0, 0, kind), 0);
    EXPECT_EQ(kind, 11);
    ASSERT_EQ(d->checkFontEmbedding(u"DejaVu F200", 700, 0, 2, kind), 0);
    EXPECT_EQ(kind, 6);
    ASSERT_EQ(d->checkFontEmbedding(u"DejaVu F200", 700, 0, 3, kind), 0);
    EXPECT_EQ(kind, 6);
    // With the symbol option an embeddable symbolic font is embedded.
    PdfFontDoc s;
    ASSERT_EQ(putEmbedding(s.doc, 0, {}, 1, 1), 0);
    ASSERT_EQ(s.setFont(u"DejaVu Symb"), 0);
    EXPECT_EQ(s.horizontalRecord().embedKind, 2);
}

// The tag comes from the subset's content: the same font keeping the same
// codes has the same tag in every document and run, and a change of name,
// kept codes or code range changes it.
TEST(PdfFontObjects, SubsetTagsComeFromTheSubsetsContent)
{
    FontEntry record;
    // A used code maps to its character and its width: code 3 stands for 'a' with width 500. The
    // record is not added to a document; makeSubsetTag takes it as an argument.
    record.usedCodes = { { 3, { u'a', 500 } }, { 70, { u'b', 600 } } };
    PdfFontDoc first;
    const std::string tag = first->makeSubsetTag(record, "DejaVuSans");
    // Six capital letters and the plus sign that joins the tag to the font name.
    ASSERT_EQ(tag.size(), 7u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_TRUE(tag[i] >= 'A' && tag[i] <= 'Z') << tag;
    EXPECT_EQ(tag[6], '+');
    // A second document must give the same tag, so nothing of the document itself, such as its
    // object numbers, may enter into it.
    PdfFontDoc second;
    EXPECT_EQ(second->makeSubsetTag(record, "DejaVuSans"), tag);
    // A different width is no different glyph.
    FontEntry widths = record;
    widths.usedCodes[3].second = 700;
    EXPECT_EQ(second->makeSubsetTag(widths, "DejaVuSans"), tag);

    FontEntry more = record;
    more.usedCodes[71] = { u'c', 500 };
    FontEntry otherCharacter = record;
    otherCharacter.usedCodes[3].first = u'z';
    FontEntry otherRange = record;
    otherRange.codeRange = 1;
    // The set drops equal strings, so a size of 5 proves that the first tag and the four variants
    // differ pairwise: another name, one more code, another character for code 3, and another code
    // range.
    std::set<std::string> tags { tag, second->makeSubsetTag(record, "DejaVuSerif"),
        second->makeSubsetTag(more, "DejaVuSans"), second->makeSubsetTag(otherCharacter, "DejaVuSans"),
        second->makeSubsetTag(otherRange, "DejaVuSans") };
    EXPECT_EQ(tags.size(), 5u);
}

// Checks three builders on small tables with results worked out by hand: the width list of simple
// fonts, the /W array of composite fonts, and the bit string of the CIDSet.
TEST(PdfFontObjects, WidthBuilders)
{
    // The list runs from the first to the last code, with 0 for gaps: codes 65 and 67 give 500, 0,
    // 700. Codes above 255 cannot have their own place. If 255 is free the first of them goes
    // there, so 254, 300 and 301 give the widths 1 and 3 up to code 255; if 255 is taken, 300 is
    // dropped. An empty table gives 0, 0 and no widths.
    struct SimpleCase {
        std::map<uint16_t, int32_t> table;
        int first, last;
        std::vector<int32_t> widths;
    } const simple[] = {
        { { { 65, 500 }, { 67, 700 } }, 65, 67, { 500, 0, 700 } },
        { { { 254, 1 }, { 255, 2 }, { 300, 3 } }, 254, 255, { 1, 2 } },
        { { { 254, 1 }, { 300, 3 }, { 301, 4 } }, 254, 255, { 1, 3 } },
        { {}, 0, 0, {} },
    };
    for (const SimpleCase& c : simple) {
        FontEntry record;
        C_Pdf::buildSimpleWidths(c.table, record);
        EXPECT_EQ(record.firstChar, c.first);
        EXPECT_EQ(record.lastChar, c.last);
        EXPECT_EQ(record.widths, c.widths);
    }
    // Consecutive codes of equal width become a range "first last width", others a list in
    // brackets. In the first row 600 holds for codes 2 to 4; the list keeps the first of them and
    // the range is 3 to 4. In the second the repeat comes at the start, so there is no list before
    // "1 2 500". In the third the widths are equal, but code 2 is missing between them, so no
    // range is made.
    struct WCase {
        std::map<uint16_t, int32_t> table;
        std::string written;
    } const w[] = {
        { { { 1, 500 }, { 2, 600 }, { 3, 600 }, { 4, 600 } }, "[ 1 [ 500 600 ]\n3 4 600\n]" },
        { { { 1, 500 }, { 2, 500 }, { 3, 600 } }, "[ 1 2 500\n3 [ 600 ]\n]" },
        { { { 1, 500 }, { 3, 500 } }, "[ 1 [ 500 ]\n3 [ 500 ]\n]" },
        // A list ends at the first repeated width, which starts the range.
        { { { 1, 500 }, { 2, 600 }, { 3, 700 }, { 4, 700 }, { 5, 700 }, { 7, 1 } },
            "[ 1 [ 500 600 700 ]\n4 5 700\n7 [ 1 ]\n]" },
    };
    for (const WCase& c : w) {
        PdfTestDoc d;
        std::vector<PdfCIDWidthEntry> entries;
        // Builder and writer are checked together: the first groups the table into entries, the
        // second turns them into the text that is compared.
        C_Pdf::buildWArray(c.table, entries);
        ASSERT_EQ(d->writeCIDWidths(entries), 0);
        EXPECT_EQ(d.text(), c.written);
    }
    FontEntry cids;
    // Bit 7 of the first byte stands for code 0, so code 0 gives 0x80. Code 9 is the second bit of
    // the second byte, 0x40. The string ends with the byte of the highest code, hence two bytes.
    cids.usedCodes = { { 0, { u'a', 1 } }, { 9, { u'b', 1 } } };
    std::string bits;
    PdfCidSetBits(cids, bits);
    EXPECT_EQ(bits, std::string("\x80\x40", 2));
}

// A document whose font records are made by hand and written at close.
struct HandMadeFonts : PdfFontDoc {
    HandMadeFonts()
    {
        // A fixed tag keeps the expected font names the same in each run. The 8 bytes are the
        // seven characters and their terminating zero.
        std::memcpy(doc->fonts().subsetTag, "ABCDEF+", 8);
        doc->page.content.resources.fonts.clear();
    }
    // A record of DejaVu Sans used with glyph codes: an Identity font of
    // kind 5 that the preparation turns into a Type0 font.
    FontEntry& add(const std::string& baseFont, std::map<uint16_t, int32_t> widths, int32_t kind = 5)
    {
        FontEntry record;
        record.type = "Font";
        record.subtype = "TrueType";
        record.baseFont = baseFont;
        // A leading '@' in the base font name asks for the vertical encoding. The name must not be
        // empty, since front() reads its first character.
        record.encoding.name = baseFont.front() == '@' ? "Identity-V" : "Identity-H";
        record.embedKind = kind;
        // The key is the same for each record, whatever base font name is passed, so records made
        // here with different names differ in the name and not in the key.
        record.key = { u"DejaVu Sans", 0, 400 };
        record.defaultWidth = 1000;
        record.descriptor.ascent = 928;
        record.descriptor.capHeight = 928;
        record.descriptor.descent = -236;
        // The byte-for-byte test expects /Flags 4 in the file, so this 32 also shows that the
        // value is replaced for a composite font.
        record.descriptor.flags = 32;
        const float box[4] = { -1021, -463, 1793, 1232 };
        std::copy(box, box + 4, record.descriptor.bbox);
        record.descriptor.fontName = baseFont;
        record.descriptor.avgWidth = 506;
        record.selected = true;
        // The record's face is open, as for every resource text was shown in.
        KwFontService_NS::FS_FontInfo* face = nullptr;
        EXPECT_EQ(doc->getFontInfo(record.key.family, record.key.weight, false, face), 0);
        // The character follows from the code, 'a' plus the code: 1 is 'b', 2 is 'c'. The expected
        // ToUnicode map and the merged glyph sets below rely on this.
        for (const auto& [code, width] : widths)
            record.usedCodes[code] = { static_cast<char16_t>(u'a' + code), width };
        // References, resource names and entries are parallel lists joined by their index, so a
        // record must be added to the three of them together. The object number is reserved here,
        // which lets a test read it before the document is closed.
        doc->fonts().fontRefs.push_back({ doc->newObjectNumber(), 0 });
        doc->fonts().fontResourceNames.emplace_back(baseFont, 0);
        doc->fonts().fontEntries.push_back(std::move(record));
        // Answers the stored record, not the local one that was moved from, so a test can still
        // change it before closing.
        return doc->fonts().fontEntries.back();
    }
    // Closes the document and answers its font objects: what it writes
    // after the page-tree root and before the catalog.
    std::string fontObjects()
    {
        // The search starts at what closing adds, so nothing written earlier can be taken for the
        // page-tree root.
        const size_t before = out.str().size();
        const std::string file = close();
        const size_t root = file.find("/Type /Pages\n", before);
        const size_t catalog = file.find(" 0 obj\n<<\n/Type /Catalog", root);
        EXPECT_NE(catalog, std::string::npos) << message();
        // The expectation above does not stop the function. Without this return the positions
        // below would be computed from npos.
        if (root == std::string::npos || catalog == std::string::npos)
            return {};
        // Seven is the length of "endobj\n", so the part begins right after the page-tree root
        // object.
        const size_t from = file.find("endobj\n", root) + 7;
        // The match for the catalog begins behind its object number, so this goes back to the
        // start of that line; otherwise the number would stay at the end of the answer.
        const size_t to = file.rfind('\n', catalog) + 1;
        return file.substr(from, to - from);
    }
};

// Compares the objects of one composite font with a text put together here. The expected text
// names objects by their distance from the font's own number, so it holds however many objects the
// document made before. It does fix the order of writing and the way the numbers are handed out,
// and a change to either must be carried over here.
TEST(PdfFontObjects, CompositeFontDictionariesByteForByte)
{
    HandMadeFonts d;
    FontEntry& record = d.add("DejaVuSans", { { 1, 500 }, { 2, 600 }, { 3, 600 }, { 4, 600 } });
    // Set through the reference to the stored record. Only the second /DW2 number comes from the
    // test; the 880 expected before it is not set here.
    record.cidFont.dw2[1] = -1000;
    // Read before closing. The helpers below count the other objects from this number.
    const int32_t font = d->fonts().fontRefs[0].number;
    std::string written = d.fontObjects();
    const std::string n = std::to_string(font);
    const auto ref = [&](int k) { return std::to_string(font + k) + " 0 R"; };
    const auto obj = [&](int k) { return std::to_string(font + k) + " 0 obj\n"; };
    // The subset program (object n + 4, its length n + 5) comes first; its
    // bytes are checked by the embedded-font tests, so here it stands as
    // "<program>".
    const size_t program = written.find(obj(5));
    const size_t programEnd = written.find("endstream\nendobj\n", program);
    // Position 0 means that the length object of the program opens the font objects, before the
    // program stream that refers to it.
    ASSERT_EQ(program, 0u) << written.substr(0, 200);
    ASSERT_NE(programEnd, std::string::npos);
    EXPECT_NE(written.find(obj(4) + "<< /Length1 "), std::string::npos);
    // 17 is the length of "endstream\nendobj\n", so the length object and the whole stream are
    // replaced by the placeholder.
    written.replace(program, programEnd + 17 - program, "<program>");
    // The CIDFont (n + 1) holds the descriptor (n + 3) with its program
    // and its CIDSet (n + 6, its length n + 7, codes 1 to 4: 0x78); the
    // ToUnicode map is n + 2 with its length n + 8.
    const std::string cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap \n"
                             "/CIDSystemInfo <</Registry (F0+0) /Ordering (F0) /Supplement 0>> def\n"
                             "/CMapName /F0+0 def\n/CMapType 2 def\n"
                             "1 begincodespacerange <0001> <0004>  endcodespacerange\n"
                             "1 beginbfrange\n<0001> <0004> <0062>\nendbfrange\n"
                             "endcmap CMapName currentdict /CMap defineresource pop end end\n";
    // Objects come before those that refer to them, and the Type0 font is last. The CIDSet byte
    // 0x78 has the bits 0x40, 0x20, 0x10 and 0x08 for codes 1 to 4. Code 1 is 'b', 0x62, and the
    // characters rise with the codes up to 4, so one bfrange covers them. The /W text is the first
    // case of the width test. The length of the map leaves out the line break before endstream.
    const std::string expected = "<program>" + obj(7) + "1\nendobj\n"
        + obj(6) + "<< /Length " + ref(7)
        + "\n>>\nstream\n\x78\nendstream\nendobj\n"
        + obj(3) + "<< /Type /FontDescriptor\n/Ascent 928\n"
        "/CapHeight 928\n/Descent -236\n/Flags 4\n/FontBBox [ -1021 -463 1793 1232 ]\n"
        "/FontName /ABCDEF+DejaVuSans\n/ItalicAngle 0\n/StemV 0\n/AvgWidth 506\n/FontFile2 " + ref(4)
        + "\n/CIDSet " + ref(6) + "\n>>\nendobj\n"
        + obj(1) + "<< /Type /Font\n/Subtype /CIDFontType2\n"
        "/BaseFont /ABCDEF+DejaVuSans\n/FontDescriptor " + ref(3) + "\n/DW 1000\n"
        "/W [ 1 [ 500 600 ]\n3 4 600\n]\n/DW2 [ 880 -1000 ]\n"
        "/CIDSystemInfo << /Ordering (Identity)\n/Registry (Adobe)\n/Supplement 0\n>>\n\n>>\nendobj\n"
        + obj(8) + std::to_string(cmap.size()) + "\nendobj\n" + obj(2) + "<< /Length " + ref(8)
        + "\n>>\nstream\n" + cmap + "\nendstream\nendobj\n"
        + n + " 0 obj\n<< /Type /Font\n/Name /F0\n/Subtype /Type0\n/BaseFont /ABCDEF+DejaVuSans\n"
        "/Encoding /Identity-H\n/DescendantFonts [ " + ref(1) + " ]\n/ToUnicode " + ref(2) + "\n>>\nendobj\n";
    EXPECT_EQ(written, expected);
    // The file holds the fonts once.
    const std::string file = d.close();
    EXPECT_EQ(occurrences(file, "/Subtype /Type0\n"), 1u);
    EXPECT_EQ(occurrences(file, "/W ["), 1u);
    EXPECT_EQ(file.find("ABCDEF+ABCDEF+"), std::string::npos);
    EXPECT_QPDF_ACCEPTS(file, "font-type0");
}

// Checks the simple font that comes from shown text. Its widths depend on the installed font file,
// so they are taken from the record; the keys, the code range and the links between the objects
// are fixed.
TEST(PdfFontObjects, SimpleFontDictionaryByteForByte)
{
    PdfFontDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    ASSERT_EQ(pl_TextTo(d.doc, 10, 700), 0);
    ASSERT_EQ(pl_ShowTextU(d.doc, u"AC\u00e9\u0100"), 0);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const FontEntry& record = d->fonts().fontEntries.at(0);
    const int32_t font = d->fonts().fontRefs[0].number;
    const size_t before = d.out.str().size();
    const std::string file = d.close();
    const std::string fonts = file.substr(before, file.find(" 0 obj\n<< /Type /Catalog") - before);
    const auto width = [&](uint16_t code) { return std::to_string(record.usedCodes.at(code).second); };
    std::string widths;
    // Each number is preceded by a space, and an unused code such as 66 gives 0, as in the width
    // builder.
    for (int code = 65; code <= 0xE9; ++code)
        widths += " " + (record.usedCodes.count(static_cast<uint16_t>(code)) ? width(static_cast<uint16_t>(code)) : "0");
    // /FirstChar to /LastChar with zeros between the used codes; the
    // descriptor is nonsymbolic under WinAnsiEncoding.
    EXPECT_NE(fonts.find(std::to_string(font) + " 0 obj\n<< /Type /Font\n/Name /F0\n/Subtype /TrueType\n"
                  "/BaseFont /DejaVuSans\n/FirstChar 65\n/LastChar 233\n/Widths [" ),
        std::string::npos)
        << fonts;
    const size_t descriptor = fonts.find("/Encoding /WinAnsiEncoding\n/FontDescriptor ");
    ASSERT_NE(descriptor, std::string::npos) << fonts;
    // 43 is the length of the text searched for above, so this cuts out the digits of the
    // descriptor's object number, up to the next space. The two checks below use it to show that
    // the reference ends the font dictionary and that an object of that number is a descriptor.
    const std::string number = fonts.substr(descriptor + 43, fonts.find(' ', descriptor + 43) - descriptor - 43);
    EXPECT_NE(fonts.find(number + " 0 R\n>>\nendobj\n", descriptor), std::string::npos) << fonts;
    EXPECT_NE(fonts.find(number + " 0 obj\n<< /Type /FontDescriptor\n"), std::string::npos) << fonts;
    // The width array may be broken over lines, so line breaks are turned into spaces before it is
    // compared as one run of numbers.
    std::string flat = fonts;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    EXPECT_NE(flat.find("/Widths [" + widths + " ]"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("/Flags 32\n"), std::string::npos) << fonts;
    EXPECT_QPDF_ACCEPTS(file, "font-simple");
}

// Embedded resources of one font pool their used codes, and those ending with equal sets share one
// CIDFont. Fonts without a program keep their own sets. The three blocks show a horizontal and
// vertical pair, a group of three, and a pair without a program.
TEST(PdfFontObjects, ResourcesOfOneFontShareTheirGlyphs)
{
    {
        SCOPED_TRACE("a horizontal and a vertical resource");
        HandMadeFonts d;
        d.add("DejaVuSans", { { 1, 500 }, { 2, 500 } });
        d.add("@DejaVuSans", { { 2, 500 }, { 3, 500 } });
        const std::string written = d.fontObjects();
        // The union of codes 1, 2 and 2, 3. Both records must hold it, each code with the
        // character that add() derives from it.
        const std::map<uint16_t, std::pair<char16_t, int32_t>> all
            = { { 1, { u'b', 500 } }, { 2, { u'c', 500 } }, { 3, { u'd', 500 } } };
        EXPECT_EQ(d->fonts().fontEntries[0].usedCodes, all);
        EXPECT_EQ(d->fonts().fontEntries[1].usedCodes, all);
        // Equal glyph sets: one CIDFont, shared.
        EXPECT_EQ(occurrences(written, "/Subtype /CIDFontType2"), 1u);
        EXPECT_EQ(occurrences(written, "/Encoding /Identity-V"), 1u);
        EXPECT_QPDF_ACCEPTS(d.close(), "font-vertical-pair");
    }
    {
        SCOPED_TRACE("three resources of one font");
        HandMadeFonts d;
        d.add("DejaVuSans", { { 1, 500 } });
        d.add("DejaVuSans", { { 2, 500 } });
        d.add("DejaVuSans", { { 3, 500 } });
        const std::string written = d.fontObjects();
        auto codes = [&](size_t i) {
            std::vector<uint16_t> keys;
            for (const auto& entry : d->fonts().fontEntries[i].usedCodes)
                keys.push_back(entry.first);
            return keys;
        };
        // The sets are those one gets by merging each later resource with the first in turn. After
        // the second, both hold 1 and 2; after the third, the first and third hold 1 to 3, and the
        // second is not visited again. That is why two CIDFonts are expected below, not one.
        EXPECT_EQ(codes(0), (std::vector<uint16_t> { 1, 2, 3 }));
        EXPECT_EQ(codes(1), (std::vector<uint16_t> { 1, 2 }));
        EXPECT_EQ(codes(2), (std::vector<uint16_t> { 1, 2, 3 }));
        // Three font objects; the first and third share their CIDFont.
        EXPECT_EQ(occurrences(written, "/Subtype /Type0"), 3u);
        EXPECT_EQ(occurrences(written, "/Subtype /CIDFontType2"), 2u);
        EXPECT_QPDF_ACCEPTS(d.close(), "font-group");
    }
    {
        SCOPED_TRACE("different glyph sets, fonts without program");
        HandMadeFonts d;
        // With kind 8 nothing is pooled: the sets stay 1 and 2, they differ, and so each font has
        // its own CIDFont.
        d.add("DejaVuSans", { { 1, 500 } }, 8);
        d.add("@DejaVuSans", { { 2, 500 } }, 8);
        const std::string written = d.fontObjects();
        EXPECT_EQ(d->fonts().fontEntries[0].usedCodes.size(), 1u);
        EXPECT_EQ(occurrences(written, "/Subtype /CIDFontType2"), 2u);
        // Without a program no subset tag.
        EXPECT_EQ(occurrences(written, "ABCDEF+"), 0u);
        EXPECT_QPDF_ACCEPTS(d.close(), "font-no-program");
    }
}

// A font used beyond a threshold in percent is embedded whole and loses its subset tag. A single
// resource needs to reach the threshold, while a group of resources has to exceed it, so the
// blocks use counts exactly on the limit.
TEST(PdfFontObjects, TheWholeFontRule)
{
    // Kept outside the block because the document that supplies the face ends with it.
    uint32_t count = 0;
    {
        PdfFontDoc d;
        KwFontService_NS::FS_FontInfo* face = nullptr;
        ASSERT_EQ(d->getFontInfo(u"DejaVu Sans", 400, false, face), 0);
        count = face->getEmbedableCharCount();
    }
    ASSERT_GT(count, 100u);
    // The smallest number of codes that is 10 percent of the font, in whole
    // percent (as 30 of 300).
    const uint32_t tenth = (count + 9) / 10;
    // Makes n consecutive codes of width 500 beginning at from. With a font of 305 characters,
    // tenth would be 31, which is 10 in whole percent, while 30 would come to 9.
    auto codes = [](uint32_t from, uint32_t n) {
        std::map<uint16_t, int32_t> table;
        for (uint32_t i = 0; i < n; ++i)
            table[static_cast<uint16_t>(from + i)] = 500;
        return table;
    };
    {
        SCOPED_TRACE("a single resource reaches the threshold");
        HandMadeFonts d;
        // The threshold is set before fontObjects(), because closing the document is what decides
        // about the whole font.
        d->options.embed.subsetThreshold = 10;
        d.add("DejaVuSans", codes(1, tenth));
        const std::string written = d.fontObjects();
        EXPECT_TRUE(d->fonts().fontEntries[0].wholeFont);
        EXPECT_EQ(occurrences(written, "ABCDEF+"), 0u);
        EXPECT_QPDF_ACCEPTS(d.close(), "font-whole");
    }
    {
        SCOPED_TRACE("a group must exceed it");
        HandMadeFonts d;
        d->options.embed.subsetThreshold = 10;
        // The two parts do not overlap and add up to exactly tenth. With 31 they are codes 1 to 15
        // and 16 to 31, so the group is on the limit and stays a subset with its tag.
        d.add("DejaVuSans", codes(1, tenth / 2));
        d.add("DejaVuSans", codes(1 + tenth / 2, tenth - tenth / 2));
        const std::string written = d.fontObjects();
        EXPECT_FALSE(d->fonts().fontEntries[0].wholeFont);
        EXPECT_FALSE(d->fonts().fontEntries[1].wholeFont);
        EXPECT_NE(written.find("/BaseFont /ABCDEF+DejaVuSans"), std::string::npos);
    }
    {
        SCOPED_TRACE("threshold 0: a single resource always, a group with a code");
        HandMadeFonts d;
        d->options.embed.subsetThreshold = 0;
        // No codes at all: 0 reaches a threshold of 0 but does not exceed it, so the single
        // resource becomes whole and the group does not.
        d.add("DejaVuSans", {});
        // The other base font name keeps these two apart from the first record, although the key
        // is the same; together they form the group.
        d.add("DejaVuSerif", {});
        d.add("DejaVuSerif", {});
        // The text is not needed here; the call closes the document, after which wholeFont can be
        // read.
        d.fontObjects();
        EXPECT_TRUE(d->fonts().fontEntries[0].wholeFont);
        EXPECT_FALSE(d->fonts().fontEntries[1].wholeFont);
    }
}

// With the symbol flag the requested family does not appear in the dictionary: the file gets a
// short Type1 entry for ZapfDingbats, without widths or descriptor, and the characters stand
// unchanged in the text operator.
TEST(PdfFontObjects, SymbolFontModeWritesThePlainDictionary)
{
    PdfFontDoc d;
    // The flag must be on before the font is set and the text is shown.
    d->flags |= kPdfFlagSymbolFont;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0) << d.message();
    ASSERT_EQ(pl_TextTo(d.doc, 10, 700), 0);
    ASSERT_EQ(pl_ShowTextU(d.doc, u"4n"), 0);
    // Writes out the pending text so that the operator is in the page content when it is read
    // below.
    ASSERT_EQ(d->flushPendingText(false), 0);
    EXPECT_NE(d.content().find("(4n) Tj"), std::string::npos) << d.content();
    const std::string file = d.close();
    EXPECT_NE(file.find("<< /Type /Font\n/Subtype /Type1\n/BaseFont /ZapfDingbats\n/Name /F0\n>>"),
        std::string::npos);
    EXPECT_QPDF_ACCEPTS(file, "font-symbol-text");
}

// Text of the text tests, in three fonts on three pages.
const char16_t* const kLines[] = {
    u"Grand caf\u00e9 au march\u00e9",
    u"\u00c7a d\u00e9j\u00e0 vu, na\u00efve Zo\u00eb",
    u"\u00dcber \u00e4u\u00dferst gro\u00dfe Stra\u00dfen",
};

// A requested family and weight, with the font name that pdffonts is expected to print for it.
struct PageFont {
    const char16_t* family;
    int32_t weight;
    const char* name;
};
const PageFont kPageFonts[] = {
    { u"DejaVu Sans", 400, "DejaVuSans" },
    { u"DejaVu Serif", 700, "DejaVuSerif-Bold" },
    { u"Liberation Mono", 400, "LiberationMono" },
};

// Writes the same three pages in three file layouts and lets outside programs judge them: qpdf the
// structure, pdffonts the list of fonts, pdftotext the text. A missing qpdf or pdffonts skips the
// test.
TEST(PdfFontObjects, OtherProgramsListTheFontsAndReadTheText)
{
    const struct {
        const char* name;
        bool compressed, objectStreams, ascii;
    } variants[] = {
        { "font-read-back", false, false, false },
        { "font-read-back-z", true, false, false },
        // Font dictionaries in object streams, their streams beside them.
        { "font-read-back-objstm", true, true, true },
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        // Version, object streams, filter and compression are set between pl_Initial and the
        // opening, so the test starts its own document. The destructor finishes it also when an
        // assertion or a skip leaves the test early, and its body runs while the output stream
        // still exists.
        struct Doc {
            C_Pdf* doc = nullptr;
            std::ostringstream out;
            ~Doc() { pl_Finish(&doc); }
        } d;
        pl_Initial(&d.doc, 2);
        if (v.objectStreams) {
            // Object streams exist from PDF 1.5 on, so the version is set before they are turned
            // on.
            ASSERT_EQ(pl_SetPdfVersion(d.doc, PL_PDF15), 0);
            pl_SetObjOpt(d.doc, true);
        }
        pl_PutASCIIFilter(d.doc, v.ascii);
        PL_CompressOption2TD compress {};
        compress.compressText = v.compressed;
        pl_PutCompressOpt2(d.doc, compress);
        ASSERT_EQ(pl_OpenPdf_Stream(d.doc, d.out, PL_CoordBottomUp, 595, 842), 0);
        for (int page = 0; page < 3; ++page) {
            ASSERT_EQ(pl_CreatePage(d.doc), 0);
            // Nine lines, 20 apart, bring y from 780 down to 600, where the Greek line of the
            // third page goes.
            float y = 780;
            for (const PageFont& font : kPageFonts) {
                PL_FontTD request = fontRequest(font.family, 0, font.weight, 12);
                ASSERT_EQ(pl_SetFont(d.doc, &request), 0);
                for (const char16_t* line : kLines) {
                    ASSERT_EQ(pl_TextTo(d.doc, 40, y), 0);
                    ASSERT_EQ(pl_ShowTextU(d.doc, line), 0);
                    y -= 20;
                }
            }
            // Greek needs the Identity variant of DejaVu Sans: a Type0 font
            // with a CIDSet stream.
            if (page == 2) {
                // This is the same request as for the first font of the page; it is the text that
                // calls for the other variant.
                PL_FontTD request = fontRequest(u"DejaVu Sans", 0, 400, 12);
                ASSERT_EQ(pl_SetFont(d.doc, &request), 0);
                ASSERT_EQ(pl_TextTo(d.doc, 40, y), 0);
                ASSERT_EQ(pl_ShowTextU(d.doc, u"\u03b1\u03b2\u03b3"), 0);
            }
            ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        }
        ASSERT_EQ(pl_ClosePdf(d.doc), 0);
        // The path of the checked file is used again below, so the three programs read the same
        // bytes.
        const QpdfCheckResult q = qpdfCheck(d.out.str(), v.name);
        if (!q.available)
            GTEST_SKIP() << "qpdf is not installed";
        ASSERT_EQ(q.exitCode, 0) << q.output;

        const ToolRun fonts = runTool("pdffonts", "'" + q.path + "'");
        if (!fonts.available)
            GTEST_SKIP() << "pdffonts is not installed";
        ASSERT_EQ(fonts.exitCode, 0) << fonts.output;
        std::istringstream lines(fonts.output);
        std::string line;
        std::vector<std::string> listed;
        for (int i = 0; std::getline(lines, line); ++i) {
            if (i < 2)
                continue; // header and rule
            std::istringstream words(line);
            std::string fontName, type, encoding, emb, sub, uni;
            words >> fontName >> type;
            // For a composite font pdffonts prints the type as two words, "CID TrueType". The
            // second word must be read as well, or the columns after it would shift by one.
            if (type == "CID") {
                // The Identity variant: a subset with its program and
                // ToUnicode map.
                words >> type >> encoding >> emb >> sub >> uni;
                // The six letters of the subset tag depend on the content and are skipped; the
                // plus sign and the name must follow.
                EXPECT_EQ(fontName.substr(6), "+DejaVuSans") << line;
                EXPECT_EQ(encoding, "Identity-H") << line;
                EXPECT_EQ(emb + sub + uni, "yesyesyes") << line;
                continue;
            }
            words >> encoding >> emb >> sub >> uni;
            EXPECT_EQ(type, "TrueType") << line;
            EXPECT_EQ(encoding, "WinAnsi") << line;
            EXPECT_EQ(emb, "no") << line;
            // Only simple fonts are collected. The comparison after the loop also checks their
            // number: three entries for three pages means that the pages share their fonts.
            listed.push_back(fontName);
        }
        EXPECT_EQ(listed, (std::vector<std::string> { "DejaVuSans", "DejaVuSerif-Bold", "LiberationMono" }));

        // The final dash sends the text to standard output, and UTF-8 matches the form in which
        // the expected lines are compared.
        const ToolRun text = runTool("pdftotext", "-enc UTF-8 '" + q.path + "' -");
        ASSERT_EQ(text.exitCode, 0) << text.output;
        // Three fonts on three pages make nine copies of each line. An accented letter that cannot
        // be read back in one of the fonts would lower the count.
        for (const char16_t* expected : kLines)
            EXPECT_EQ(occurrences(text.output, utf8(UnicodeString(expected))), 9u)
                << utf8(UnicodeString(expected)) << "\n" << text.output;
    }
}

} // namespace
