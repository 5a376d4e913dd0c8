#pragma once

#include "MifAttribute.h"

namespace RynEngine {
class Area;
}

namespace RynMifOut {

class MifColorTags;
struct MifFontTraits;

// A character format, written as a "Font" statement (a paragraph format's
// own font as "PgfFont").
class MifAttributeFont : public MifAttributeName {
public:
    MifAttributeFont() = default;
    explicit MifAttributeFont(const UnicodeString& name)
        : MifAttributeName(name)
    {
    }

    MifNameId getStatementName() const { return statementName_; }

    // The default character format, replacing every statement.
    void setDefaults();
    // The character format of a text area, replacing every statement; the
    // colour's tag comes from the colour catalog.
    void setFromArea(const RynEngine::Area& area, MifColorTags& colors);
    void setFromTraits(const MifFontTraits& traits, MifColorTags& colors);
    // A font change inside a paragraph of the base format: the format of
    // the area less what the change need not say.
    void setChangesFromArea(const MifAttributeFont& base, const RynEngine::Area& area,
                            MifColorTags& colors);
    void setChangesFromTraits(const MifAttributeFont& base, const MifFontTraits& traits,
                              MifColorTags& colors);

    void write(MifWriter& writer) const override;

protected:
    explicit MifAttributeFont(MifNameId statementName)
        : statementName_(statementName)
    {
    }

private:
    MifNameId statementName_ = MN_Font;
};

// The font of a paragraph format.
class MifAttributePgfFont : public MifAttributeFont {
public:
    MifAttributePgfFont()
        : MifAttributeFont(MN_PgfFont)
    {
    }
};

} // namespace RynMifOut
