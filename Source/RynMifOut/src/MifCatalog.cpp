/*
 * Keeps tagged formats in sorted maps and writes them as catalog statements. The colour, paragraph
 * and ruling constructors fill in standard entries; later ones are made on demand, when a colour
 * or a border side is turned into a tag. getRulingTag goes through the colour catalog first, so
 * the colour of a border's ruling has its entry there too. The map owns the entries, and a pointer
 * or reference handed out lasts as long as its entry.
 */
#include "MifCatalog.h"

#include "MifNumbers.h"
#include "MifWriter.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <cmath>

namespace RynMifOut {

using namespace KwCommonNS;

MifCatalog::~MifCatalog() = default;

void MifCatalog::write(MifWriter& writer) const
{
    writer.beginStatement(statementName_, UnicodeString(), MN_Yes);
    writer.indent();
    for (const auto& [tag, entry] : entries_)
        entry->write(writer);
    writer.outdent();
    writer.endStatement(statementName_, UnicodeString());
}

bool MifCatalog::contains(MifNameId name) const { return contains(getMifNameText(name)); }

MifAttribute* MifCatalog::find(const UnicodeString& tag) const
{
    const auto it = entries_.find(tag);
    return it == entries_.end() ? nullptr : it->second.get();
}

MifCatalogColor::MifCatalogColor()
    : MifCatalog(MN_ColorCatalog)
{
    for (int32_t i = 0; i < kMifReservedColorCount; ++i) {
        const MifNameId name = getMifReservedColor(i);
        auto color = std::make_unique<MifAttributeColor>(getMifNameText(name));
        color->setReserved(name);
        entries_.emplace(getMifNameText(name), std::move(color));
    }
}

UnicodeString MifCatalogColor::colorTag(const KwColor& color)
{
    struct Named {
        KwNameEnum keyword;
        MifNameId tag;
    };
    static constexpr Named kNamed[] = {
        { KN_black, MN_Black },     { KN_blue, MN_Blue },   { KN_cyan, MN_Cyan },
        { KN_green, MN_Green },     { KN_magenta, MN_Magenta }, { KN_red, MN_Red },
        { KN_white, MN_White },     { KN_yellow, MN_Yellow },
    };
    // A colour name outside the eight in the table falls through to the text form, as does a
    // colour without a name. A text such as #336699 becomes C336699.
    const KwName name = color.getColorName();
    if (!name.isEmpty())
        for (const Named& n : kNamed)
            if (name == n.keyword)
                return getMifNameText(n.tag);
    UnicodeString text = color.toString(false);
    if (text.startsWith(u"#"))
        text.replace(0, 1, u'C');
    return text;
}

MifAttributeColor& MifCatalogColor::getColor(const KwColor& color)
{
    const UnicodeString tag = colorTag(color);
    auto it = entries_.find(tag);
    if (it == entries_.end()) {
        auto entry = std::make_unique<MifAttributeColor>(tag);
        entry->setFromColor(tag, color);
        it = entries_.emplace(tag, std::move(entry)).first;
    }
    // The cast holds because this class puts nothing but MifAttributeColor entries in its map,
    // here and in the constructor.
    return static_cast<MifAttributeColor&>(*it->second);
}

UnicodeString MifCatalogColor::getColorTag(const KwColor& color)
{
    return getColor(color).getName();
}

MifCatalogPgf::MifCatalogPgf()
    : MifCatalog(MN_PgfCatalog)
{
    addPgf(MN_Body);
}

MifAttributePgf& MifCatalogPgf::addPgf(const UnicodeString& tag)
{
    auto entry = std::make_unique<MifAttributePgf>(tag);
    MifAttributePgf& pgf = *entry;
    // Assigning destroys an earlier entry of the tag, so references to it from a previous addPgf
    // are dead. pgf stays valid, as moving the pointer does not move the object.
    entries_[tag] = std::move(entry);
    return pgf;
}

MifCatalogFont::MifCatalogFont()
    : MifCatalog(MN_FontCatalog)
{
}

MifCatalogRuling::MifCatalogRuling()
    : MifCatalog(MN_RulingCatalog)
{
    struct Standard {
        MifNameId tag;
        float penWidth;
        int32_t lines;
    };
    static constexpr Standard kStandard[] = {
        { MN_Very_Thin, 0.25f, 1 }, { MN_Thin, 0.5f, 1 }, { MN_Medium, 2, 1 },
        { MN_Thick, 3, 1 },         { MN_Double, 2, 2 },
    };
    // The standard rulings refer to Black, which MifCatalogColor adds in its own constructor, so
    // no colour catalog is needed here.
    for (const Standard& s : kStandard)
        addRuling(getMifNameText(s.tag), s.penWidth, 0, 0, getMifNameText(MN_Black), u"0", s.lines);
}

void MifCatalogRuling::addRuling(const UnicodeString& tag, float penWidth, float gap,
                                 int32_t separation, const UnicodeString& colorTag,
                                 const UnicodeString& pen, int32_t lines)
{
    if (entries_.count(tag))
        return;
    auto ruling = std::make_unique<MifAttributeRuling>(tag);
    ruling->setRuling(tag, penWidth, gap, separation, colorTag, pen, lines);
    entries_.emplace(tag, std::move(ruling));
}

UnicodeString MifCatalogRuling::getRulingTag(KwName style, const KwColor& color, float width,
                                             MifCatalogColor& colors)
{
    // The width test is written as a negation so that a NaN width is turned away too.
    if (style.isEmpty() || style == KN_none || color.isTransparent() || color.isInvalid()
        || !(width > 0))
        return UnicodeString();
    // Tenths of a point, truncated.
    const int32_t tenths = static_cast<int32_t>(std::min(width * 10, 2.0e9f));
    const float pen = std::max(static_cast<float>(tenths) / 10, 0.1f);
    // Widths under one point keep their tenths in the tag, wider ones lose them: 0.75 gives 7
    // tenths, pen 0.7 and the text 07; 1.5 gives pen 1.5 but the text 1, the same as 1.0. A width
    // of 0.04 gives 0 tenths, raised to pen 0.1 and the text 01.
    UnicodeString widthText;
    if (tenths < 10)
        widthText.append(u'0').append(formatInteger(std::max(tenths, 1)));
    else
        widthText = formatInteger(static_cast<int32_t>(pen));
    const UnicodeString colorTag = colors.getColorTag(color);
    UnicodeString tag(u"W");
    tag.append(widthText).append(colorTag);
    const bool isDouble = style == KN_double;
    addRuling(tag, pen, isDouble ? pen * 0.2f : 0, 0, colorTag, u"0", isDouble ? 2 : 1);
    return tag;
}

} // namespace RynMifOut
