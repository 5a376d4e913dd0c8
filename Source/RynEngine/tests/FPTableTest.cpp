// Checks over the whole property-definition table.

#include <RynEngine/Properties/FPName.h>
#include <RynEngine/Properties/RySide.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

using namespace RynEngine;

namespace {

std::string rowText(int32_t i)
{
    const FPTableRow& r = FPName::fromRowIndex(i).getRow();
    return "row " + std::to_string(i) + " " + KwName::fromRaw(r.name).toUTF8() + " kind "
        + std::to_string(r.kind);
}

bool kindIs(int32_t kind, std::initializer_list<int32_t> kinds)
{
    for (int32_t k : kinds) {
        if (k == kind)
            return true;
    }
    return false;
}

bool isBorderPartsFamily(KwName name)
{
    KwName family = RySide::removeSideFromName(name);
    return name == KN_border_parts || name == KN_border_parts_alt || family == KN_border_parts
        || family == KN_border_parts_alt;
}

TEST(FPTableTest, EveryNameAndKindPairIsUnique)
{
    std::set<std::pair<int32_t, int32_t>> seen;
    for (int32_t i = 1; i < FPName::getRowCount(); ++i) {
        const FPTableRow& r = FPName::fromRowIndex(i).getRow();
        EXPECT_NE(r.name, 0) << rowText(i);
        EXPECT_TRUE(seen.insert({r.name, r.kind}).second) << rowText(i);
    }
}

TEST(FPTableTest, NamesFindTheirRowOfTheFormattingObjectKindsInOrder)
{
    // Kinds 1, 0 and 7, in that order, answer a look-up by name alone.
    std::map<int32_t, std::pair<int32_t, int32_t>> best; // name -> (rank, row)
    for (int32_t i = 1; i < FPName::getRowCount(); ++i) {
        const FPTableRow& r = FPName::fromRowIndex(i).getRow();
        const int32_t rank = r.kind == 1 ? 0 : r.kind == 0 ? 1 : r.kind == 7 ? 2 : -1;
        if (rank < 0)
            continue;
        auto it = best.find(r.name);
        if (it == best.end() || rank < it->second.first)
            best[r.name] = {rank, i};
    }
    for (const auto& [name, found] : best) {
        EXPECT_EQ(FPName(static_cast<KwNameEnum>(name)).getRowIndex(), found.second)
            << rowText(found.second);
        EXPECT_EQ(FPName(KwName::fromRaw(name)).getRowIndex(), found.second)
            << rowText(found.second);
    }
}

TEST(FPTableTest, RowZeroIsUndefinedWithEveryPredicateFalse)
{
    FPName n;
    EXPECT_EQ(n.getRowIndex(), 0);
    EXPECT_TRUE(n.isUndefined());
    EXPECT_TRUE(n.getInitialValue().isNull());
    EXPECT_TRUE(n.getLocalName().isEmpty());
    EXPECT_TRUE(n.getPrefix().isEmpty());
    EXPECT_TRUE(n.getGroup().isEmpty());
    EXPECT_TRUE(n.getTraitMapping().isEmpty());
    EXPECT_TRUE(n.getShorthandName().isEmpty());
    EXPECT_FALSE(n.takesEnumToken(KwName(KN_auto)));
    const bool predicates[] = {
        n.isFOProperty(), n.isCssProperty(), n.isCssStdProperty(), n.isCssExtProperty(), n.isTrait(),
        n.isProperty(), n.isStdProperty(), n.takesListSyntax(), n.takesCsvSyntax(),
        n.takesComplexSyntax(), n.takesInteger(), n.takesNumber(), n.takesLength(),
        n.takesLengthRange(), n.takesLengthConditional(), n.takesLengthBpIpDirection(),
        n.takesSpace(), n.takesKeep(), n.takesAngle(), n.takesTime(), n.takesFrequency(),
        n.takesColor(), n.takesCharacter(), n.takesString(), n.takesStringOrCharacter(),
        n.takesName(), n.takesIdIdref(), n.takesLangScript(), n.takesUriSpecification(),
        n.takesStringNameEtc(), n.takesDpi(), n.isNonNegative(), n.isInheritable(),
        n.takesPercentage(), n.isShorthand(), n.isExtProperty(), n.isNonPropertyBasedTrait(),
        n.takesNumeric(), n.takesCompoundValue(),
    };
    for (size_t i = 0; i < sizeof(predicates) / sizeof(predicates[0]); ++i)
        EXPECT_FALSE(predicates[i]) << "predicate " << i;
}

TEST(FPTableTest, KindPredicatesAgreeWithTheKindTable)
{
    for (int32_t i = 1; i < FPName::getRowCount(); ++i) {
        FPName n = FPName::fromRowIndex(i);
        const int32_t k = n.getKind();
        EXPECT_EQ(n.isFOProperty(), kindIs(k, {0, 1, 3, 4, 6, 7})) << rowText(i);
        EXPECT_EQ(n.isCssProperty(), kindIs(k, {0, 2, 3, 5, 6, 7})) << rowText(i);
        EXPECT_EQ(n.isCssStdProperty(), kindIs(k, {0, 2, 6})) << rowText(i);
        EXPECT_EQ(n.isCssExtProperty(), kindIs(k, {3, 5, 7})) << rowText(i);
        EXPECT_EQ(n.getRow().flags & 0xE0000001u, 0u) << rowText(i);
        // The extension flag: kinds 3, 4 and 6, the border-parts families and
        // background-size among the CSS rows, and one trait.
        const bool ext = kindIs(k, {3, 4, 6})
            || (k == 2 && (isBorderPartsFamily(n.getLocalName()) || n.getLocalName() == KN_background_size))
            || (k == 9 && n.getLocalName() == KN_kwr_document_information);
        EXPECT_EQ(n.isExtProperty(), ext) << rowText(i);
        EXPECT_EQ(n.isNonPropertyBasedTrait(), k == 9 && !ext) << rowText(i);
        EXPECT_EQ(n.getPrefix().isEmpty(), k <= 2) << rowText(i);
    }
}

// The counts of the table. All rows that the vocabulary names are built;
// the extension rows it leaves unnamed are not invented, so the table has
// 107 rows of kind 3 fewer than the 737 rows (263 of kind 3) of the full
// vocabulary. Four rows of our own follow: three of page sequences and the
// repeat of a broken cell's content.
TEST(FPTableTest, Counts)
{
    std::map<int32_t, int32_t> kinds;
    int32_t shorthands = 0;
    int32_t traitsFlagged = 0;
    int32_t extCss = 0;
    for (int32_t i = 1; i < FPName::getRowCount(); ++i) {
        FPName n = FPName::fromRowIndex(i);
        ++kinds[n.getKind()];
        shorthands += n.isShorthand();
        traitsFlagged += n.isNonPropertyBasedTrait();
        extCss += n.getKind() == 2 && n.isExtProperty();
    }
    // Six extension rows of line building follow the first table, then five
    // of line numbering, page breaking and document information, then nine
    // of text, hyphenation, underline, line alignment and the side of
    // string-aligned cell text, then two of fo:character's glyph selection,
    // then two of tables, then six of floats (offsets, distances and
    // clearances), then four of the document-level extension elements,
    // then four of junction spacing (the letter-spacing side and three lists
    // of punctuation), then four of an area's own revision bar, then four
    // of line numbers (alignment, width, display alignment, background),
    // then seven of the continued-line mark's font, colours and offset and
    // five of emphasis marks (the characters skipped, the marks' font),
    // then eleven of ruby readings and twenty-four of forms and form fields,
    // then four of footnotes and side notes, then the barcode rendering
    // trait of graphic areas.
    EXPECT_EQ(FPName::getRowCount(), 737 - 107 + 4 + 6 + 5 + 9 + 2 + 2 + 6 + 4 + 4 + 4 + 4 + 12 + 11 + 24 + 4 + 1);
    EXPECT_EQ(kinds[3], 263 - 107 + 6 + 5 + 9 + 6 + 4 + 4 + 4 + 4 + 12 + 11 + 24);
    EXPECT_EQ(kinds[5], 0);
    EXPECT_EQ(kinds[7], 2);
    EXPECT_EQ(kinds[8], 1);
    EXPECT_EQ(kinds[9], 64);
    EXPECT_EQ(traitsFlagged, 63);
    EXPECT_EQ(extCss, 11);
    EXPECT_EQ(shorthands, 44);
}

TEST(FPTableTest, InitialValuesAreAcceptedByTheirRow)
{
    for (int32_t i = 1; i < FPName::getRowCount(); ++i) {
        FPName n = FPName::fromRowIndex(i);
        KwValue v = n.getInitialValue();
        if (*n.getRow().initial == 0) {
            EXPECT_TRUE(v.isNull()) << rowText(i);
            continue;
        }
        EXPECT_FALSE(v.isNull()) << rowText(i);
        if (v.isName()) {
            EXPECT_TRUE(n.takesEnumToken(v.getNameValue())) << rowText(i) << " " << n.getRow().initial;
        }
        KwValue checked = v;
        EXPECT_TRUE(n.checkPropertyValue(checked)) << rowText(i) << " " << n.getRow().initial;
    }
}

// Other code picks these rows by number: the colour rows of the text
// decoration extension.
TEST(FPTableTest, RowsKnownByNumber)
{
    EXPECT_EQ(FPName::fromRowIndex(132).getLocalName(), KN_text_line_color);
    EXPECT_EQ(FPName::fromRowIndex(133).getLocalName(), KN_text_decoration_color);
    EXPECT_EQ(FPName::fromRowIndex(FPName::getRowCount() - 1).getLocalName(), KN_float);
    EXPECT_EQ(FPName::fromRowIndex(FPName::getRowCount() - 1).getKind(), 1);
}

TEST(FPTableTest, GroupsAndTraitMappingsAreNames)
{
    FPName position{KwName(KN_absolute_position)};
    EXPECT_EQ(position.getGroupId(), 31);
    EXPECT_EQ(position.getGroup().toUTF8(), "Common Absolute Position Properties");
    EXPECT_EQ(FPName(KwName(KN_space_end)).getGroupId(), 38);
    EXPECT_EQ(FPName(KwName(KN_font_family)).getTraitMapping().toUTF8(), "Font selection");
    EXPECT_EQ(FPName(KwName(KN_margin_top)).getTraitMapping().toUTF8(), "Disappears");
    EXPECT_TRUE(FPName(KwName(KN_underline_score)).getTraitMapping().isEmpty());
}

} // namespace
