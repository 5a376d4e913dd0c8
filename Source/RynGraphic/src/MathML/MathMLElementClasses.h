#pragma once

// The element classes of a MathML document. Each answers its own type id
// and those of its bases. Until their own attribute set-up, conversion and
// layout are built, every class answers with the element base's
// (presentation containers and content elements add the few steps their
// bases define).

#include <RynGraphic/MathMLElement.h>

#include <map>
#include <vector>

namespace RynGraphicMathML {

// A class that adds nothing to its base but its identity.
#define RYN_MATHML_ELEMENT_CLASS(Class, Base, Id)                                \
    class Class : public Base {                                                  \
        KW_DECLARE_TYPE(Class, Base, Id)                                         \
    public:                                                                      \
        Class(MathMLDocument* document, KwName localName) : Base(document, localName) { } \
                                                                                 \
    protected:                                                                   \
        ~Class() override = default;                                             \
    };

// A token class: its text is laid out as text.
#define RYN_MATHML_TOKEN_CLASS(Class, Base, Id)                                  \
    class Class : public Base {                                                  \
        KW_DECLARE_TYPE(Class, Base, Id)                                         \
    public:                                                                      \
        Class(MathMLDocument* document, KwName localName) : Base(document, localName) { } \
        bool isTokenElement() const override { return true; }                    \
                                                                                 \
    protected:                                                                   \
        ~Class() override = default;                                             \
    };

// A presentation class that occupies no room and draws nothing.
#define RYN_MATHML_EMPTY_CLASS(Class, Id)                                        \
    class Class : public MathMLPresentationElement {                             \
        KW_DECLARE_TYPE(Class, MathMLPresentationElement, Id)                    \
    public:                                                                      \
        Class(MathMLDocument* document, KwName localName)                        \
            : MathMLPresentationElement(document, localName)                     \
        {                                                                        \
        }                                                                        \
        void layout(const MathMLPoint& point, double size) override { placeAt(point, size); } \
                                                                                 \
    protected:                                                                   \
        ~Class() override = default;                                             \
    };

RYN_MATHML_ELEMENT_CLASS(MathMLPresentationElement, MathMLElement, 0x1668016Fu)

// mrow, merror, mphantom and the classes built on them.
class MathMLPresentationContainer : public MathMLPresentationElement {
    KW_DECLARE_TYPE(MathMLPresentationContainer, MathMLPresentationElement, 0xB2BB69DAu)
public:
    MathMLPresentationContainer(MathMLDocument* document, KwName localName)
        : MathMLPresentationElement(document, localName)
    {
    }
    // The base set-up; an merror is then drawn in red.
    void initAttribute() override;

protected:
    ~MathMLPresentationContainer() override = default;
};

// mi, mn and none; the base of mo, mtext and ms.
class MathMLPresentationToken : public MathMLPresentationElement {
    KW_DECLARE_TYPE(MathMLPresentationToken, MathMLPresentationElement, 0x17D9A6B6u)
public:
    MathMLPresentationToken(MathMLDocument* document, KwName localName)
        : MathMLPresentationElement(document, localName)
    {
    }
    bool isTokenElement() const override { return true; }
    // none keeps a blank; a one-letter mi is italic.
    void initAttribute() override;
    // Lays the text out: the differential d and e as italic letters, the
    // invisible operators as nothing, italic side spaces, and for mn the
    // width of the integer part as "decimalpoint".
    void layout(const MathMLPoint& point, double size) override;
    // The extra side spaces of slanted text, in ems at e's font size;
    // (0, 0) for upright text and a null element.
    static void getItalicSpaces(const MathMLElement* e, double& lspace, double& rspace);

protected:
    ~MathMLPresentationToken() override = default;
};

class MathMLOperatorElement : public MathMLPresentationToken {
    KW_DECLARE_TYPE(MathMLOperatorElement, MathMLPresentationToken, 0x18F3E9B9u)
public:
    MathMLOperatorElement(MathMLDocument* document, KwName localName)
        : MathMLPresentationToken(document, localName)
    {
    }
    const KwValue& getForm() const { return form_; }

protected:
    ~MathMLOperatorElement() override = default;

    KwValue form_;
    bool formSet_ = false;
};

RYN_MATHML_TOKEN_CLASS(MathMLStringLitElement, MathMLPresentationToken, 0x30D5481Eu)
// mfenced; its layout and the conversions that fill its fields come later.
class MathMLFencedElement : public MathMLPresentationContainer {
    KW_DECLARE_TYPE(MathMLFencedElement, MathMLPresentationContainer, 0x13E849A6u)
public:
    MathMLFencedElement(MathMLDocument* document, KwName localName);

protected:
    ~MathMLFencedElement() override = default;

