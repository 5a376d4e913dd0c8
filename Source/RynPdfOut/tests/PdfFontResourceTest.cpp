// Font resources: matching a request against the page's and the document's
// resources, and the variants made of an existing record.

#include "PdfFontCatalog.h"
#include "PdfFontDoc.h"
#include "PdfFonts.h"

#include <gtest/gtest.h>

namespace {

// The fixed fields repeat what a plain request for DejaVu Sans registers, so text kind and code
// range are the only differences that matching can see.
PdfFontMatchRequest dejaVuRequest(int32_t textKind, uint8_t codeRange)
{
    PdfFontMatchRequest request;
    request.languageType = 1;
    request.codeKind = 1;
    request.family = u"DejaVu Sans";
    request.baseFont = "DejaVuSans";
    request.weight = 400;
    request.textKind = textKind;
    request.codeRange = codeRange;
    return request;
}

// The new page starts with an empty font list while the document keeps its records, which
// separates a match on the page from one in the document. A failed ASSERT returns from this helper
// only, and the calling test goes on.
void nextPage(PdfFontDoc& d)
{
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
}

TEST(PdfFontResource, MatchingCodesOfTrueTypeFonts)
{
    // Codes 1 and 2 mean that the record can be used as it is, found on the page or in the
    // document. With 6 and 10 the record found, resource 0, is only the source for a copy with
    // another text kind or code range, so a second record appears.
    struct Case {
        const char* name;
        bool newPage;
        int32_t textKind;
        uint8_t codeRange;
        int code;
        size_t records; // after registering
    } const cases[] = {
        // The document pass sees the page's resources again, and its codes
        // replace those of the page pass (5 and 9 become 6 and 10).
        { "same request, same page", false, 0, 0, 1, 1 },
        { "same request, next page", true, 0, 0, 2, 1 },
        { "another text kind, same page", false, 1, 0, 6, 2 },
        { "another text kind, next page", true, 1, 0, 6, 2 },
        { "another code range, same page", false, 0, 1, 10, 2 },
        { "another code range, next page", true, 0, 1, 10, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfFontDoc d;
        ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
        if (c.newPage)
            nextPage(d);
        PdfFontSelection selection;
        const PdfFontMatchRequest request = dejaVuRequest(c.textKind, c.codeRange);
        int code = -1;
        int32_t resource = -1;
        ASSERT_EQ(d->matchFontResource(selection, request, code, resource), 0);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(resource, 0);
        // For a usable record, matching already fills the selection and puts the resource on the
        // page. After a page change the new page therefore lists resource 0 before anything is
        // registered.
        if (c.code <= 2) {
            EXPECT_EQ(selection.horizontalSlot, 0);
            EXPECT_EQ(d->currentContext()->resources.fonts, std::vector<int32_t> { 0 });
        }
        // Registering starts from a fresh selection and goes through matching itself, so it must
        // reach the same result without relying on the call above.
        PdfFontSelection again;
        ASSERT_EQ(d->registerFontResource(again, request), 0);
        ASSERT_EQ(d->fonts().fontEntries.size(), c.records);
        ASSERT_EQ(d->fonts().fontRefs.size(), c.records);
        if (c.records == 2) {
            const FontEntry& copy = d->fonts().fontEntries[1];
            const FontEntry& from = d->fonts().fontEntries[0];
            EXPECT_EQ(copy.resourceNumber, 1);
            EXPECT_EQ(copy.baseFont, from.baseFont);
            EXPECT_EQ(copy.subtype, "TrueType");
            EXPECT_EQ(copy.encoding.name, "WinAnsiEncoding");
            EXPECT_EQ(copy.textKind, c.textKind);
            EXPECT_EQ(copy.codeRange, c.codeRange);
            EXPECT_EQ(copy.descriptor.flags, from.descriptor.flags);
            EXPECT_EQ(copy.key.family, from.key.family);
            // The copy is a font object of its own in the PDF and needs its own object number,
            // even though it shares the base font.
            EXPECT_NE(d->fonts().fontRefs[1].number, d->fonts().fontRefs[0].number);
            // A new page lists only the copy, number 1, because the source record is not used
            // there. On the same page the copy joins the source.
            const std::vector<int32_t> page
                = c.newPage ? std::vector<int32_t> { 1 } : std::vector<int32_t> { 0, 1 };
            EXPECT_EQ(d->currentContext()->resources.fonts, page);
            // The slot is the position in the page's list, not the record number: record 1 has
            // slot 0 on a new page and slot 1 beside its source.
            EXPECT_EQ(again.horizontalSlot, static_cast<int32_t>(page.size()) - 1);
        }
        EXPECT_QPDF_ACCEPTS(d.close(), "font-matching");
    }
}

// Type 1 records come from the symbol-font mode, where every font is the
// standard ZapfDingbats font described by Type 1 metrics.
TEST(PdfFontResource, MatchingCodesOfType1Records)
{
    // For Type 1 records another code range gives 3 on the same page and 4 on the next, while
    // another text kind gives 8 in both places. As before, only codes above 2 lead to a new
    // record.
    struct Case {
        const char* name;
        bool newPage;
        int32_t textKind;
        uint8_t codeRange;
        bool madeOutsideTheMode;
        int code;
        int32_t embedKind; // of the new record
    } const cases[] = {
        { "same request, same page", false, 0, 0, false, 1, 0 },
        { "same request, next page", true, 0, 0, false, 2, 0 },
        // A code 3 of the page pass is kept by the document pass.
        { "another code range, same page", false, 0, 1, false, 3, 1 },
        { "another code range, next page", true, 0, 1, false, 4, 1 },
        { "another text kind, same page", false, 1, 0, false, 8, 1 },
        { "glyph indexes, next page", true, 2, 0, false, 8, 2 },
        // The page pass stops at a record made outside the mode.
        { "made outside the mode, same page", false, 0, 0, true, 2, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfFontDoc d;
        d->flags |= kPdfFlagSymbolFont;
        ASSERT_EQ(d.setFont(u"Any Family"), 0);
        ASSERT_EQ(d->fonts().fontEntries.at(0).subtype, "Type1");
        // The flag is changed after the record was made, because inside the mode a request would
        // not produce a record marked as made outside it.
        d->fonts().fontEntries[0].symbolMode = !c.madeOutsideTheMode;
        // The mode's fonts are decided as not embeddable (kind 10); a record
        // of kind 1 shows how copies for glyph indexes become embedded.
        d->fonts().fontEntries[0].embedKind = 1;
        if (c.newPage)
            nextPage(d);
        PdfFontMatchRequest request;
        request.family = u"Any Family";
        request.baseFont = "ZapfDingbats";
        request.textKind = c.textKind;
        request.codeRange = c.codeRange;
        PdfFontSelection selection;
        int code = -1;
        int32_t resource = -1;
        ASSERT_EQ(d->matchFontResource(selection, request, code, resource), 0);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(resource, 0);
        // Codes 1 and 2 reuse the record, so there is no copy to look at.
        if (code <= 2)
            continue;
        ASSERT_EQ(d->registerFontResource(selection, request), 0);
        ASSERT_EQ(d->fonts().fontEntries.size(), 2u);
        const FontEntry& copy = d->fonts().fontEntries[1];
        EXPECT_EQ(copy.subtype, "Type1");
        EXPECT_EQ(copy.codeRange, c.codeRange);
        EXPECT_EQ(copy.textKind, c.textKind);
        // A copy keeps the source's embedding kind 1 unless the text consists of glyph indexes, in
        // which case it becomes 2.
        EXPECT_EQ(copy.embedKind, c.embedKind);
        EXPECT_EQ(d->fonts().fontServiceCalls, 0u);
    }
}

TEST(PdfFontResource, OneFontOnTwoPagesIsOneResource)
{
    PdfFontDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    nextPage(d);
    // The size is part of the selection, not of the font resource, so 12 instead of 10 points
    // makes no new record. The bold weight on the next line does, because it has another base
    // font.
    ASSERT_EQ(d.setFont(u"DejaVu Sans", 0, 400, 12), 0);
    ASSERT_EQ(d.setFont(u"DejaVu Sans", 0, 700, 12), 0);
    nextPage(d);
    ASSERT_EQ(d.setFont(u"DejaVu Sans", 0, 700), 0);
    ASSERT_EQ(d->fonts().fontEntries.size(), 2u);
    EXPECT_EQ(d->fonts().fontEntries[0].baseFont, "DejaVuSans");
    EXPECT_EQ(d->fonts().fontEntries[1].baseFont, "DejaVuSans-Bold");
    // The third page uses only the bold font and must not inherit the regular one from the pages
    // before.
    EXPECT_EQ(d->currentContext()->resources.fonts, std::vector<int32_t> { 1 });
    ASSERT_EQ(d->fonts().fontResourceNames.size(), 2u);
    EXPECT_EQ(d->fonts().fontResourceNames[1].first, "DejaVuSans-Bold");
    EXPECT_EQ(d->fonts().fontResourceNames[1].second, 0);
    EXPECT_QPDF_ACCEPTS(d.close(), "font-two-pages");
}

TEST(PdfFontResource, UnicodeAndGlyphIndexTextGiveTwoResources)
{
    PdfFontDoc d;
    PF_FontTD request;
    const PL_FontTD font = fontRequest(u"DejaVu Sans");
    request.assign(font, d->precision);
    // The three text kinds are applied in the order 0, 2, 1, and this order fixes the record
    // numbers checked below.
    ASSERT_EQ(d->applyFontRequest(request, 0, false, true), 0);
    ASSERT_EQ(d->applyFontRequest(request, 2, false, true), 0);
    ASSERT_EQ(d->applyFontRequest(request, 1, false, true), 0);
    ASSERT_EQ(d->fonts().fontEntries.size(), 3u);
    // Glyph-index text takes the Identity code kind: a record of its own.
    EXPECT_EQ(d->fonts().fontEntries[1].encoding.name, "Identity-H");
    EXPECT_EQ(d->fonts().fontEntries[1].textKind, 2);
    // Mapped Unicode text shares the encoding: a copy of the first.
    EXPECT_EQ(d->fonts().fontEntries[2].encoding.name, "WinAnsiEncoding");
    EXPECT_EQ(d->fonts().fontEntries[2].textKind, 1);
    for (const FontEntry& r : d->fonts().fontEntries)
        EXPECT_EQ(r.baseFont, "DejaVuSans");
    // Each again: found on the page.
    ASSERT_EQ(d->applyFontRequest(request, 2, false, true), 0);
    ASSERT_EQ(d->applyFontRequest(request, 0, false, true), 0);
    EXPECT_EQ(d->fonts().fontEntries.size(), 3u);
    // The last request was for text kind 0, so the selection must be back at the first record and
    // not at the latest one.
    EXPECT_EQ(d.font().selection.horizontalRecord, 0);
}

TEST(PdfFontResource, AppearanceTextNamesItsResourceByTheBaseFont)
{
    PdfFontDoc d;
    PF_FontTD request;
    const PL_FontTD font = fontRequest(u"DejaVu Serif");
    request.assign(font, d->precision);
    // The third argument marks the text as appearance text. The page then refers to the font by
    // its base font name instead of a resource number, and the name entry and the selection both
    // carry the flag 1, where ordinary page text has 0 in the name entry.
    ASSERT_EQ(d->applyFontRequest(request, 0, true, false), 0);
    ASSERT_EQ(d->fonts().fontEntries.size(), 1u);
    EXPECT_EQ(d->fonts().fontEntries[0].embedKind, 0); // no decision for appearance text
    EXPECT_EQ(d->fonts().fontResourceNames[0].second, 1);
    EXPECT_EQ(d->currentContext()->resources.fontNames, std::vector<std::string> { "DejaVuSerif" });
    EXPECT_EQ(d.font().selection.nameFlag, 1);
}

} // namespace
