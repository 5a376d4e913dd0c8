#pragma once

// Draws one widget appearance from its parts: the border, a push button's
// icon and caption laid out side by side, and the field's text lines in a
// marked-content section clipped to the border's content, each line placed
// by a vertical and a horizontal alignment.

#include "PdfAcroFormText.h"

#include <memory>
#include <vector>

namespace PDFAcroForm {

struct CTypeSetterParam {
    std::shared_ptr<CBorder> border;
    std::shared_ptr<CText> text;
    std::shared_ptr<CIconForm> icon; // may be null
    std::shared_ptr<CPainter> painter;
    int32_t alignment = PL_FTAlign_Center; // left for list and combo boxes
    int32_t fieldType = PL_Field_NotSet;
    bool multiline = false;
    int32_t captionPosition = 0; // as stored, checked for push buttons

    static CTypeSetterParam read(const CPropertyMap& properties);
};

// Moves the painter's text position for one line.
class AlignAlgorithm {
public:
    explicit AlignAlgorithm(const CTypeSetterParam& param) : param_(param) {}
    virtual void apply(float lineWidth) = 0;
    virtual ~AlignAlgorithm() = default;

protected:
    // The rectangle a line is aligned in horizontally: a push button's
    // caption bounds, else the border's content.
    Bounds lineArea() const;
    const CTypeSetterParam& param_;
};

class AlignVertical : public AlignAlgorithm {
public:
    using AlignAlgorithm::AlignAlgorithm;
    void apply(float lineWidth) override;
};

class AlignLeft : public AlignAlgorithm {
public:
    using AlignAlgorithm::AlignAlgorithm;
    void apply(float lineWidth) override;
};

class AlignCenter : public AlignAlgorithm {
public:
    using AlignAlgorithm::AlignAlgorithm;
    void apply(float lineWidth) override;
};

class AlignRight : public AlignAlgorithm {
public:
    using AlignAlgorithm::AlignAlgorithm;
    void apply(float lineWidth) override;
};

class CTypeSetter {
public:
    explicit CTypeSetter(CTypeSetterParam param);
    virtual ~CTypeSetter() = default;
    // "q", the border, a push button's icon and caption or the field's
    // text, "Q". Throws BasicException for a push button's caption
    // position outside 0 to 6, before anything is drawn.
    virtual void draw();
    // The text lines, in the on states only (0, 2, 4).
    virtual void drawText();

private:
    CTypeSetterParam param_;
    std::vector<std::unique_ptr<AlignAlgorithm>> aligns_;
};

} // namespace PDFAcroForm
