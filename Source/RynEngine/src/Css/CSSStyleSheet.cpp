/*
 * Resolves namespace prefixes to URIs: a rule passes the question to its parent sheet, which
 * searches its top-level rules in order.
 */
#include "Css/CSSStyleSheet.h"

namespace RynEngine {

UnicodeString CSSStyleSheet::getNamespaceURI(const UnicodeString& prefix) const
{
    if (prefix.isBogus() || prefix == u"*")
        return prefix;
    if (!rules_)
        return UnicodeString();
    for (int32_t i = 0; i < rules_->getLength(); ++i) {
        auto* rule = kw_cast<CSSNamespaceRule>(rules_->item(i));
        if (rule && rule->getPrefix() == prefix)
            return rule->getNamespaceURI();
    }
    return UnicodeString();
}

UnicodeString CSSRule::getNamespaceURI(const UnicodeString& prefix) const
{
    // A rule outside a sheet gives the same empty answer as an undeclared prefix.
    return parentStyleSheet_ ? parentStyleSheet_->getNamespaceURI(prefix) : UnicodeString();
}

} // namespace RynEngine
