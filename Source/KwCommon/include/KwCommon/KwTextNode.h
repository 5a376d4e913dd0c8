#pragma once

#include <KwCommon/KwNode.h>

namespace KwCommonNS {

// Character data. The characters live in the document's arena, one byte
// each when all of them are below 256; a changed text takes new arena memory
// (the old stays until the document goes).
class KWCOMMON_API KwTextNode : public KwNode {
    KW_DECLARE_TYPE(KwTextNode, KwNode, 0x5A1C0D12u)
public:
    KwTextNode(KwDocument* owner, const UnicodeString& text);

    int32_t getNodeType() const override { return TEXT_NODE; }
    UnicodeString getNodeName() const override { return u"#text"; }
    UnicodeString getNodeValue() const override { return getText(); }
    void setNodeValue(const UnicodeString& text) override { setText(text); }
    UnicodeString getText() const override;
    int32_t getTextLength() const;
    void setText(const UnicodeString& text) override;
    void appendText(const UnicodeString& text);

    KwPtr<KwNode> cloneNode(bool deep) const override;

protected:
    ~KwTextNode() override;

private:
    uint32_t length_ = 0;
    const void* text_ = nullptr;
};

// A comment; its value is the comment's text.
class KWCOMMON_API KwComment : public KwNode {
    KW_DECLARE_TYPE(KwComment, KwNode, 0x5A1C0D13u)
public:
    KwComment(KwDocument* owner, const UnicodeString& text) : KwNode(owner), text_(text) {}

    int32_t getNodeType() const override { return COMMENT_NODE; }
    UnicodeString getNodeName() const override { return u"#comment"; }
    UnicodeString getNodeValue() const override { return text_; }
    void setNodeValue(const UnicodeString& text) override { text_ = text; }

    KwPtr<KwNode> cloneNode(bool deep) const override;

protected:
    ~KwComment() override = default;

private:
    UnicodeString text_;
};

// A processing instruction: its name is the target, its value the data.
class KWCOMMON_API KwProcessingInstruction : public KwNode {
    KW_DECLARE_TYPE(KwProcessingInstruction, KwNode, 0x5A1C0D14u)
public:
    KwProcessingInstruction(KwDocument* owner, const UnicodeString& target,
                            const UnicodeString& data)
        : KwNode(owner), target_(target), data_(data)
    {
    }

    int32_t getNodeType() const override { return PROCESSING_INSTRUCTION_NODE; }
    UnicodeString getNodeName() const override { return target_; }
    UnicodeString getNodeValue() const override { return data_; }
    void setNodeValue(const UnicodeString& data) override { data_ = data; }
    const UnicodeString& getTarget() const { return target_; }

    KwPtr<KwNode> cloneNode(bool deep) const override;

protected:
    ~KwProcessingInstruction() override = default;

private:
    UnicodeString target_;
    UnicodeString data_;
};

} // namespace KwCommonNS
