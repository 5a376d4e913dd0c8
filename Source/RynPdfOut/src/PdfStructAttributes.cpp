// Standard structure attributes: layout, list and table attribute sets,
// each loaded once (equal sets share a handle) and written at close as an
// attribute object of the class map when an element uses it.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"
#include "PdfStructure.h"
#include "PdfTolerance.h"

#include <RynPdfOut/PdfInteractiveLib.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

// Turns layout, list and table attribute records into shared, numbered attribute sets and later
// writes the ones in use as PDF dictionaries. A loader copies its record into a PdfAttrClass,
// flattens the numbers that identify it into a float key and passes it to attrFindOrAdd, which
// answers with the handle of an equal set or appends the new one to the structure tree's list.
// Handles are list positions plus one, so entries must not be moved or removed. Beginning a
// structure element marks the sets it names as used; writeClassMapEntries sorts an index over the
// list and writes those.
constexpr PL_ERROR kAttrUntagged = 3102;
constexpr int32_t kAttrObjectKind = 1510;
// Bit of taggedAction that makes a loader outside tagged mode return PL_OK instead of raising
// 3102.
constexpr int32_t kAttrIgnore = 0x2;

// Attribute kinds, in the order the class map writes them.
enum AttrKind : int32_t { kAttrTable = 0, kAttrList = 1, kAttrBlock = 2, kAttrInline = 3, kAttrIllustration = 4 };

// In these tables the position is the number held by the record, so their order is part of the
// interface: a name inserted in the middle would change what the callers' numbers mean. Where
// attrWriteNamed is called with skipZero, entry 0 is the PDF default and stays unwritten.
constexpr const char* kAttrPlacements[] = {"Inline", "Block", "Before", "Start", "End"};
constexpr const char* kAttrWritingModes[] = {"LrTb", "RlTb", "TbRl"};
constexpr const char* kAttrBorderStyles[]
    = {"None", "Hidden", "Dotted", "Dashed", "Solid", "Double", "Groove", "Ridge", "Inset", "Outset"};
constexpr const char* kAttrTextAligns[] = {"Start", "Center", "End", "Justify"};
constexpr const char* kAttrBlockAligns[] = {"Before", "Middle", "After", "Justify"};
constexpr const char* kAttrInlineAligns[] = {"Start", "Center", "End"};
constexpr const char* kAttrDecorations[] = {"None", "Underline", "Overline", "LineThrough"};
constexpr const char* kAttrRubyAligns[] = {"Distribute", "Start", "Center", "End", "Justify"};
constexpr const char* kAttrRubyPositions[] = {"Before", "After", "Warichu", "Inline"};
constexpr const char* kAttrListNumberings[] = {"None", "Disc", "Circle", "Square", "Decimal", "UpperRoman",
    "LowerRoman", "UpperAlpha", "LowerAlpha"};
constexpr const char* kAttrScopes[] = {"Row", "Column", "Both"};

// The name of value in a table; null for a value outside it, which is
// then left out.
template <size_t N> const char* attrName(const char* const (&names)[N], int32_t value)
{
    // N comes from the array itself, so a table can grow without a count to keep in step. With
    // kAttrScopes, 2 gives "Both" while 3 and -1 give null.
    return value >= 0 && static_cast<size_t>(value) < N ? names[value] : nullptr;
}

// Appends five values whatever the colour kind, so that key positions after a colour still line up
// between two sets.
void attrKeyColor(std::vector<float>& key, const PL_ColorTD& c)
{
    key.insert(key.end(), {static_cast<float>(c.kind), c.c1, c.c2, c.c3, c.c4});
}

// Appends 45 values: 3 leading numbers, 5 for the background, 8 for each of the four borders (5 of
// colour, then style, thickness and padding) and 5 for the last colour. Values go in even when
// their flag is off, so records that differ in an unflagged value become separate sets.
void attrKeyCommon(std::vector<float>& key, const PL_MK_LayoutCommonTD& c)
{
    key.insert(key.end(), {static_cast<float>(c.flags), static_cast<float>(c.placement),
                              static_cast<float>(c.writingMode)});
    attrKeyColor(key, c.backgroundColor);
    for (int i = 0; i < 4; ++i) {
        attrKeyColor(key, c.borderColor[i]);
        key.insert(key.end(), {static_cast<float>(c.borderStyle[i]), c.borderThickness[i], c.padding[i]});
    }
    attrKeyColor(key, c.color);
}

// Appends 64 values: the flags, the 45 common ones and 18 of the block itself. A field added to
// the record and to attrWriteBlock has to be added here too, or two sets that differ in that field
// alone would share one handle.
void attrKeyBlock(std::vector<float>& key, const PL_LayoutAttrBLSETD& b)
{
    key.push_back(static_cast<float>(b.flags));
    attrKeyCommon(key, b.common);
    key.insert(key.end(), {b.spaceBefore, b.spaceAfter, b.startIndent, b.endIndent, b.textIndent,
                              static_cast<float>(b.textAlign), b.bbox[0], b.bbox[1], b.bbox[2], b.bbox[3],
                              b.width, b.widthAuto ? 1.0f : 0.0f, b.height, b.heightAuto ? 1.0f : 0.0f,
                              static_cast<float>(b.blockAlign), static_cast<float>(b.inlineAlign),
                              static_cast<float>(b.tBorderStyle), b.tPadding});
}

// Appends 60 values: the flags, the 45 common ones, 4 for line height, shift and decoration type,
// 5 for the decoration colour and 5 for the rest.
void attrKeyInline(std::vector<float>& key, const PL_LayoutAttrILSETD& i)
{
    key.push_back(static_cast<float>(i.flags));
    attrKeyCommon(key, i.common);
    key.insert(key.end(), {i.lineHeight, static_cast<float>(i.lineHeightKind), i.baselineShift,
                              static_cast<float>(i.textDecorationType)});
    attrKeyColor(key, i.textDecorationColor);
    key.insert(key.end(), {static_cast<float>(i.textDecorationThickness), static_cast<float>(i.rubyAlign),
                              static_cast<float>(i.rubyPosition), i.glyphOrientationVertical,
                              i.glyphOrientationAuto ? 1.0f : 0.0f});
}

// Two keys are equal when every value differs by no more than the
// tolerance of the decimal places; ordered value by value.
bool attrKeysEqual(const std::vector<float>& a, const std::vector<float>& b, int32_t precision)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // NaN is the one float that differs from itself, which is how it is recognised here. Two
        // NaN at the same position count as a match, so loading the same record again finds its
        // earlier set.
        const bool bothNaN = a[i] != a[i] && b[i] != b[i];
        if (!bothNaN && !PdfNearlyEqual(a[i], b[i], precision))
            return false;
    }
    return true;
}

// The order of sets of one kind in the class map. Values within the tolerance are passed over and
// the first real difference decides; if there is none, the shorter key comes first, then the
// smaller summary.
bool attrKeyBefore(const PdfAttrClass& a, const PdfAttrClass& b)
{
    for (size_t i = 0; i < a.key.size() && i < b.key.size(); ++i) {
        if (PdfNearlyEqual(a.key[i], b.key[i], a.precision))
            continue;
        if (a.key[i] < b.key[i] || b.key[i] != b.key[i])
            return true;
        if (a.key[i] > b.key[i] || a.key[i] != a.key[i])
            return false;
    }
    if (a.key.size() != b.key.size())
        return a.key.size() < b.key.size();
    return a.summary < b.summary;
}

// Block-level and inline-level sets share the prefix LayoutProp; the handle that attrFindOrAdd
// puts after it keeps their names apart.
const char* attrClassPrefix(int32_t kind)
{
    switch (kind) {
    case kAttrTable:
        return "TableProp";
    case kAttrList:
        return "ListProp";
    case kAttrIllustration:
        return "IllustrationProp";
    default:
        return "LayoutProp";
    }
}

