#pragma once

#include "MifAttributeFont.h"

#include <vector>

namespace RynMifOut {

// A paragraph format, written as a "Pgf" statement with its tab stops and
// its own font.
class MifAttributePgf : public MifAttributeName {
public:
    // An empty format without a name.
    MifAttributePgf() = default;
    // The default paragraph format under the name.
    explicit MifAttributePgf(const UnicodeString& name);

    std::vector<MifAttributeTabStop>& getTabStops() { return tabStops_; }
    MifAttributePgfFont& getFont() { return font_; }
    const MifAttributePgfFont& getFont() const { return font_; }

    void write(MifWriter& writer) const override;

private:
    std::vector<MifAttributeTabStop> tabStops_;
    MifAttributePgfFont font_;
};

} // namespace RynMifOut
