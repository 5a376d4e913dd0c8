/*
 * Works out the text a field shows and splits it into lines for the text area of a border.
 * CTextParam::read settles the displayed string from the property map first, and the layouts then
 * work only from that record. CText wraps by walking CWordIterator tokens and adding up the
 * painter's measures, while CTextEx makes its lines from choice items without measuring. Each
 * layout clears lines_ before filling it, so it can be repeated.
 */
#include "PdfAcroFormText.h"

#include <cmath>

namespace PDFAcroForm {

namespace {

constexpr uint32_t kTextMultiline = 0x1000;
constexpr uint32_t kTextPassword = 0x2000;
// More lines than any page can show; keeps counts from real quotients
// within int32_t.
constexpr float kTextMaxLines = 1 << 24;

} // namespace

// A style outside 0 to 5 answers 0, which the caller takes as no glyph.
char16_t buttonStyleGlyph(int32_t style)
{
    constexpr char16_t kGlyphs[] = { u'n', u'4', u'l', u'u', u'8', u'H' };
    return style >= 0 && style < 6 ? kGlyphs[style] : char16_t { 0 };
}

int32_t lineCount(float quotient)
{
    // Written as a negation so that NaN is caught along with negative values. Both limits must
    // come before the cast, since converting a float outside int32_t's range is undefined; 2.9
    // gives 2, and infinity gives the cap.
    if (!(quotient >= 0))
        return 0;
    if (quotient >= kTextMaxLines)
        return static_cast<int32_t>(kTextMaxLines);
    return static_cast<int32_t>(quotient);
}

// Later sources override earlier ones: the field value or its asterisks, then the caption, then
// the button style's glyph. The order of these steps is the precedence.
CTextParam CTextParam::read(const CPropertyMap& properties)
{
    CTextParam p;
    p.font = properties.read<PF_FontTD>(key::kTextFont, p.font);
    const uint32_t flags = static_cast<uint32_t>(properties.read<int32_t>(key::kFieldFlag, 0));
    p.multiline = (flags & kTextMultiline) != 0;
    p.password = (flags & kTextPassword) != 0;
    p.items = properties.read<ItemList>(key::kChoiceItems, {});
    p.fieldType = properties.read<PL_FieldTypeE>(key::kFieldType, PL_Field_NotSet);
    p.captionPosition = properties.read<PL_IconTextPosE>(key::kCaptionPosition, PL_IconText_CaptionOnly);

    UnicodeString value = properties.read<UnicodeString>(key::kTextValue, {});
    if (p.password) {
        // One asterisk per code unit; the value itself never reaches the
        // content.
        p.display.remove();
        p.display.padTrailing(value.length(), u'*');
    } else {
        p.display = std::move(value);
    }
    // Presence alone decides: a caption that is empty, or stored as another type, still replaces
    // the value with an empty text.
    if (properties.has(key::kCaption))
        p.display = properties.read<UnicodeString>(key::kCaption, {});
    if (const PL_ButtonStyleE* style = properties.get<PL_ButtonStyleE>(key::kButtonStyle)) {
        if (const char16_t glyph = buttonStyleGlyph(*style))
            p.display.setTo(glyph);
        // A radio button's circle draws its dot with the border.
        if (*style == PL_BtnStyle_Circle && p.fieldType == PL_Field_RadioButton)
            p.display.remove();
    }
    return p;
}

CWordIterator::CWordIterator(const UnicodeString& text, char16_t separator)
    : text_(text), separator_(separator)
{
    scan();
}

void CWordIterator::next()
{
    start_ += length_;
    scan();
}

// Takes the longest run that is all separators or all other characters, so "ab  cd" yields "ab",
// two blanks and "cd". No character is dropped, so the tokens joined give the text again. At the
// end of the text the length becomes 0.
void CWordIterator::scan()
{
    const int32_t size = text_.length();
    int32_t end = start_;
    if (end < size) {
        const bool blank = text_.charAt(end) == separator_;
        while (end < size && (text_.charAt(end) == separator_) == blank)
            ++end;
    }
    length_ = end - start_;
}

// The width is that of the whole text on one line, even for a multiline field.
std::pair<float, float> CText::getPreferredSize()
{
    return { painter_->textWidth(param_.display), param_.font.size };
}

void CText::layoutLines(const CBaseBorder& area)
{
    lines_.clear();
    const UnicodeString& text = param_.display;
    if (text.isEmpty())
        return;
    if (!param_.multiline) {
        lines_.push_back({ text, painter_->textWidth(text), false });
        return;
    }
    // The line grows word by word from start; its measure grows with it.
    // previousEnd is where it ended before the last word.
    const float limit = area.getTextWidth();
    int32_t start = 0, end = 0, previousEnd = 0;
    PdfTextMeasure current;
    float currentWidth = 0, previousWidth = 0;
    // Reads start when called, so a line must be pushed before start moves on.
    const auto line = [&](int32_t to) { return UnicodeString(text, start, to - start); };
    for (CWordIterator word(text); !word.atEnd(); word.next()) {
        previousEnd = end;
        previousWidth = currentWidth;
        const PdfTextMeasure token = painter_->textMeasure(word.token());
        current += token;
        end = word.end();
        currentWidth = painter_->measureWidth(current);
        // A width equal to the limit already counts as full.
        if (currentWidth < limit)
            continue;
        // Blanks that reach the limit stay on the line they end, so the next line starts with a
        // word.
        if (text.charAt(end - 1) == u' ') {
            lines_.push_back({ line(end), currentWidth, false });
            start = end;
            current = PdfTextMeasure {};
            currentWidth = 0;
        } else if (previousEnd > start) {
            // The line ends before the word that overflowed. With limit 40 and widths 20, 5 and 20
            // for "one", " " and "two", the sum of 45 pushes "one " at 25 and carries "two" over
            // at 20.
            lines_.push_back({ line(previousEnd), previousWidth, false });
            start = previousEnd;
            current = token;
            currentWidth = painter_->measureWidth(current);
        }
        // Otherwise a word wider than the line grows on until blanks end it.
    }
    // What is left after the last break becomes the final line; a remainder without width adds
    // none.
    if (painter_->measureWidth(current) > 0)
        lines_.push_back({ line(end), painter_->measureWidth(current), false });
}

void CTextEx::layoutLines(const CBaseBorder& area)
{
    lines_.clear();
    const ItemList& items = param_.items;
    if (items.empty())
        return;
    // Lines from items carry the full text width, not a measured one.
    const float limit = area.getTextWidth();
    size_t top = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].selected) {
            top = i;
            break;
        }
    }
    if (param_.fieldType == PL_Field_ComboBox) {
        lines_.push_back({ items[top].displayText, limit, false });
        return;
    }
    // A list box shows the first selected item and fills the rows after it
    // up to the end of the list, moving up while rows stay empty.
    const PF_RectangleTD box = area.getBox();
    const float inset = area.getInset();
    const float size = param_.font.size;
    const float avail = box.y2 - 2 * inset;
    int64_t rows = lineCount(avail / size);
    // A remainder of more than half a line counts as another row: at size 12, 60 gives 5 rows,
    // while 67 exceeds 5.5 * 12 = 66 and gives 6.
    if (avail > size * (static_cast<float>(rows) + 0.5f))
        ++rows;
    const int64_t following = static_cast<int64_t>(items.size() - top);
    // Each step back shows one more earlier item and uses up one empty row, while following stays
    // fixed. With 10 items, top 8 and 5 rows, following is 2 and the loop stops at top 5, so items
    // 5 to 9 fill the rows.
    while (top > 0 && following < rows) {
        --top;
        --rows;
    }
    lines_.reserve(items.size() - top);
    for (size_t i = top; i < items.size(); ++i)
        lines_.push_back({ items[i].displayText, limit, items[i].selected });
}

} // namespace PDFAcroForm
