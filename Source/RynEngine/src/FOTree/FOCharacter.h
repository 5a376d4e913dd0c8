#pragma once

#include <RynEngine/FOTree/TextFO.h>

namespace RynEngine {

// fo:character: one character given by its character property and laid out
// with the element's own properties. It is a text for bidi resolution, text
// analysis and line building; its text is the computed character once its
// properties are refined. It stays an element of the tree, so that a saved
// tree keeps it with its properties.
class RYNENGINE_API FOCharacter : public TextFO {
    KW_DECLARE_TYPE(FOCharacter, TextFO, 0xC88A8896u)
public:
    explicit FOCharacter(KwDocument* owner);

    int32_t getNodeType() const override { return ELEMENT_NODE; }
    UnicodeString getNodeName() const override { return FObject::getNodeName(); }
    UnicodeString getNodeValue() const override { return UnicodeString(); }
    void setNodeValue(const UnicodeString&) override { }
    KwName getFOName() const override { return KwName::fromRaw(KN_character); }
    bool acceptsText() const override { return false; }
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    KwNameList getPropertyGroups() const override;
    KwNameList getSpecificProperties() const override;

    // The stored character once the properties are refined; before that,
    // the character as written (empty when none is given).
    UnicodeString getText() const override;
    // A copy is a plain text node holding the character, not yet resolved
    // for bidi.
    KwPtr<KwNode> cloneNode(bool deep) const override;
    void refineProperties() override;
    // Lays the character out in an inline area of its own.
    void format() override;

protected:
    ~FOCharacter() override;
};

} // namespace RynEngine
