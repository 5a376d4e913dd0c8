#pragma once

#include <RynEngine/FOTree/FObject.h>

// The members every element class with a fixed element name declares: its
// constructor, its element name and its specific properties.
#define RYN_FO_ELEMENT_MEMBERS(cls, base, nameId)                                                  \
public:                                                                                            \
    explicit cls(KwDocument* owner)                                                                \
        : base(owner, KwName::fromRaw(nameId))                                                     \
    {                                                                                              \
    }                                                                                              \
    KwName getFOName() const override                                                              \
    {                                                                                              \
        return KwName::fromRaw(nameId);                                                            \
    }                                                                                              \
    KwNameList getSpecificProperties() const override;                                             \
                                                                                                   \
protected:                                                                                         \
    ~cls() override;                                                                               \
                                                                                                   \
public:
