#pragma once

#include "FOTree/KWRObject.h"

// The element classes whose behaviour is not built yet. Each keeps the
// identity of its element (type id, type name, element name, whether it is
// inline) and otherwise takes any child and any text, lets every property
// apply and lays nothing out.

namespace RynEngine {

// Base of the placeholders of the XSL-FO namespace.
// Both bases carry an identity of their own, so that a checked downcast to
// a base answers only for placeholders.
class RYNENGINE_API FOPlaceholder : public FObject {
    KW_DECLARE_TYPE(FOPlaceholder, FObject, 0x3F9D27C4u)
public:
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    bool acceptsText() const override { return true; }
    bool isApplicableProperty(FPName name) const override;

protected:
    FOPlaceholder(KwDocument* owner, KwName localName)
        : FObject(owner, localName)
    {
    }
    ~FOPlaceholder() override;
};

// Base of the placeholders of the extension namespace.
class RYNENGINE_API KWROPlaceholder : public KWRObject {
    KW_DECLARE_TYPE(KWROPlaceholder, KWRObject, 0x6A41E0B7u)
public:
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    bool acceptsText() const override { return true; }
    bool isApplicableProperty(FPName name) const override;

protected:
    KWROPlaceholder(KwDocument* owner, KwName localName)
        : KWRObject(owner, localName)
    {
    }
    ~KWROPlaceholder() override;
};

#define RYN_PLACEHOLDER(cls, base, nameId, typeId, inl)                                            \
    class RYNENGINE_API cls : public base {                                                        \
        KW_DECLARE_TYPE(cls, base, typeId)                                                         \
    public:                                                                                        \
        explicit cls(KwDocument* owner)                                                            \
            : base(owner, KwName::fromRaw(nameId))                                                 \
        {                                                                                          \
        }                                                                                          \
        KwName getFOName() const override { return KwName::fromRaw(nameId); }                      \
        bool isInline() const override { return inl; }                                             \
                                                                                                   \
    protected:                                                                                     \
        ~cls() override;                                                                           \
    };
#define FO_ELEMENT(cls, name, id, inl, built) RYN_FO_PLACEHOLDER_##built(cls, name, id, inl)
#define RYN_FO_PLACEHOLDER_0(cls, name, id, inl) RYN_PLACEHOLDER(cls, FOPlaceholder, name, id, inl)
#define RYN_FO_PLACEHOLDER_1(cls, name, id, inl)
#define KWR_ELEMENT(cls, name, id, inl) RYN_PLACEHOLDER(cls, KWROPlaceholder, name, id, inl)
#define KWR_BUILT_ELEMENT(cls, name, id, inl)
#include "FOTree/FOElementTable.def"
#undef RYN_FO_PLACEHOLDER_0
#undef RYN_FO_PLACEHOLDER_1
#undef RYN_PLACEHOLDER

} // namespace RynEngine
