#pragma once

#include <RynEngine/Properties/FPTableRow.h>
#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace KwCommonNS {
class KwTokenizer;
}

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;

class FObject;

// Builds the property tables (index, initial values, keyword lists) once per
// process. Safe to call from several threads; lookups call it themselves
// when the engine has not yet done so.
RYNENGINE_API void initPropertyTables();

// A formatting-property name: a reference to its row of the
// property-definition table, the namespace prefix it was written with and
// the name as written (which may carry a component, as in
// space-before.optimum). Three words, passed by value; holds no resources.
// After the tables are built every thread reads them without a lock.
class RYNENGINE_API FPName {
public:
    // Vocabularies of a lookup (a bit set).
    enum Vocabulary : int32_t {
        VOC_FO = 1,
        VOC_CSS = 2,
        VOC_EXT = 4,
        VOC_TRAIT = 8,
        VOC_XML = 16,
        VOC_ALL = 31,
    };

    // The undefined name (row 0).
    FPName();
    // The name looked up in all vocabularies.
    explicit FPName(KwNameEnum name);
    explicit FPName(KwName name);
    // The name of the value (getNameValue), looked up in all vocabularies.
    explicit FPName(const KwValue& value);
    // An attribute or property name in a namespace; the namespace selects
    // the vocabularies (empty or XSL-FO, XML, extension, trait, CSS
    // property namespace, any other).
    FPName(KwName namespaceUri, KwName localName);

    // The row and its number (0 for the undefined name).
    const FPTableRow& getRow() const { return *row_; }
    int32_t getRowIndex() const;
    // The name of a row by number; the undefined name out of range.
    static FPName fromRowIndex(int32_t index);
    // Number of rows, row 0 included.
    static int32_t getRowCount();

    // The row's name.
    KwName getLocalName() const { return KwName::fromRaw(row_->name); }
    KwName getName() const { return getLocalName(); }
    operator KwName() const { return getLocalName(); }
    operator KwNameEnum() const { return static_cast<KwNameEnum>(row_->name); }
    // The name handed to the constructor.
    KwName getSpecifiedName() const { return specified_; }
    // The stored prefix, else the prefix of the row's kind ("kw" for kinds
    // 3 to 7, "xml" for 8, the trait prefix for 9, none otherwise).
    KwName getPrefix() const;
    void setPrefix(KwName prefix) { prefix_ = prefix; }
    // Whether a prefix is stored (the name was written with one).
    bool hasStoredPrefix() const { return !prefix_.isEmpty(); }
    KwName getNamespaceUri() const;
    // The local name alone when the prefix is empty or "kw", else
    // prefix:local.
    KwName getQName() const;
    KwValue getInitialValue() const;
    // Whether the keyword is in the row's keyword list.
    bool takesEnumToken(KwName keyword) const;
    KwName getTraitMapping() const;
    KwName getGroup() const;
    int32_t getGroupId() const { return row_->group; }
    // The shorthand this property belongs to, or the empty name.
    KwName getShorthandName() const;

    int32_t getKind() const { return row_->kind; }
    bool isUndefined() const { return row_->name == 0; }
    bool isFOProperty() const { return kindIn(0x00DB); } // 0, 1, 3, 4, 6, 7
    bool isCssProperty() const { return kindIn(0x00ED); } // 0, 2, 3, 5, 6, 7
    bool isCssStdProperty() const { return kindIn(0x0045); } // 0, 2, 6
    bool isCssExtProperty() const { return kindIn(0x00A8); } // 3, 5, 7
    bool isTrait() const { return !isUndefined() && !isShorthand(); }
    bool isProperty() const { return !isUndefined() && !has(FPFlag::TRAIT); }
    bool isStdProperty() const { return !isUndefined() && !has(FPFlag::EXT | FPFlag::TRAIT); }

