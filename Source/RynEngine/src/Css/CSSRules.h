#pragma once

#include "Css/CSSObjectModel.h"

namespace RynEngine {

class CSSRule;
class CSSStyleSheet;
class SelectorList;

// The rules of a style sheet, of an @media rule or the margin rules of an
// @page rule, in order.
class CSSRuleList : public KwRCObject {
    KW_DECLARE_TYPE(CSSRuleList, KwRCObject, 0x3A51C0D7u)
public:
    CSSRuleList();

    void append(CSSRule* rule);
    int32_t getLength() const { return static_cast<int32_t>(rules_.size()); }
    CSSRule* item(int32_t index) const;

protected:
    ~CSSRuleList() override;

private:
    std::vector<KwPtr<CSSRule>> rules_;
};

// A rule of a style sheet. Its kind numbers are this system's own: style 1,
// @charset 2, @import 3, @media 4, @page 5, @namespace 6, @font-face 7,
// @script-font 8, any other at-rule 9.
//
// The parent rule (the @media or @page rule holding a nested rule) and the
// parent style sheet are plain references that the parser sets; both are
// null for a rule made apart from a sheet.
class CSSRule : public CSSPrimitive {
    KW_DECLARE_TYPE(CSSRule, CSSPrimitive, 0x554BA770u)
public:
    enum Kind : int32_t {
        STYLE_RULE = 1,
        CHARSET_RULE = 2,
        IMPORT_RULE = 3,
        MEDIA_RULE = 4,
        PAGE_RULE = 5,
        NAMESPACE_RULE = 6,
        FONT_FACE_RULE = 7,
        SCRIPT_FONT_RULE = 8,
        EXTENSION_RULE = 9,
    };

    virtual int32_t getType() const = 0;
    // The rule written back as CSS text; missing parts write nothing.
    virtual UnicodeString getCssText() const = 0;

    CSSRule* getParentRule() const { return parentRule_; }
    void setParentRule(CSSRule* rule) { parentRule_ = rule; }
    CSSStyleSheet* getParentStyleSheet() const { return parentStyleSheet_; }
    void setParentStyleSheet(CSSStyleSheet* sheet) { parentStyleSheet_ = sheet; }

    // The namespace a prefix stands for in the rule's style sheet (see
    // CSSStyleSheet::getNamespaceURI); the empty text without a sheet.
    UnicodeString getNamespaceURI(const UnicodeString& prefix) const;

protected:
    CSSRule() = default;
    ~CSSRule() override = default;

private:
    CSSRule* parentRule_ = nullptr;
    CSSStyleSheet* parentStyleSheet_ = nullptr;
};

// selectors { declarations }
class CSSStyleRule : public CSSRule {
    KW_DECLARE_TYPE(CSSStyleRule, CSSRule, 0xC23745FAu)
public:
    CSSStyleRule();

    int32_t getType() const override { return STYLE_RULE; }
    UnicodeString getCssText() const override;
    // The selector list's text; empty without a list.
    UnicodeString getSelectorText() const;

    SelectorList* getSelectorList() const { return selectors_.get(); }
    void setSelectorList(SelectorList* list);
    // A new selector list of the text, owned by the rule's style sheet; the
    // line and column place the text inside the sheet for messages.
    void setSelectorText(const UnicodeString& text, int32_t line = -1, int32_t column = -1);
    CSSStyleDeclaration* getStyle() const { return style_.get(); }
    void setStyle(CSSStyleDeclaration* style) { style_ = style; }

protected:
    ~CSSStyleRule() override;

private:
    KwPtr<SelectorList> selectors_;
    KwPtr<CSSStyleDeclaration> style_;
};

// @charset "name";
class CSSCharsetRule : public CSSRule {
    KW_DECLARE_TYPE(CSSCharsetRule, CSSRule, 0xEAA38CD5u)
public:
    CSSCharsetRule() = default;

    int32_t getType() const override { return CHARSET_RULE; }
    UnicodeString getCssText() const override;
    UnicodeString getEncoding() const { return encoding_; }
    void setEncoding(const UnicodeString& encoding) { encoding_ = encoding; }

private:
    UnicodeString encoding_;
};

// @import "href" media;
class CSSImportRule : public CSSRule {
    KW_DECLARE_TYPE(CSSImportRule, CSSRule, 0x04F978C6u)
public:
    CSSImportRule();

