#pragma once

#include "MifAttribute.h"

#include <KwCommon/KwColor.h>

namespace RynMifOut {

// A colour of the colour catalog: its tag and its CMYK components in
// percent; a reserved colour adds its reserved keyword.
class MifAttributeColor : public MifAttributeName {
public:
    MifAttributeColor() = default;
    explicit MifAttributeColor(const UnicodeString& name)
        : MifAttributeName(name)
    {
    }

    // A user colour: the tag and the components of the colour's CMYK form.
    void setFromColor(const UnicodeString& tag, const KwCommonNS::KwColor& color);
    // One of the 16 reserved colours, by its name id (MN_Black ... MN_Salmon);
    // another id leaves the colour unchanged.
    void setReserved(MifNameId color);
    // The reserved keyword (MN_ColorIsBlack and its kin), 0 for user colours.
    MifNameId getReservedKind() const { return reservedKind_; }

    void write(MifWriter& writer) const override;

private:
    void setComponents(float cyan, float magenta, float yellow, float black);

    MifNameId reservedKind_ = 0;
};

// The reserved colours by index, in the order the colour catalog makes
// them: Black, White, Red ... Olive, Salmon; 0 outside the range.
constexpr int32_t kMifReservedColorCount = 16;
MifNameId getMifReservedColor(int32_t index);

} // namespace RynMifOut