// Finds an equal set of the kind or adds this one; answers its handle.
unsigned attrFindOrAdd(C_Pdf& pdf, PdfAttrClass&& set)
{
    std::vector<PdfAttrClass>& classes = pdf.structure().structTree.attributes;
    // The document's precision replaces the member default before the search, because it sets the
    // tolerance of the comparison and is kept for the sort at close.
    set.precision = pdf.precision;
    for (size_t i = 0; i < classes.size(); ++i) {
        const PdfAttrClass& other = classes[i];
        // The summary is compared exactly and apart from the key, which holds numbers alone. The
        // kind has to match as well: a list key and a table key say nothing about each other.
        if (other.kind == set.kind && other.summary == set.summary && attrKeysEqual(other.key, set.key, set.precision))
            return static_cast<unsigned>(i + 1);
    }
    // Numbers run across the kinds: a table set loaded first is TableProp1 and a list set loaded
    // next is ListProp2. The longest prefix has 16 letters and the number at most ten digits, so
    // 48 bytes are enough.
    const unsigned handle = static_cast<unsigned>(classes.size() + 1);
    char name[48];
    std::snprintf(name, sizeof name, "%s%u", attrClassPrefix(set.kind), handle);
    set.name = name;
    // The object number is reserved at load, so that an element can refer to the set before
    // writeClassMapEntries writes the object itself.
    set.objectNumber = pdf.newObjectNumber();
    classes.push_back(std::move(set));
    return handle;
}

// The common frame of the loaders. Outside tagged mode make is not run and handle keeps the value
// the caller had, whether the call is let pass or refused.
template <class Loader> PL_ERROR attrLoad(C_Pdf* doc, unsigned& handle, Loader&& make)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!doc->document.tagged) {
            if (doc->options.taggedAction & kAttrIgnore)
                return PL_OK;
            return doc->raise(kAttrUntagged);
        }
        handle = attrFindOrAdd(*doc, make());
        return PL_OK;
    });
}

// Joins the colour with the document's precision, so that equals in attrWriteCommon compares at
// the same number of decimals as the rest.
PF_ColorTD attrColor(const C_Pdf& pdf, const PL_ColorTD& c)
{
    return PF_ColorTD {pdf.precision, c.kind, c.c1, c.c2, c.c3, c.c4};
}

bool attrAllEqual(const float (&v)[4], int32_t precision)
{
    return PdfNearlyEqual(v[0], v[1], precision) && PdfNearlyEqual(v[0], v[2], precision)
        && PdfNearlyEqual(v[0], v[3], precision);
}

// Four values that agree within the tolerance shrink to one number: 2, 2, 2, 2 is written as 2,
// while 2, 2, 2, 3 is written as [2 2 2 3].
PL_ERROR attrWriteFourReals(C_Pdf& pdf, const char* key, const float (&v)[4])
{
    PL_ERROR e;
    if ((e = pdf.writeName(key)))
        return e;
    if (attrAllEqual(v, pdf.precision))
        return pdf.writeReal(v[0]);
    if ((e = pdf.writeToken("[")))
        return e;
    for (float value : v) {
        if ((e = pdf.writeReal(value)))
            return e;
    }
    return pdf.writeToken("]");
}

// A name entry when the value has a name (and, with skipZero, is not 0).
template <size_t N>
PL_ERROR attrWriteNamed(C_Pdf& pdf, const char* key, const char* const (&names)[N], int32_t value, bool skipZero)
{
    const char* name = attrName(names, value);
    // Decided before anything is written, since a key without its value would shift every later
    // pair of the dictionary.
    if (!name || (skipZero && value == 0))
        return PL_OK;
    PL_ERROR e = pdf.writeName(key);
    return e ? e : pdf.writeName(name);
}

PL_ERROR attrWriteReal(C_Pdf& pdf, const char* key, float value)
{
    // The entries written through here have 0 as their PDF default, so a value that is 0 within
    // the tolerance can be left out without changing the meaning.
    if (PdfNearlyEqual(value, 0, pdf.precision))
        return PL_OK;
    PL_ERROR e = pdf.writeName(key);
    return e ? e : pdf.writeReal(value);
}

