#pragma once

#include "Css/CSSRules.h"

namespace RynEngine {

class Formatter;

// The base of the style sheets a document lists.
class StyleSheet : public KwRCObject {
    KW_DECLARE_TYPE(StyleSheet, KwRCObject, 0xE54D5F4Eu)
public:
    StyleSheet() = default;

protected:
    ~StyleSheet() override = default;
};

// A CSS style sheet: its top-level rules. The namespace prefixes that its
// @namespace rules declare are what selectors resolve their prefixes with.
class CSSStyleSheet : public StyleSheet {
    KW_DECLARE_TYPE(CSSStyleSheet, StyleSheet, 0x863AE497u)
public:
    CSSStyleSheet() = default;

    CSSRuleList* getCssRules() const { return rules_.get(); }
    void setCssRules(CSSRuleList* rules) { rules_ = rules; }

    // A bogus prefix (the form |name) and "*" answer themselves; any other
    // prefix the URI of the first top-level @namespace rule with that
    // prefix (the empty prefix finds the default namespace), the empty
    // text when there is none.
    UnicodeString getNamespaceURI(const UnicodeString& prefix) const;

    // The formatter that receives the messages of the sheet's texts (a
    // plain reference, may be null).
    Formatter* getFormatter() const { return formatter_; }
    void setFormatter(Formatter* formatter) { formatter_ = formatter; }

private:
    KwPtr<CSSRuleList> rules_;
    Formatter* formatter_ = nullptr;
};

} // namespace RynEngine
