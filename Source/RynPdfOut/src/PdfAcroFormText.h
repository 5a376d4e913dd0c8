#pragma once

// The text of a form-field widget as lines: a text field's value (as
// asterisks for a password, wrapped at blanks for a multi-line field), a
// check box's or radio button's mark, a push button's caption, a combo
// box's chosen item and a list box's visible items with their selection.

#include "PdfAcroFormBorders.h"

#include <memory>
#include <vector>

namespace PDFAcroForm {

// What the text is made from, read from the properties.
struct CTextParam {
    PF_FontTD font;
    UnicodeString display; // what is shown
    bool multiline = false;
    bool password = false;
    ItemList items;
    int32_t fieldType = PL_Field_NotSet;
    int32_t captionPosition = 0;

    static CTextParam read(const CPropertyMap& properties);
};

// The mark a button style shows in the symbol font ("n", "4", "l", "u",
// "8", "H" for square, check, circle, diamond, cross, star); 0 outside 0
// to 5.
char16_t buttonStyleGlyph(int32_t style);

// One laid-out line.
struct CMetaString {
    UnicodeString text;
    float width = 0;
    bool selected = false;
};

// Tokens of a text: each a longest run of the separator or of anything
// else. At the end when the token is empty.
class CWordIterator {
public:
    CWordIterator(const UnicodeString& text, char16_t separator = u' ');
    bool atEnd() const { return length_ == 0; }
    void next();
    UnicodeString token() const { return text_.tempSubString(start_, length_); }
    // Where the token ends in the text.
    int32_t end() const { return start_ + length_; }
    bool isSeparator() const { return !atEnd() && text_.charAt(start_) == separator_; }

private:
    void scan();
    const UnicodeString& text_;
    int32_t start_ = 0;
    int32_t length_ = 0;
    char16_t separator_;
};

class CText : public Component {
public:
    CText(CTextParam param, std::shared_ptr<CPainter> painter)
        : param_(std::move(param)), painter_(std::move(painter))
    {
    }
    // The display text's width in the current font and the font size.
    std::pair<float, float> getPreferredSize() override;
    // Fills the lines for the area's geometry.
    virtual void layoutLines(const CBaseBorder& area);

    const CTextParam& param() const { return param_; }
    const std::vector<CMetaString>& lines() const { return lines_; }

protected:
    CTextParam param_;
    std::shared_ptr<CPainter> painter_;
    std::vector<CMetaString> lines_;
};

// The text of list and combo boxes: their items.
class CTextEx : public CText {
public:
    using CText::CText;
    void layoutLines(const CBaseBorder& area) override;
};

// A count of lines from a real quotient, truncated; 0 for what is not a
// number or below 0, and bounded, so no size makes the conversion
// undefined.
int32_t lineCount(float quotient);

} // namespace PDFAcroForm
