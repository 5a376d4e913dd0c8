#pragma once

#include "MifAttribute.h"

namespace RynMifOut {

// A ruling of the ruling catalog. Unlike the other formats it writes its
// tag from its statements ("RulingTag"), not from its name.
class MifAttributeRuling : public MifAttributeName {
public:
    MifAttributeRuling() = default;
    explicit MifAttributeRuling(const UnicodeString& name)
        : MifAttributeName(name)
    {
    }

    // Pen width and gap in points; the pen text is written bare.
    void setRuling(const UnicodeString& tag, float penWidth, float gap, int32_t separation,
                   const UnicodeString& colorTag, const UnicodeString& pen, int32_t lines);
    // An order of rulings: thinner pens first, then fewer lines, then tags.
    virtual bool rulingOrder(const MifAttributeRuling& other) const;

    void write(MifWriter& writer) const override;
};

} // namespace RynMifOut
