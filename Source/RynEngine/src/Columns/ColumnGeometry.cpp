// Column count and width of a multi-column element, and the walks over the
// significant nodes around an element.
#include "Columns/ColumnGeometry.h"

#include "FOTree/FONodeTests.h"
#include "FOTree/FOText.h"

#include <KwCommon/KwNode.h>

#include <algorithm>
#include <cmath>

namespace RynEngine::Columns {

namespace {

float nonNegative(KwLength length)
{
    const float v = length.isAuto() ? 0.0f : length.getValue();
    return std::isfinite(v) && v > 0 ? v : 0.0f;
}

// A count from a quotient of lengths, truncated and held within 1 and the
// limit (a quotient too large for an integer counts as the limit).
int32_t countFrom(double quotient)
{
    if (!(quotient >= 1.0))
        return 1;
    if (quotient >= double(MAX_COLUMNS))
        return MAX_COLUMNS;
    return int32_t(quotient);
}

ColumnSet make(int32_t count, double width)
{
    return ColumnSet { count, KwLength::fromPoints(float(std::max(0.0, width))) };
}

bool isSignificant(const KwNode* n)
{
    if (n->isText())
        return !FOText::isWhiteSpaceOnly(n->getText());
    if (!n->isElementNode())
        return false;
    return !isMarkerNode(n) && !isFONamed(n, KN_table_column);
}

KwNode* scan(KwNode* n, bool forward)
{
    for (; n; n = forward ? n->getNextSibling() : n->getPreviousSibling())
        if (isSignificant(n))
            return n;
    return nullptr;
}

} // namespace

ColumnSet computeColumns(KwLength available, KwLength width, int32_t count, KwLength gap)
{
    const double u = nonNegative(available);
    const double g = nonNegative(gap);
    const bool widthAuto = width.isAuto() || !std::isfinite(width.getValue());
    const double w = widthAuto ? 0.0 : nonNegative(width);
    const int32_t n = count <= 0 ? 0 : std::min(count, MAX_COLUMNS);

    if (widthAuto && n == 0)
        return make(1, u);
    if (widthAuto) {
        if (u > g * (n - 1))
            return make(n, (u - g * (n - 1)) / n);
        if (u <= g)
            return make(1, u);
        const int32_t c = countFrom(u / g);
        return make(c, (u - g * (c - 1)) / c);
    }
    if (n != 0 && u >= n * w + (n - 1) * g)
        return make(n, w);
    if (u <= w)
        return make(1, n == 0 ? u : w);
    // The width is more than zero here: u > w >= 0.
    const int32_t c = countFrom((u + g) / (w + g));
    return make(c, (u + g) / c - g);
}

KwNode* previousSignificantSibling(const KwNode* node)
{
    return node ? scan(node->getPreviousSibling(), false) : nullptr;
}

KwNode* lastSignificantChild(const KwNode* node)
{
    return node ? scan(node->getLastChild(), false) : nullptr;
}

KwNode* firstSignificantChild(const KwNode* node)
{
    return node ? scan(node->getFirstChild(), true) : nullptr;
}

} // namespace RynEngine::Columns