// Writes the entries shared by block-level and inline-level sets into a dictionary the caller has
// opened. Bits of c.flags choose them: 1 placement, 2 background, 4 border colour, 8 border style,
// 16 border thickness, 32 padding, 64 colour. The writing mode has no bit; a value other than 0
// asks for it.
PL_ERROR attrWriteCommon(C_Pdf& pdf, const PL_MK_LayoutCommonTD& c)
{
    PL_ERROR e;
    if ((c.flags & 1) && c.placement != 0
        && (e = attrWriteNamed(pdf, "Placement", kAttrPlacements, c.placement, true)))
        return e;
    if ((e = attrWriteNamed(pdf, "WritingMode", kAttrWritingModes, c.writingMode, true)))
        return e;
    // Below version 5 the entries that follow are left out even when their flags are set, and the
    // call still succeeds.
    if (pdf.document.version < 5)
        return PL_OK;
    if ((c.flags & 2) && ((e = pdf.writeName("BackgroundColor")) || (e = pdf.writeColorArray(attrColor(pdf, c.backgroundColor)))))
        return e;
    if (c.flags & 4) {
        const PL_ColorTD* colors = c.borderColor;
        bool same = true;
        // One colour array stands for all four edges when the other three equal the first;
        // otherwise the four arrays are wrapped in an outer one.
        for (int i = 1; i < 4; ++i)
            same = same && attrColor(pdf, colors[i]).equals(attrColor(pdf, colors[0]));
        if ((e = pdf.writeName("BorderColor")))
            return e;
        if (same) {
            if ((e = pdf.writeColorArray(attrColor(pdf, colors[0]))))
                return e;
        } else {
            if ((e = pdf.writeToken("[")))
                return e;
            for (int i = 0; i < 4; ++i) {
                if ((e = pdf.writeColorArray(attrColor(pdf, colors[i]))))
                    return e;
            }
            if ((e = pdf.writeToken("]")))
                return e;
        }
    }
    if (c.flags & 8) {
        const int32_t* s = c.borderStyle;
        const bool same = s[0] == s[1] && s[0] == s[2] && s[0] == s[3];
        if ((e = pdf.writeName("BorderStyle")))
            return e;
        if (!same && (e = pdf.writeToken("[")))
            return e;
        for (int i = 0; i < (same ? 1 : 4); ++i) {
            // A style outside the table is written as None and not dropped, because the position
            // in the array tells the edge: 4, 4, 99, 4 becomes [Solid Solid None Solid].
            const char* name = attrName(kAttrBorderStyles, s[i]);
            if ((e = pdf.writeName(name ? name : "None")))
                return e;
        }
        if (!same && (e = pdf.writeToken("]")))
            return e;
    }
    if ((c.flags & 16) && (e = attrWriteFourReals(pdf, "BorderThickness", c.borderThickness)))
        return e;
    if ((c.flags & 32) && (e = attrWriteFourReals(pdf, "Padding", c.padding)))
        return e;
    if ((c.flags & 64) && ((e = pdf.writeName("Color")) || (e = pdf.writeColorArray(attrColor(pdf, c.color)))))
        return e;
    return PL_OK;
}

// b.flags is a different set of bits from b.common.flags: 1 asks for the height, 2 for the width
// and 4 for the box. In the long conditions the first failing write stops the chain and leaves its
// error in e.
PL_ERROR attrWriteBlock(C_Pdf& pdf, const PL_LayoutAttrBLSETD& b)
{
    PL_ERROR e;
    if ((e = pdf.writeToken("<<")) || (e = pdf.writeName("O")) || (e = pdf.writeName("Layout"))
        || (e = attrWriteCommon(pdf, b.common)) || (e = attrWriteReal(pdf, "SpaceBefore", b.spaceBefore))
        || (e = attrWriteReal(pdf, "SpaceAfter", b.spaceAfter)) || (e = attrWriteReal(pdf, "StartIndent", b.startIndent))
        || (e = attrWriteReal(pdf, "EndIndent", b.endIndent)) || (e = attrWriteReal(pdf, "TextIndent", b.textIndent))
        || (e = attrWriteNamed(pdf, "TextAlign", kAttrTextAligns, b.textAlign, true)))
        return e;
    if (b.flags & 4) {
        const PF_RectangleTD box {pdf.precision, b.bbox[0], b.bbox[1], b.bbox[2], b.bbox[3]};
        if ((e = pdf.writeName("BBox")) || (e = pdf.writeAnnotRect(box)))
            return e;
    }
    // With widthAuto set the name Auto is written and the number in width is ignored; the height
    // below follows the same rule.
    if ((b.flags & 2) && ((e = pdf.writeName("Width")) || (e = b.widthAuto ? pdf.writeName("Auto") : pdf.writeReal(b.width))))
        return e;
    if ((b.flags & 1) && ((e = pdf.writeName("Height")) || (e = b.heightAuto ? pdf.writeName("Auto") : pdf.writeReal(b.height))))
        return e;
    if ((e = attrWriteNamed(pdf, "BlockAlign", kAttrBlockAligns, b.blockAlign, true))
        || (e = attrWriteNamed(pdf, "InlineAlign", kAttrInlineAligns, b.inlineAlign, true)))
        return e;
    if (pdf.document.version >= 5
        && ((e = attrWriteNamed(pdf, "TBorderStyle", kAttrBorderStyles, b.tBorderStyle, true))
            || (e = attrWriteReal(pdf, "TPadding", b.tPadding))))
        return e;
    if ((e = pdf.writeToken(">>")))
        return e;
    return pdf.writeLineFeed();
}

