/*
 * Writes each kind of rule back as CSS text and defines the members that work with selector lists
 * and imported sheets. The text is built from the top down: a rule with nested rules goes through
 * its rule list, each nested rule writes itself through the virtual getCssText, and declaration
 * blocks supply their own text. Import addresses and namespace URIs are escaped and quoted on the
 * way out, while selectors and preludes are written as stored.
 */
#include "Css/CSSRules.h"

#include "Css/CSSStyleSheet.h"
#include "Css/CssText.h"
#include "Css/SelectorList.h"

namespace RynEngine {

namespace {

// The text of a block, or nothing for a missing one.
UnicodeString blockText(const CSSStyleDeclaration* block)
{
    return block ? block->getCssText() : UnicodeString();
}

// "\n" and each rule's text followed by "\n"; nothing without a list.
UnicodeString nestedRulesText(const CSSRuleList* rules)
{
    UnicodeString text;
    if (!rules)
        return text;
    // This newline is written even for an empty list, so a media rule for print gives "@media
    // print {}" without a list, but a line break between the braces with an empty one.
    text.append(u'\n');
    for (int32_t i = 0; i < rules->getLength(); ++i)
        text.append(rules->item(i)->getCssText()).append(u'\n');
    return text;
}

UnicodeString quotedCssString(const UnicodeString& text)
{
    UnicodeString out(u'"');
    return out.append(cssEscape(text, CSS_ESCAPE_GENERAL)).append(u'"');
}

} // namespace

CSSRuleList::CSSRuleList() = default;
CSSRuleList::~CSSRuleList() = default;

void CSSRuleList::append(CSSRule* rule)
{
    rules_.emplace_back(rule);
}

CSSRule* CSSRuleList::item(int32_t index) const
{
    // The index must be from 0 to getLength() - 1; the list keeps its own reference to the rule
    // answered.
    return rules_[static_cast<size_t>(index)].get();
}

CSSStyleRule::CSSStyleRule() = default;
CSSStyleRule::~CSSStyleRule() = default;

void CSSStyleRule::setSelectorList(SelectorList* list)
{
    selectors_ = list;
}

void CSSStyleRule::setSelectorText(const UnicodeString& text, int32_t line, int32_t column)
{
    KwPtr<SelectorList> list = makeKw<SelectorList>();
    // The list gets its sheet before it parses, so the rule's parent style sheet must be set by
    // then; setting it later does not reach this list.
    list->setStyleSheet(getParentStyleSheet());
    list->parse(text, line, column);
    selectors_ = list;
}

UnicodeString CSSStyleRule::getSelectorText() const
{
    return selectors_ ? selectors_->getText() : UnicodeString();
}

UnicodeString CSSStyleRule::getCssText() const
{
    UnicodeString text = getSelectorText();
    return text.append(u" {").append(blockText(style_.get())).append(u'}');
}

UnicodeString CSSCharsetRule::getCssText() const
{
    // The name is written as it was read, unescaped.
    UnicodeString text(u"@charset \"");
    return text.append(encoding_).append(u"\";");
}

CSSImportRule::CSSImportRule() = default;
CSSImportRule::~CSSImportRule() = default;

void CSSImportRule::setStyleSheet(CSSStyleSheet* sheet)
{
    styleSheet_ = sheet;
}

UnicodeString CSSImportRule::getCssText() const
{
    UnicodeString text(u"@import ");
    text.append(quotedCssString(href_));
    if (media_)
        text.append(u' ').append(media_->getMediaText());
    return text.append(u';');
}

UnicodeString CSSMediaRule::getCssText() const
{
    UnicodeString text(u"@media ");
    if (media_)
        text.append(media_->getMediaText()).append(u' ');
    return text.append(u'{').append(nestedRulesText(rules_.get())).append(u'}');
}

UnicodeString CSSPageRule::getCssText() const
{
    UnicodeString text(u"@page ");
    if (!selector_.isEmpty())
        text.append(selector_).append(u' ');
    // Declarations and margin rules share one pair of braces, the declarations first.
    text.append(u'{').append(blockText(style_.get()));
    return text.append(nestedRulesText(marginRules_.get())).append(u'}');
}

UnicodeString CSSNamespaceRule::getCssText() const
{
    UnicodeString text(u"@namespace ");
    if (!prefix_.isEmpty())
        text.append(prefix_).append(u' ');
    return text.append(quotedCssString(uri_)).append(u';');
}

UnicodeString CSSFontFaceRule::getCssText() const
{
    // The virtual keyword() lets CSSScriptFontRule use this same code and start with
    // "@script-font".
    UnicodeString text(keyword());
    return text.append(u" {").append(blockText(style_.get())).append(u'}');
}

UnicodeString CSSExtRule::getCssText() const
{
    UnicodeString text(u'@');
    text.append(name_.toString());
    if (!prelude_.isEmpty())
        text.append(u' ').append(prelude_);
    // A missing block and an empty one differ: name x with prelude y gives "@x y;" without a block
    // and "@x y {}" with an empty one.
    if (!style_)
        return text.append(u';');
    return text.append(u" {").append(style_->getCssText()).append(u'}');
}

} // namespace RynEngine