    std::vector<KwValue> list_;
    KwValue firstPair_[2];
    KwValue secondPair_[2];
    bool firstFlag_ = false;
    bool secondFlag_ = false;
};
RYN_MATHML_ELEMENT_CLASS(MathMLActionElement, MathMLPresentationContainer, 0x198E0B54u)

class MathMLEncloseElement : public MathMLPresentationContainer {
    KW_DECLARE_TYPE(MathMLEncloseElement, MathMLPresentationContainer, 0x19899D76u)
public:
    MathMLEncloseElement(MathMLDocument* document, KwName localName)
        : MathMLPresentationContainer(document, localName)
    {
    }

protected:
    ~MathMLEncloseElement() override = default;

private:
    std::vector<KwValue> notations_;
    std::vector<KwValue> drawn_;
};

class MathMLStyleElement : public MathMLPresentationContainer {
    KW_DECLARE_TYPE(MathMLStyleElement, MathMLPresentationContainer, 0xB4724A7Du)
public:
    MathMLStyleElement(MathMLDocument* document, KwName localName);
    // The seven named-space attributes, thinnest first.
    const std::vector<KwName>& getNamedSpaceNames() const { return namedSpaces_; }

protected:
    ~MathMLStyleElement() override = default;

private:
    std::vector<KwName> namedSpaces_;
};

class MathMLTableCellElement : public MathMLPresentationContainer {
    KW_DECLARE_TYPE(MathMLTableCellElement, MathMLPresentationContainer, 0x19A78B2Cu)
public:
    MathMLTableCellElement(MathMLDocument* document, KwName localName)
        : MathMLPresentationContainer(document, localName)
    {
    }

protected:
    ~MathMLTableCellElement() override = default;

private:
    std::vector<MathMLElement*> alignGroups_;
    std::vector<KwValue> groupAligns_;
};

RYN_MATHML_ELEMENT_CLASS(MathMLScriptElement, MathMLPresentationElement, 0x24C90CC4u)
RYN_MATHML_ELEMENT_CLASS(MathMLFractionElement, MathMLPresentationElement, 0x20733274u)
RYN_MATHML_EMPTY_CLASS(MathMLAlignGroupElement, 0x2B879087u)
RYN_MATHML_EMPTY_CLASS(MathMLAlignMarkElement, 0x2C430AB4u)
// mglyph: occupies no room and draws nothing.
class MathMLGlyphElement : public MathMLPresentationElement {
    KW_DECLARE_TYPE(MathMLGlyphElement, MathMLPresentationElement, 0x1788F184u)
public:
    MathMLGlyphElement(MathMLDocument* document, KwName localName)
        : MathMLPresentationElement(document, localName)
    {
    }
    void initAttribute() override;
    void layout(const MathMLPoint& point, double size) override { placeAt(point, size); }

protected:
    ~MathMLGlyphElement() override = default;
};
RYN_MATHML_ELEMENT_CLASS(MathMLPaddedElement, MathMLPresentationElement, 0xD243FBA7u)
RYN_MATHML_ELEMENT_CLASS(MathMLPreScriptsElement, MathMLPresentationElement, 0xA3CE6AC6u)
RYN_MATHML_ELEMENT_CLASS(MathMLRadicalElement, MathMLPresentationElement, 0x61023FC1u)
RYN_MATHML_ELEMENT_CLASS(MathMLSpaceElement, MathMLPresentationElement, 0x17A7E024u)

class MathMLUnderOverElement : public MathMLPresentationElement {
    KW_DECLARE_TYPE(MathMLUnderOverElement, MathMLPresentationElement, 0x19E243C8u)
public:
    MathMLUnderOverElement(MathMLDocument* document, KwName localName)
        : MathMLPresentationElement(document, localName)
    {
    }

protected:
    ~MathMLUnderOverElement() override = default;

private:
    std::map<int32_t, KwValue> map_;
};

RYN_MATHML_ELEMENT_CLASS(MathMLMultiScriptsElement, MathMLPresentationElement, 0x84F216B9u)

class MathMLTableElement : public MathMLPresentationElement {
    KW_DECLARE_TYPE(MathMLTableElement, MathMLPresentationElement, 0x4D3C8153u)
public:
    MathMLTableElement(MathMLDocument* document, KwName localName)
        : MathMLPresentationElement(document, localName)
    {
    }

protected:
    ~MathMLTableElement() override = default;

    std::vector<KwValue> lists_;
    int32_t rows_ = 0;
    int32_t columns_ = 0;
};

class MathMLTableRowElement : public MathMLPresentationElement {
    KW_DECLARE_TYPE(MathMLTableRowElement, MathMLPresentationElement, 0xC65A1B29u)
public:
    MathMLTableRowElement(MathMLDocument* document, KwName localName);
    // An mlabeledtr: its first cell is the row's label.
    bool isLabeled() const { return labeled_; }

protected:
    ~MathMLTableRowElement() override = default;

    std::vector<KwValue> lists_;
    int32_t cells_ = 0;
    bool labeled_ = false;
};

// The root math element with the document's defaults.
class MathMLMathElement : public MathMLElement {
    KW_DECLARE_TYPE(MathMLMathElement, MathMLElement, 0xB5E5D7CDu)
public:
    MathMLMathElement(MathMLDocument* document, KwName localName);
    void setDocumentDefaults(const icu::UnicodeString& fontFamily, int32_t fontWeight, KwName fontStyle,
                             KwName language, KwName script);
    const icu::UnicodeString& getFontFamily() const { return fontFamily_; }
    int32_t getFontWeight() const { return fontWeight_; }
    KwName getFontStyle() const { return fontStyle_; }
    KwName getLanguage() const { return language_; }
    KwName getScript() const { return script_; }