    int32_t getType() const override { return IMPORT_RULE; }
    UnicodeString getCssText() const override;
    UnicodeString getHref() const { return href_; }
    void setHref(const UnicodeString& href) { href_ = href; }
    MediaList* getMedia() const { return media_.get(); }
    void setMedia(MediaList* media) { media_ = media; }
    // The imported sheet, once the parser has loaded it.
    CSSStyleSheet* getStyleSheet() const { return styleSheet_.get(); }
    void setStyleSheet(CSSStyleSheet* sheet);

protected:
    ~CSSImportRule() override;

private:
    UnicodeString href_;
    KwPtr<MediaList> media_;
    KwPtr<CSSStyleSheet> styleSheet_;
};

// @media media { rules }
class CSSMediaRule : public CSSRule {
    KW_DECLARE_TYPE(CSSMediaRule, CSSRule, 0xAEFA1E17u)
public:
    CSSMediaRule() = default;

    int32_t getType() const override { return MEDIA_RULE; }
    UnicodeString getCssText() const override;
    MediaList* getMedia() const { return media_.get(); }
    void setMedia(MediaList* media) { media_ = media; }
    CSSRuleList* getCssRules() const { return rules_.get(); }
    void setCssRules(CSSRuleList* rules) { rules_ = rules; }

private:
    KwPtr<MediaList> media_;
    KwPtr<CSSRuleList> rules_;
};

// @page selector { declarations margin-rules }
class CSSPageRule : public CSSRule {
    KW_DECLARE_TYPE(CSSPageRule, CSSRule, 0xAE9E13D3u)
public:
    CSSPageRule() = default;

    int32_t getType() const override { return PAGE_RULE; }
    UnicodeString getCssText() const override;
    // Empty when the rule names no page.
    UnicodeString getSelectorText() const { return selector_; }
    void setSelectorText(const UnicodeString& selector) { selector_ = selector; }
    CSSStyleDeclaration* getStyle() const { return style_.get(); }
    void setStyle(CSSStyleDeclaration* style) { style_ = style; }
    CSSRuleList* getMarginRules() const { return marginRules_.get(); }
    void setMarginRules(CSSRuleList* rules) { marginRules_ = rules; }

private:
    UnicodeString selector_;
    KwPtr<CSSStyleDeclaration> style_;
    KwPtr<CSSRuleList> marginRules_;
};

// @namespace prefix "uri";
class CSSNamespaceRule : public CSSRule {
    KW_DECLARE_TYPE(CSSNamespaceRule, CSSRule, 0xDFE32AD7u)
public:
    CSSNamespaceRule() = default;

    int32_t getType() const override { return NAMESPACE_RULE; }
    UnicodeString getCssText() const override;
    UnicodeString getNamespaceURI() const { return uri_; }
    void setNamespaceURI(const UnicodeString& uri) { uri_ = uri; }
    // Empty for the default namespace.
    UnicodeString getPrefix() const { return prefix_; }
    void setPrefix(const UnicodeString& prefix) { prefix_ = prefix; }

private:
    UnicodeString uri_;
    UnicodeString prefix_;
};

// @font-face { declarations }
class CSSFontFaceRule : public CSSRule {
    KW_DECLARE_TYPE(CSSFontFaceRule, CSSRule, 0x09856AA2u)
public:
    CSSFontFaceRule() = default;

    int32_t getType() const override { return FONT_FACE_RULE; }
    UnicodeString getCssText() const override;
    CSSStyleDeclaration* getStyle() const { return style_.get(); }
    void setStyle(CSSStyleDeclaration* style) { style_ = style; }

protected:
    // The at-keyword the text starts with.
    virtual const char16_t* keyword() const { return u"@font-face"; }

private:
    KwPtr<CSSStyleDeclaration> style_;
};

// @script-font { declarations }: a font-face rule of its own kind.
class CSSScriptFontRule : public CSSFontFaceRule {
    KW_DECLARE_TYPE(CSSScriptFontRule, CSSFontFaceRule, 0xBFFC376Du)
public:
    CSSScriptFontRule() = default;

    int32_t getType() const override { return SCRIPT_FONT_RULE; }

protected:
    const char16_t* keyword() const override { return u"@script-font"; }
};

// Any other at-rule: @name prelude { declarations } or @name prelude;
class CSSExtRule : public CSSRule {
    KW_DECLARE_TYPE(CSSExtRule, CSSRule, 0xA64FA35Au)
public:
    CSSExtRule() = default;

    int32_t getType() const override { return EXTENSION_RULE; }
    UnicodeString getCssText() const override;
    // The at-keyword without "@".
    KwName getName() const { return name_; }
    void setName(KwName name) { name_ = name; }
    UnicodeString getPrelude() const { return prelude_; }
    void setPrelude(const UnicodeString& prelude) { prelude_ = prelude; }
    // Null when the rule ended with ";".
    CSSStyleDeclaration* getStyle() const { return style_.get(); }
    void setStyle(CSSStyleDeclaration* style) { style_ = style; }

private:
    KwName name_;
    UnicodeString prelude_;
    KwPtr<CSSStyleDeclaration> style_;
};

} // namespace RynEngine