    bool takesListSyntax() const { return has(FPFlag::LIST); }
    bool takesCsvSyntax() const { return has(FPFlag::CSV); }
    bool takesComplexSyntax() const { return has(FPFlag::COMPLEX_MASK); }
    bool takesInteger() const { return has(FPFlag::INT); }
    bool takesNumber() const { return has(FPFlag::NUMBER_MASK); }
    bool takesLength() const { return has(FPFlag::LENGTH_MASK); }
    bool takesLengthRange() const { return has(FPFlag::LRANGE); }
    bool takesLengthConditional() const { return has(FPFlag::LCOND); }
    bool takesLengthBpIpDirection() const { return has(FPFlag::BPIP); }
    bool takesSpace() const { return has(FPFlag::SPACE); }
    bool takesKeep() const { return has(FPFlag::KEEP); }
    bool takesAngle() const { return has(FPFlag::ANGLE); }
    bool takesTime() const { return has(FPFlag::TIME); }
    bool takesFrequency() const { return has(FPFlag::FREQ); }
    bool takesColor() const { return has(FPFlag::COLOR); }
    bool takesCharacter() const { return has(FPFlag::CHAR); }
    bool takesString() const { return has(FPFlag::STR); }
    bool takesStringOrCharacter() const { return has(FPFlag::CHAR | FPFlag::STR); }
    bool takesName() const { return has(FPFlag::NAME); }
    bool takesIdIdref() const { return has(FPFlag::ID); }
    bool takesLangScript() const { return has(FPFlag::LANG); }
    bool takesUriSpecification() const { return has(FPFlag::URI); }
    bool takesStringNameEtc() const { return has(FPFlag::STRING_ETC_MASK); }
    bool takesDpi() const { return has(FPFlag::DPI); }
    bool isNonNegative() const { return has(FPFlag::NNEG); }
    bool isInheritable() const { return has(FPFlag::INH); }
    bool takesPercentage() const { return has(FPFlag::PCT); }
    bool isShorthand() const { return has(FPFlag::SH); }
    bool isExtProperty() const { return has(FPFlag::EXT); }
    bool isNonPropertyBasedTrait() const { return has(FPFlag::TRAIT); }
    bool takesNumeric() const { return has(FPFlag::NUMERIC_MASK); }
    bool takesCompoundValue() const { return has(FPFlag::COMPOUND_MASK); }

    // Compound names ("space-before.optimum").
    static KwName getMainPartFromCompoundName(KwName name);
    static KwName getSubPartFromCompoundName(KwName name);
    static KwName makeCompoundName(KwName main, KwName sub);
    bool hasSubPart() const;
    KwName getSubPart() const;
    KwName getCompoundName() const;

    // "inherit", "initial" and "unset".
    static bool isInheritEtcKeyword(KwName keyword);
    // Normalises an attribute's namespace (and for xlink:href its local
    // name); true and nothing changed for an empty namespace and a local
    // name other than "id" and "lang".
    static bool normalizeAttributeNamespace(KwName& namespaceUri, KwName& localName);

    // CSS name forms.
    static KwName getPrefixFromCssName(KwName name);
    static KwName getLocalPartFromCssName(KwName name);
    static KwName makeCssName(KwName prefix, KwName localName);
    static bool removeKWprefix(UnicodeString& text);
    static bool isIgnorableName(const UnicodeString& text);
    KwName getCssName() const;
    bool normalizeCssEnumValue(KwName& keyword) const;
    // Gives a property set on a CSS-styled element the prefix of its CSS
    // form. Every element is a formatting object until CSS documents are
    // read, so this changes nothing yet; fixCssPrefix is the step for a
    // CSS-styled element.
    void fixPrefix(const FObject* element);
    void fixCssPrefix();

    // Whether a parsed value is acceptable for the property (FO mode for
    // attributes and refinement, CSS mode for the style-sheet validator);
    // may replace the value by its normalised form. A compound value
    // rejected because of one component names it in *component.
    bool checkPropertyValue(KwValue& value, KwName* component = nullptr, bool css = false) const;
    bool takesComponent(KwName component) const;
    // Whether the text behind the value (the tokenizer stands just behind
    // it) continues an expression.
    static bool continuesExpression(const KwValue& value, const KwTokenizer& tokenizer);
    static bool isCounterStyleKeyword(KwName keyword);
    static UnicodeString getListMarkerSuffix(KwName keyword);

    // Releases the initial values and keyword lists; the next lookup builds
    // the tables again.
    static void cleanup();
    // The name text made lower case.
    static KwName lowerCaseName(KwName name);
    // The lower-cased name without the extension's CSS vendor prefix.
    static KwName normalizeCssName(KwName name);

    friend bool operator==(const FPName& a, const FPName& b) { return a.row_ == b.row_; }
    friend bool operator!=(const FPName& a, const FPName& b) { return a.row_ != b.row_; }

private:
    bool has(uint32_t mask) const { return (row_->flags & mask) != 0; }
    bool kindIn(uint32_t kindMask) const
    {
        return !isUndefined() && ((kindMask >> row_->kind) & 1u) != 0;
    }
    void init(KwName name, int32_t vocabularies);
    void setUndefined();
    bool checkSingle(KwValue& value, KwName* component, bool css) const;
    bool checkCompound(const KwValue& value, KwName* component, bool css) const;
    bool checkString(KwValue& value, bool css) const;

    const FPTableRow* row_;
    KwName prefix_;
    KwName specified_;
};

} // namespace RynEngine