// i.flags has its own bits here: 1 decoration colour, 4 glyph orientation, 8 decoration thickness.
// They are looked at from version 5 on.
PL_ERROR attrWriteInline(C_Pdf& pdf, const PL_LayoutAttrILSETD& i)
{
    PL_ERROR e;
    if ((e = pdf.writeToken("<<")) || (e = pdf.writeName("O")) || (e = pdf.writeName("Layout"))
        || (e = attrWriteCommon(pdf, i.common)) || (e = pdf.writeName("LineHeight")))
        return e;
    // The line height is written for every inline set: kind 2 gives the number, kind 1 gives Auto
    // and any other kind gives Normal.
    if ((e = i.lineHeightKind == 2 ? pdf.writeReal(i.lineHeight) : pdf.writeName(i.lineHeightKind == 1 ? "Auto" : "Normal")))
        return e;
    if ((e = attrWriteReal(pdf, "BaselineShift", i.baselineShift))
        || (e = attrWriteNamed(pdf, "TextDecorationType", kAttrDecorations, i.textDecorationType, true)))
        return e;
    if (pdf.document.version >= 5) {
        if ((i.flags & 8)
            && ((e = pdf.writeName("TextDecorationThickness")) || (e = pdf.writeInt(i.textDecorationThickness))))
            return e;
        if ((i.flags & 1)
            && ((e = pdf.writeName("TextDecorationColor")) || (e = pdf.writeColorArray(attrColor(pdf, i.textDecorationColor)))))
            return e;
        if ((e = attrWriteNamed(pdf, "RubyAlign", kAttrRubyAligns, i.rubyAlign, true))
            || (e = attrWriteNamed(pdf, "RubyPosition", kAttrRubyPositions, i.rubyPosition, true)))
            return e;
        if ((i.flags & 4)
            && ((e = pdf.writeName("GlyphOrientationVertical"))
                || (e = i.glyphOrientationAuto ? pdf.writeName("Auto") : pdf.writeReal(i.glyphOrientationVertical))))
            return e;
    }
    if ((e = pdf.writeToken(">>")))
        return e;
    return pdf.writeLineFeed();
}

PL_ERROR attrWriteDict(C_Pdf& pdf, const PdfAttrClass& set)
{
    PL_ERROR e;
    switch (set.kind) {
    case kAttrBlock:
        return attrWriteBlock(pdf, set.block);
    case kAttrInline:
        return attrWriteInline(pdf, set.inlineLevel);
    case kAttrIllustration:
        return set.block.common.placement == 1 ? attrWriteBlock(pdf, set.block) : attrWriteInline(pdf, set.inlineLevel);
    case kAttrList: {
        // A numbering outside the table is written as None, so the ListNumbering key has a value
        // in every list set.
        const char* numbering = attrName(kAttrListNumberings, set.list.listNumbering);
        if ((e = pdf.writeToken("<<")) || (e = pdf.writeName("O")) || (e = pdf.writeName("List"))
            || (e = pdf.writeName("ListNumbering")) || (e = pdf.writeName(numbering ? numbering : "None"))
            || (e = pdf.writeToken(">>")))
            return e;
        return pdf.writeLineFeed();
    }
    default: {
        const PL_TblAttrTD& t = set.table;
        if ((e = pdf.writeToken("<<")) || (e = pdf.writeName("O")) || (e = pdf.writeName("Table")))
            return e;
        // A span of 0 means that none was given and leaves the entry out; a span of 1 is written
        // although it equals the PDF default.
        if (t.rowSpan > 0 && ((e = pdf.writeName("RowSpan")) || (e = pdf.writeUInt(t.rowSpan))))
            return e;
        if (t.colSpan > 0 && ((e = pdf.writeName("ColSpan")) || (e = pdf.writeUInt(t.colSpan))))
            return e;
        // Scope is written for 0 too, because Row is a real choice here and not a default. A value
        // outside the table, such as 3, leaves the entry out.
        if ((e = attrWriteNamed(pdf, "Scope", kAttrScopes, t.scope, false))
            || (e = pdf.writeTextString(set.summary, "Summary", 's')) || (e = pdf.writeToken(">>")))
            return e;
        return pdf.writeLineFeed();
    }
    }
}

} // namespace

