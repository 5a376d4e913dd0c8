/*
 * Orders and compares the writer's value records field by field, with reals matched within a
 * tolerance and dash lengths exactly. Each ordering decides on the first field that differs and
 * hands nested records to their own ordering; the equals methods follow from asking it both ways
 * round. Font records add a shortcut: when both sides carry the same precisions, equals compares
 * the fields directly. Because a font's line styles count only by the left operand's flags, the
 * flags must be compared before the lines are.
 */
#include "PdfValueRecords.h"

#include "PdfTolerance.h"

#include <RynPdfOut/PdfTypes.h>

#include <algorithm>

namespace {

// Equal under a strict ordering: neither is less.
template <class T> bool neitherLess(const T& a, const T& b)
{
    // Both directions are asked because each uses its own left operand's precision. A width of
    // 1.05 at precision 1 is not less than 1.0, but 1.0 at precision 5 is less than 1.05, so those
    // two are not equal.
    return !(a < b) && !(b < a);
}

// -1, 0 or 1 from a strict ordering.
template <class T> int compareBy(const T& a, const T& b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

// How many of c1 to c4 take part in a comparison. With 0 for other kinds, two colours of the same
// handle are equal whatever their components hold.
int componentCount(int32_t kind)
{
    switch (kind) {
    case kPdfColorRGB:
        return 3;
    case kPdfColorGray:
        return 1;
    case kPdfColorCMYK:
        return 4;
    default:
        return 0;
    }
}

// The precision comes from the argument, since the source colour's own fields are only the kind
// and components copied here. All four are copied, even those the kind does not use.
void assignColor(PF_ColorTD& to, const PL_ColorTD& from, int32_t precision)
{
    to.precision = precision;
    to.kind = from.kind;
    to.c1 = from.c1;
    to.c2 = from.c2;
    to.c3 = from.c3;
    to.c4 = from.c4;
}

void assignLine(PdfLineStyle& to, const PL_LineStyleTD& from, int32_t precision)
{
    to.precision = precision;
    to.style = from.style;
    to.width = from.width;
    assignColor(to.color, from.color, precision);
    // Clears a pattern left from an earlier assign, so a record can be filled again.
    to.dash = PdfFloatVec();
}

// Calls f(left line, right line) for each line style that the left
// record's flags make valid, in order, until f answers non-zero; answers
// that value, or 0.
template <class F> int forValidLines(const PF_FontTD& a, const PF_FontTD& b, F&& f)
{
    // Only the flags of a are read. Both callers have found the flags of the two records equal
    // before they get here, so the same lines are valid on both sides.
    const struct {
        int32_t bit;
        const PdfLineStyle& left;
        const PdfLineStyle& right;
    } lines[] = {{kPdfFontLine1, a.line1, b.line1}, {kPdfFontLine2, a.line2, b.line2},
        {kPdfFontLine3, a.line3, b.line3}};
    for (const auto& line : lines) {
        if (!(a.flags & line.bit))
            continue;
        if (int r = f(line.left, line.right))
            return r;
    }
    return 0;
}

} // namespace

bool PF_ColorTD::operator<(const PF_ColorTD& other) const
{
    // Once this is passed the kinds are equal, so one component count serves both sides.
    if (kind != other.kind)
        return kind < other.kind;
    const float left[4] = {c1, c2, c3, c4};
    const float right[4] = {other.c1, other.c2, other.c3, other.c4};
    for (int i = 0; i < componentCount(kind); ++i) {
        // A difference within the tolerance passes the decision on: at precision 1, 0.50 and 0.55
        // tie and the next component decides.
        if (int c = PdfCompareReal(left[i], right[i], precision))
            return c < 0;
    }
    return false;
}

bool PF_ColorTD::equals(const PF_ColorTD& other) const
{
    return neitherLess(*this, other);
}

bool PdfFloatVec::operator<(const PdfFloatVec& other) const
{
    // The lengths are ordered exactly, and a list that is the start of a longer one comes first:
    // {3} before {3, 2}. Only when neither list is less does the phase decide, within the
    // tolerance.
    if (std::lexicographical_compare(
            values.begin(), values.end(), other.values.begin(), other.values.end()))
        return true;
    if (std::lexicographical_compare(
            other.values.begin(), other.values.end(), values.begin(), values.end()))
        return false;
    return PdfCompareReal(extra, other.extra, precision) < 0;
}

bool At_BorderTD::operator<(const At_BorderTD& other) const
{
    if (style != other.style)
        return style < other.style;
    if (int c = PdfCompareReal(width, other.width, precision))
        return c < 0;
    return dash < other.dash;
}

bool At_BorderTD::equals(const At_BorderTD& other) const
{
    return neitherLess(*this, other);
}

bool PdfLineStyle::operator<(const PdfLineStyle& other) const
{
    if (style != other.style)
        return style < other.style;
    if (int c = PdfCompareReal(width, other.width, precision))
        return c < 0;
    if (int c = compareBy(color, other.color))
        return c < 0;
    return dash < other.dash;
}

void PF_FontTD::assign(const PL_FontTD& from, int32_t prec)
{
    precision = prec;
    // The name ends at the first null or, without one, after 256 units, so an unterminated name is
    // taken whole and nothing behind it is read. from.name must hold 256 units.
    const char16_t* end = std::find(from.name, from.name + 256, u'\0');
    name = UnicodeString(from.name, static_cast<int32_t>(end - from.name));
    flags = from.style;
    attributes = from.weight;
    size = from.size;
    assignColor(color, from.color, prec);
    // The order here fixes which flag bit governs which line: 0x10 line-through, 0x04 underline,
    // 0x08 overline.
    assignLine(line1, from.lineThrough, prec);
    assignLine(line2, from.underline, prec);
    assignLine(line3, from.overline, prec);
}

bool PF_FontTD::operator<(const PF_FontTD& other) const
{
    if (int c = compareBy(name, other.name))
        return c < 0;
    if (flags != other.flags)
        return flags < other.flags;
    if (attributes != other.attributes)
        return attributes < other.attributes;
    if (int c = PdfCompareReal(size, other.size, precision))
        return c < 0;
    if (int c = compareBy(color, other.color))
        return c < 0;
    const int c = forValidLines(*this, other,
        [](const PdfLineStyle& left, const PdfLineStyle& right) { return compareBy(left, right); });
    return c < 0;
}

namespace {

// Whether both records compare each of their reals with the same
// precision, so that ordering either way round uses the same tolerances.
bool samePrecisions(const PF_FontTD& a, const PF_FontTD& b)
{
    if (a.precision != b.precision || a.color.precision != b.color.precision)
        return false;
    const PdfLineStyle* left[3] = { &a.line1, &a.line2, &a.line3 };
    const PdfLineStyle* right[3] = { &b.line1, &b.line2, &b.line3 };
    for (int i = 0; i < 3; ++i) {
        // Line styles that the flags leave out are checked too. A mismatch there only costs the
        // shortcut in equals, not its answer, because the orderings skip those lines.
        if (left[i]->precision != right[i]->precision
            || left[i]->color.precision != right[i]->color.precision
            || left[i]->dash.precision != right[i]->dash.precision)
            return false;
    }
    return true;
}

bool sameReal(float a, float b, int32_t precision)
{
    return PdfCompareReal(a, b, precision) == 0;
}

bool sameColor(const PF_ColorTD& a, const PF_ColorTD& b)
{
    if (a.kind != b.kind)
        return false;
    const float left[4] = {a.c1, a.c2, a.c3, a.c4};
    const float right[4] = {b.c1, b.c2, b.c3, b.c4};
    for (int i = 0; i < componentCount(a.kind); ++i) {
        if (!sameReal(left[i], right[i], a.precision))
            return false;
    }
    return true;
}

bool sameDash(const PdfFloatVec& a, const PdfFloatVec& b)
{
    if (a.values.size() != b.values.size())
        return false;
    for (size_t i = 0; i < a.values.size(); ++i) {
        // Tested with less-than both ways, as the lexicographical comparison in PdfFloatVec's
        // ordering does. The two paths so agree even on a NaN, which is less than nothing.
        if (a.values[i] < b.values[i] || b.values[i] < a.values[i])
            return false;
    }
    return sameReal(a.extra, b.extra, a.precision);
}

bool sameLine(const PdfLineStyle& a, const PdfLineStyle& b)
{
    // Must cover the same fields as the ordering of PdfLineStyle, or the two paths of
    // PF_FontTD::equals would give different answers.
    return a.style == b.style && sameReal(a.width, b.width, a.precision)
        && sameColor(a.color, b.color) && sameDash(a.dash, b.dash);
}

} // namespace

bool PF_FontTD::equals(const PF_FontTD& other) const
{
    // With the same precisions in both records the orderings are
    // symmetric, and neither being less is every field being the same:
    // compared field by field at once instead of ordering twice (this runs
    // for every piece of text shown).
    if (!samePrecisions(*this, other))
        return neitherLess(*this, other);
    // The cheap integer and real tests come before the name. The flags have to match before
    // forValidLines runs, as it looks at the left ones only.
    if (flags != other.flags || attributes != other.attributes
        || !sameReal(size, other.size, precision) || !sameColor(color, other.color)
        || name.compare(other.name) != 0)
        return false;
    // A differing line answers 1, which ends the walk; 0 at the end means that every valid line
    // matched.
    return forValidLines(*this, other, [](const PdfLineStyle& left, const PdfLineStyle& right) {
        return sameLine(left, right) ? 0 : 1;
    }) == 0;
}

bool PF_IconFitTD::operator<(const PF_IconFitTD& other) const
{
    if (scaleWhen != other.scaleWhen)
        return scaleWhen < other.scaleWhen;
    if (scaleType != other.scaleType)
        return scaleType < other.scaleType;
    if (int c = PdfCompareReal(alignX, other.alignX, precision))
        return c < 0;
    if (int c = PdfCompareReal(alignY, other.alignY, precision))
        return c < 0;
    return fitBounds < other.fitBounds;
}

bool PF_IconFitTD::equals(const PF_IconFitTD& other) const
{
    return neitherLess(*this, other);
}

bool PF_ItemTD::operator<(const PF_ItemTD& other) const
{
    // The display text leads although exportValue is declared first, so items sort by what is
    // shown; unselected comes before selected.
    if (int c = compareBy(displayText, other.displayText))
        return c < 0;
    if (int c = compareBy(exportValue, other.exportValue))
        return c < 0;
    return selected < other.selected;
}

bool PF_ItemTD::equals(const PF_ItemTD& other) const
{
    return neitherLess(*this, other);
}
