#pragma once

#include <RynGraphic/MathMLOptionValue.h>
#include <RynGraphic/MathMLRect.h>
#include <RynGraphic/RynGraphicExport.h>

#include <RynCommon/MathMLName.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwError.h>
#include <KwCommon/KwGeometry.h>

#include <unicode/unistr.h>

#include <deque>
#include <istream>
#include <memory>
#include <vector>

namespace RynFont {
class RyFontManager;
}

namespace RynGraphic {
class MathMLSettingMap;
class RYNParameters;
}

namespace RynGraphicMathML {

class MathMLCharacters;
class MathMLElement;
class MathMLFontManager;
class MathMLLength;
class MathMLOperatorDictionary;

// A MathML formula as a document of element classes: the parser builds the
// tree through createElementNS, then every element sets its attributes up
// and rewrites content markup into presentation markup, from the root
// down, and the root is laid out at the origin at font size 1. The document owns the elements, the length converter, the font
// metrics and the character tables the elements reach through it, and a
// queue of the non-fatal errors they report.
//
// Bad input is bounded (MathMLLimits.h): a nest deeper than
// kMaxElementDepth or more than kMaxElementCount elements ends the load
// with a KwError, as a malformed document does.
class RYNGRAPHIC_API MathMLDocument : public KwCommonNS::KwDocument {
    KW_DECLARE_TYPE(MathMLDocument, KwCommonNS::KwDocument, 0x0CB864D4u)

public:
    MathMLDocument();

    // Loads the formula (from the stream, or from the XML text itself),
    // configures the document and converts it. Throws the KwError of a
    // malformed document, of a bound exceeded or of a fatal element
    // error. The parameters are not owned and must outlive the document.
    void setInfo(std::istream* stream, RynFont::RyFontManager* fontManager,
                 const RynGraphic::RYNParameters* parameters,
                 const icu::UnicodeString& baseUri = icu::UnicodeString());
    void setInfo(const icu::UnicodeString& xml, RynFont::RyFontManager* fontManager,
                 const RynGraphic::RYNParameters* parameters);

    // The element factory: an element class for every name of the MathML
    // vocabulary in the MathML namespace, none for anything else.
    KwCommonNS::KwPtr<KwCommonNS::KwElement> createElementNS(
        KwCommonNS::KwName ns, KwCommonNS::KwName qname, KwCommonNS::KwName localName) override;
    using KwCommonNS::KwDocument::createElementNS;

    // The formula box in ems; empty at the origin without a root math.
    KwCommonNS::KwRectT<float> getMathAreaRect() const;
    // The reference block in ems.
    MathMLRect getFoBlockRect() const;
    // The root math element, or null.
    MathMLElement* getMathRoot() const;

    // Non-fatal errors are queued; a fatal one is thrown at once.
    void setError(const KwCommonNS::KwError& error);
    bool hasError() const { return !errors_.empty(); }
    // Removes and answers the newest error; an empty record when none.
    KwCommonNS::KwError getError();

    // Names of the MathML namespace that have no element class, and
    // elements of other namespaces met outside annotation-xml: they are
    // left out with their content; each name once, in the order met
    // ("prefix:local" or the local name as written).
    const std::vector<icu::UnicodeString>& getUnknownNames() const { return unknownNames_; }
    // Names of the elements laid out by a stand-in layout (a plain row, or
    // the plain token layout) because their own is not built yet; each
    // name once, in the order met.
    void recordUnbuiltLayout(const icu::UnicodeString& name);
    const std::vector<icu::UnicodeString>& getUnbuiltLayoutNames() const { return unbuiltNames_; }

    bool getInlineMode() const { return inlineMode_; }
    const RynGraphic::RYNParameters* getParameters() const { return parameters_; }
    const RynGraphic::MathMLSettingMap* getMathMLSettingMap() const;
    const MathMLOptionValue& getMathMLOptionValue() const { return optionValue_; }
    MathMLLength* getMathMLLength() const { return length_.get(); }
    MathMLFontManager* getMathMLFontManager() const { return fontManager_.get(); }
    const MathMLCharacters* getMathMLCharacters() const { return characters_.get(); }
    const MathMLOperatorDictionary* getOperatorDictionary() const;
    KwCommonNS::KwLength getRefWidth() const;
    KwCommonNS::KwLength getRefHeight() const;
    RynCommon::MathMLName getFontFamilyMode() const { return fontFamilyMode_; }
    const icu::UnicodeString& getFontFamily() const { return fontFamily_; }

protected:
    ~MathMLDocument() override;

private:
    // Configuration after the load: settings, em unit, fonts, the root's
    // defaults, then the conversion.
    void setInfoImpl(RynFont::RyFontManager* fontManager);
    // The bounds on the loaded tree (depth); throws beyond one.
    void checkTreeBounds() const;
    void recordUnknownName(KwCommonNS::KwName qname);
    // The element the parser is filling while it asks for a new one (the
    // document outside a load).
    KwCommonNS::KwNode* openParent() const;

    // Forgets the element made last once the parser is done with it.
    struct LoadScope {
        MathMLDocument& doc;
        explicit LoadScope(MathMLDocument& d) : doc(d) { doc.loading_ = true; }
        ~LoadScope()
        {
            doc.loading_ = false;
            doc.lastCreated_ = nullptr;
        }
    };

    bool inlineMode_ = true;
    const RynGraphic::RYNParameters* parameters_ = nullptr;
    std::unique_ptr<MathMLCharacters> characters_;
    MathMLOptionValue optionValue_;
    KwCommonNS::KwPtr<MathMLLength> length_;
    std::unique_ptr<MathMLFontManager> fontManager_;
    std::deque<KwCommonNS::KwError> errors_;
    icu::UnicodeString fontFamily_;
    RynCommon::MathMLName fontFamilyMode_;
    std::vector<icu::UnicodeString> unknownNames_;
    std::vector<icu::UnicodeString> unbuiltNames_;
    int32_t elementCount_ = 0;
    KwCommonNS::KwElement* lastCreated_ = nullptr;
    bool loading_ = false;
};

} // namespace RynGraphicMathML
