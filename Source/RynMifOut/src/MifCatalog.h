#pragma once

// The catalogs near the top of a MIF file: colours, paragraph formats,
// character formats and rulings, each entry under its tag. Conversion code
// hands a catalog a colour or a border side and receives the tag; an entry
// is added the first time its tag is needed.

#include "MifAttributeColor.h"
#include "MifAttributeFont.h"
#include "MifAttributePgf.h"
#include "MifAttributeRuling.h"
#include "MifColorTags.h"

#include <KwCommon/KwName.h>

#include <map>
#include <memory>

namespace RynMifOut {

class MifElement;

using KwCommonNS::KwColor;

class MifCatalog {
public:
    MifCatalog() = default;
    MifCatalog(const MifCatalog&) = delete;
    MifCatalog& operator=(const MifCatalog&) = delete;
    virtual ~MifCatalog();

    // The catalog statement with every entry in ascending tag order (code
    // units: upper-case letters before lower-case ones).
    virtual void write(MifWriter& writer) const;
    // Whether an entry has the word of the id as its tag.
    bool contains(MifNameId name) const;
    bool contains(const UnicodeString& tag) const { return entries_.count(tag) != 0; }
    size_t size() const { return entries_.size(); }
    // The entry of a tag, or null.
    MifAttribute* find(const UnicodeString& tag) const;
    MifNameId getStatementName() const { return statementName_; }
    // The document element that holds the catalog (not owned).
    MifElement* getDocumentElement() const { return documentElement_; }
    void setDocumentElement(MifElement* element) { documentElement_ = element; }

protected:
    explicit MifCatalog(MifNameId statementName)
        : statementName_(statementName)
    {
    }

    MifNameId statementName_ = 0;
    MifElement* documentElement_ = nullptr;
    std::map<UnicodeString, std::unique_ptr<MifAttribute>> entries_;
};

// The colours: the 16 reserved ones from the start, the others as they are
// asked for.
class MifCatalogColor : public MifCatalog, public MifColorTags {
public:
    MifCatalogColor();

    // The tag of a colour: the reserved colour of the common library's
    // eight colour names (black, blue, cyan, green, magenta, red, white,
    // yellow), else the colour's text with a leading "#" made "C".
    static UnicodeString colorTag(const KwColor& color);
    // The colour's entry, added when its tag is new; the first colour of a
    // tag decides the entry's components.
    MifAttributeColor& getColor(const KwColor& color);
    UnicodeString getColorTag(const KwColor& color) override;
};

// The paragraph formats: "Body".
class MifCatalogPgf : public MifCatalog {
public:
    MifCatalogPgf();

    // A fresh default format under the tag, replacing any of that tag.
    MifAttributePgf& addPgf(const UnicodeString& tag);
    MifAttributePgf& addPgf(MifNameId tag) { return addPgf(getMifNameText(tag)); }
};

// The character formats; nothing adds any.
class MifCatalogFont : public MifCatalog {
public:
    MifCatalogFont();
};

// The rulings: "Very Thin", "Thin", "Medium", "Thick", "Double", and one
// per border width and colour that a conversion asks for.
class MifCatalogRuling : public MifCatalog {
public:
    MifCatalogRuling();

    // Adds the ruling unless its tag is taken (the existing one stays).
    void addRuling(const UnicodeString& tag, float penWidth, float gap, int32_t separation,
                   const UnicodeString& colorTag, const UnicodeString& pen, int32_t lines);
    // The tag of a ruling that draws a border side (style, colour, width in
    // points), added when new, its colour added to the colour catalog; the
    // empty text for a side that draws nothing (no style, none, no colour,
    // no width). Sides whose widths share a tag share the first one's
    // ruling.
    UnicodeString getRulingTag(KwName style, const KwColor& color, float width,
                               MifCatalogColor& colors);
};

} // namespace RynMifOut
