#pragma once

#include <RynEngine/FOTree/FObject.h>

namespace RynEngine {

inline constexpr uint32_t TEXTFO_TYPE_ID = 0x40084E9Cu;

// A run of text under a formatting object. It is a formatting object
// itself (so that the formatting loop and property lookups treat it like
// any other) and a text node for the tree: its node name is "#text".
class RYNENGINE_API TextFO : public FObject {
    KW_DECLARE_TYPE(TextFO, FObject, TEXTFO_TYPE_ID)
public:
    // The text is kept as given.
    TextFO(KwDocument* owner, const UnicodeString& text);

    int32_t getNodeType() const override { return TEXT_NODE; }
    UnicodeString getNodeName() const override { return u"#text"; }
    UnicodeString getNodeValue() const override { return text_; }
    void setNodeValue(const UnicodeString& text) override { setText(text); }
    KwName getFOName() const override { return KwName::fromRaw(KN__text); }
    bool isText() const override { return true; }
    bool isInline() const override { return true; }
    bool isBidiDone() const override { return level_ >= 0; }
    void bidiDone(int32_t level) override { level_ = level; }
    KwPtr<KwNode> cloneNode(bool deep) const override;

    UnicodeString getText() const override { return text_; }
    const UnicodeString& getTextRef() const { return text_; }
    // Stores the text in the Unicode normalization form the formatter
    // settings name.
    void setText(const UnicodeString& text) override;
    int32_t getBidiLevel() const { return level_; }
    // Cuts the text at the offset: this node keeps what comes before it, a
    // new node with the rest is inserted right after this one and answered.
    // Null (and nothing changed) when the offset is not inside the text or
    // the node has no parent.
    KwPtr<TextFO> splitAt(int32_t offset);

    // Lays the text out in the current area of the formatting context; an
    // empty text, or no formatting context, does nothing.
    void format() override;

protected:
    // For an element that is also a text (fo:character): its own element
    // name, no text yet.
    TextFO(KwDocument* owner, KwName localName);
    ~TextFO() override = default;

private:
    UnicodeString text_;
    int32_t level_ = -1;
};

} // namespace RynEngine