PL_ERROR C_Pdf::writeClassMapEntries()
{
    // Positions are sorted, not the sets, since a handle is a position in the list and has to stay
    // valid. Sets are grouped by kind and ordered by key within it, so LayoutProp3 may well stand
    // before LayoutProp1.
    std::vector<size_t> order(structure().structTree.attributes.size());
    std::iota(order.begin(), order.end(), size_t {0});
    const auto& classes = structure().structTree.attributes;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (classes[a].kind != classes[b].kind)
            return classes[a].kind < classes[b].kind;
        return attrKeyBefore(classes[a], classes[b]);
    });
    for (size_t index : order) {
        const PdfAttrClass& set = classes[index];
        // used is set by structBegin when an element names the handle; a set loaded but not named
        // by an element gets no entry and no object.
        if (!set.used)
            continue;
        PL_ERROR e;
        if ((e = writeName(set.name)) || (e = writeObjectRef(set.objectNumber, 0)))
            return e;
        PdfWriterState save;
        // The set's object is written while the class map's dictionary is still open; save holds
        // the outer writer state until endObject. endObject runs even after a failed write, and
        // the first error is the one returned.
        beginObject(kAttrObjectKind, set.objectNumber, save);
        e = attrWriteDict(*this, set);
        const PL_ERROR ended = endObject(save);
        if (e || (e = ended))
            return e;
    }
    return PL_OK;
}

PL_ERROR pl_LoadLayoutAttr_BLSE(C_Pdf* doc, const PL_LayoutAttrBLSETD& record, unsigned int& handle)
{
    return attrLoad(doc, handle, [&] {
        PdfAttrClass set;
        set.kind = kAttrBlock;
        set.block = record;
        attrKeyBlock(set.key, record);
        return set;
    });
}

PL_ERROR pl_LoadLayoutAttr_ILSE(C_Pdf* doc, const PL_LayoutAttrILSETD& record, unsigned int& handle)
{
    return attrLoad(doc, handle, [&] {
        PdfAttrClass set;
        set.kind = kAttrInline;
        set.inlineLevel = record;
        attrKeyInline(set.key, record);
        return set;
    });
}

PL_ERROR pl_LoadLayoutAttr_ILLUE(C_Pdf* doc, const PL_LayoutAttrILLUETD& record, unsigned int& handle)
{
    return attrLoad(doc, handle, [&] {
        PdfAttrClass set;
        set.kind = kAttrIllustration;
        set.block = record.blockLevel;
        set.inlineLevel = record.inlineLevel;
        // Sets are told apart by the part they are written from.
        if (record.blockLevel.common.placement != 0) {
            set.key.push_back(1);
            attrKeyBlock(set.key, record.blockLevel);
        } else {
            set.key.push_back(0);
            attrKeyInline(set.key, record.inlineLevel);
        }
        return set;
    });
}

PL_ERROR pl_LoadListAttr(C_Pdf* doc, const PL_ListAttrTD& record, unsigned int& handle)
{
    return attrLoad(doc, handle, [&] {
        PdfAttrClass set;
        set.kind = kAttrList;
        set.list = record;
        set.key.push_back(static_cast<float>(record.listNumbering));
        return set;
    });
}

PL_ERROR pl_LoadTblAttr(C_Pdf* doc, const PL_TblAttrTD& record, unsigned int& handle)
{
    return attrLoad(doc, handle, [&] {
        PdfAttrClass set;
        set.kind = kAttrTable;
        set.table = record;
        // Without this the set would keep a pointer to text that the caller may release before the
        // document is closed. The writer and the comparison both use the copy in set.summary.
        set.table.summary = nullptr; // the caller's text is copied below
        if (record.summary)
            set.summary = UnicodeString(record.summary);
        // The summary is not part of these three numbers; attrFindOrAdd compares it separately.
        set.key = {static_cast<float>(record.rowSpan), static_cast<float>(record.colSpan),
            static_cast<float>(record.scope)};
        return set;
    });
}