    // Display or inline style, the document defaults as inherited
    // attributes, then the base set-up.
    void initAttribute() override;
    // Wraps the content in one mrow unless it is one already, sets the
    // attributes up and normalises the content.
    KwCommonNS::KwPtr<MathMLElement> normalize() override;
    // Lays the row out at point.
    void layout(const MathMLPoint& point, double size) override;

protected:
    ~MathMLMathElement() override = default;

private:
    icu::UnicodeString fontFamily_;
    int32_t fontWeight_ = 400;
    KwName fontStyle_;
    KwName language_;
    KwName script_;
    KwName further_;
};

RYN_MATHML_ELEMENT_CLASS(MathMLSemanticsElement, MathMLElement, 0x130D04D5u)
RYN_MATHML_ELEMENT_CLASS(MathMLAnnotationElement, MathMLElement, 0x13348F2Du)
RYN_MATHML_ELEMENT_CLASS(MathMLXMLAnnotationElement, MathMLElement, 0x16440195u)

// Content markup: takes definitionURL and encoding over from its parent.
class MathMLContentElement : public MathMLElement {
    KW_DECLARE_TYPE(MathMLContentElement, MathMLElement, 0x2CC9CD94u)
public:
    MathMLContentElement(MathMLDocument* document, KwName localName)
        : MathMLElement(document, localName)
    {
    }
    void initAttribute() override;

protected:
    ~MathMLContentElement() override = default;
};

RYN_MATHML_ELEMENT_CLASS(MathMLContentContainer, MathMLContentElement, 0x424212C7u)
RYN_MATHML_ELEMENT_CLASS(MathMLApplyElement, MathMLContentContainer, 0x4674D6BCu)
RYN_MATHML_ELEMENT_CLASS(MathMLBvarElement, MathMLContentContainer, 0x40E2A666u)
RYN_MATHML_ELEMENT_CLASS(MathMLFnElement, MathMLContentContainer, 0x347167A3u)
RYN_MATHML_ELEMENT_CLASS(MathMLLambdaElement, MathMLContentContainer, 0x348F2EBAu)
RYN_MATHML_ELEMENT_CLASS(MathMLListElement, MathMLContentContainer, 0xC3591F60u)
RYN_MATHML_ELEMENT_CLASS(MathMLSetElement, MathMLContentContainer, 0x4A05D2DEu)
// ci, cn and csymbol. Until content markup is converted, the text is laid
// out as it stands.
class MathMLContentToken : public MathMLContentElement {
    KW_DECLARE_TYPE(MathMLContentToken, MathMLContentElement, 0x3040513Bu)
public:
    MathMLContentToken(MathMLDocument* document, KwName localName)
        : MathMLContentElement(document, localName)
    {
    }
    bool isTokenElement() const override { return true; }
    void layout(const MathMLPoint& point, double size) override;

protected:
    ~MathMLContentToken() override = default;
};
RYN_MATHML_TOKEN_CLASS(MathMLCiElement, MathMLContentToken, 0x3BD625D0u)
RYN_MATHML_TOKEN_CLASS(MathMLCnElement, MathMLContentToken, 0x38CDC1B8u)
RYN_MATHML_TOKEN_CLASS(MathMLCsymbolElement, MathMLContentToken, 0x33E6F4B6u)
RYN_MATHML_ELEMENT_CLASS(MathMLCaseElement, MathMLContentElement, 0x55A36967u)
RYN_MATHML_ELEMENT_CLASS(MathMLConditionElement, MathMLContentElement, 0x468EEDA2u)
RYN_MATHML_ELEMENT_CLASS(MathMLIntervalElement, MathMLContentElement, 0x584C9AE4u)
RYN_MATHML_ELEMENT_CLASS(MathMLMatrixElement, MathMLContentElement, 0x51E5885Fu)
RYN_MATHML_ELEMENT_CLASS(MathMLMatrixrowElement, MathMLContentElement, 0x52055DEEu)
RYN_MATHML_ELEMENT_CLASS(MathMLPiecewiseElement, MathMLContentElement, 0x5339F4F8u)
RYN_MATHML_ELEMENT_CLASS(MathMLVectorElement, MathMLContentElement, 0x4E592355u)
RYN_MATHML_ELEMENT_CLASS(MathMLPredefinedSymbol, MathMLContentElement, 0x8D067D2Bu)
RYN_MATHML_ELEMENT_CLASS(MathMLTendsToElement, MathMLPredefinedSymbol, 0x3C4874A2u)

#undef RYN_MATHML_ELEMENT_CLASS
#undef RYN_MATHML_TOKEN_CLASS
#undef RYN_MATHML_EMPTY_CLASS

} // namespace RynGraphicMathML
