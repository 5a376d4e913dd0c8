// The geometry of copied annotations: rectangles, point lists and
// matrices moved by the placement matrix, and default-appearance font
// sizes scaled with it.

#include "AnnotationGeometry.h"

#include "DestFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace RynPageImportNS {

// Both old coordinates are saved first, since the new y also depends on the old x. A last number
// without a partner is left alone.
void transformPoints(std::vector<float>& xy, const Matrix6& m)
{
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        const float x = xy[i];
        const float y = xy[i + 1];
        xy[i] = m[0] * x + m[2] * y + m[4];
        xy[i + 1] = m[1] * x + m[3] * y + m[5];
    }
}

// A turn can exchange the corners. With the matrix 0 1 -1 0 100 0, the rectangle 10 20 30 60
// becomes 80 10 40 30, and ordered 40 10 80 30.
Rect4 transformRect(const Rect4& r, const Matrix6& m, bool normalize)
{
    std::vector<float> xy{r[0], r[1], r[2], r[3]};
    transformPoints(xy, m);
    Rect4 out{xy[0], xy[1], xy[2], xy[3]};
    for (float& v : out)
        if (std::fabs(v) < 0.0001f)
            v = 0;
    if (normalize) {
        if (out[2] < out[0])
            std::swap(out[0], out[2]);
        if (out[3] < out[1])
            std::swap(out[1], out[3]);
    }
    return out;
}

// The corner (r[0], r[3]) stays fixed, and quarter turns exchange width and height. For 100 200
// 150 220 and 90 degrees, w is 50 and h is 20, giving 100 220 120 270.
Rect4 rotateForNoRotate(const Rect4& r, int rotation)
{
    const float w = r[2] - r[0];
    const float h = r[3] - r[1];
    const int k = ((rotation / 90) % 4 + 4) % 4;
    switch (k) {
    case 1: return {r[0], r[3], r[0] + h, r[3] + w};
    case 2: return {r[0] - w, r[3], r[0], r[3] + h};
    case 3: return {r[0] - h, r[3] - w, r[0], r[3]};
    default: return r;
    }
}

// The offsets of m are taken over without being multiplied: doubling 1 0 0 1 5 7 gives 2 0 0 2 5
// 7.
Matrix6 multiplyLinear(const Matrix6& l, const Matrix6& m)
{
    return {l[0] * m[0] + l[1] * m[2], l[0] * m[1] + l[1] * m[3], l[2] * m[0] + l[3] * m[2],
            l[2] * m[1] + l[3] * m[3], m[4], m[5]};
}

namespace {

bool isBlank(char c)
{
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool endsOperator(const std::string& s, size_t at)
{
    return at >= s.size() || isBlank(s[at]) || s[at] == '/' || s[at] == '[' || s[at] == '(' || s[at] == '<';
}

} // namespace

void scaleFontSize(std::string& appearance, const Matrix6& m)
{
    float s = 1;
    // On a quarter turn a and d are 0, so the scale comes from b. The sign is dropped, as a
    // mirrored page must not give a negative size.
    for (const float v : {m[0], m[3], m[1], m[2]})
        if (v != 0) {
            s = std::fabs(v);
            break;
        }
    if (s == 1 || appearance.find("Tf") == std::string::npos)
        return;
    std::string out;
    size_t copied = 0;
    for (size_t at = appearance.find("Tf"); at != std::string::npos; at = appearance.find("Tf", at + 2)) {
        // Only the operator: blank before it, a delimiter or the end after.
        if (at == 0 || !isBlank(appearance[at - 1]) || !endsOperator(appearance, at + 2) || at < copied)
            continue;
        // Goes back over the blanks and then over the operand before the operator, but not past
        // what has already been copied.
        size_t end = at;
        while (end > copied && isBlank(appearance[end - 1]))
            --end;
        size_t begin = end;
        while (begin > copied && !isBlank(appearance[begin - 1]))
            --begin;
        if (begin == end)
            continue;
        const std::string operand = appearance.substr(begin, end - begin);
        char* stop = nullptr;
        const double size = std::strtod(operand.c_str(), &stop);
        if (!stop || *stop != '\0')
            continue; // not a number: the operator is left as it is
        out.append(appearance, copied, begin - copied);
        // At scale 0.5 a size of 12 becomes 6; a size of 0 stays 0.
        appendNumber(out, static_cast<float>(size * s));
        copied = at;
    }
    // An operator is never accepted at position 0, so 0 here means that no size was replaced and
    // the string stays untouched.
    if (copied == 0)
        return;
    out.append(appearance, copied, std::string::npos);
    appearance = std::move(out);
}

void appendGeneral(std::string& text, float value)
{
    // Negative zero compares equal to 0 and is replaced by the positive one.
    if (value == 0)
        value = 0; // no "-0"
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    text += buffer;
}

} // namespace RynPageImportNS
