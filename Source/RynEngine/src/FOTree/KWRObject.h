#pragma once

#include <RynEngine/FOTree/FObject.h>

namespace RynEngine {

inline constexpr uint32_t KWROBJECT_TYPE_ID = 0x164ACA8Fu;
inline constexpr uint32_t KWRO_NOP_TYPE_ID = 0x35585747u;

// Base of the elements of the extension namespace (prefix kwr).
class RYNENGINE_API KWRObject : public FObject {
    KW_DECLARE_TYPE(KWRObject, FObject, KWROBJECT_TYPE_ID)
public:
    KwName getNamespaceUri() const override;
    KwName getPrefix() const override;
    bool isKWRO() const override { return true; }

protected:
    KWRObject(KwDocument* owner, KwName localName);
    ~KWRObject() override = default;
};

// An extension element without behaviour, kept under the name it was made
// with: it takes any child and text and is neutral to its parent.
class RYNENGINE_API KWRO_nop : public KWRObject {
    KW_DECLARE_TYPE(KWRO_nop, KWRObject, KWRO_NOP_TYPE_ID)
public:
    KWRO_nop(KwDocument* owner, KwName localName)
        : KWRObject(owner, localName)
        , name_(localName)
    {
    }

    KwName getFOName() const override { return name_; }
    bool isNeutral() const override { return true; }
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    bool acceptsText() const override { return true; }

protected:
    ~KWRO_nop() override;

private:
    KwName name_;
};

} // namespace RynEngine
