/*
 * Writes media lists, declarations and declaration blocks back as CSS text, and does their
 * searching and inserting. A block's text is joined from the texts of its declarations, and the
 * rules then put it between braces. Each call builds the text afresh from the current members, so
 * nothing has to be refreshed after a change.
 */
#include "Css/CSSObjectModel.h"

namespace RynEngine {

UnicodeString MediaList::getMediaText() const
{
    UnicodeString text;
    for (size_t i = 0; i < names_.size(); ++i) {
        if (i > 0)
            text.append(u", ");
        text.append(names_[i].toString());
    }
    return text;
}

int32_t MediaList::indexOf(KwName name) const
{
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

UnicodeString CSSPropertyDeclaration::getCssText() const
{
    UnicodeString text(name_.toString());
    text.append(u": ").append(value_.toCssText());
    if (!priority_.isEmpty())
        text.append(u" !").append(priority_.toString());
    return text;
}

int32_t CSSStyleDeclaration::insert(CSSPropertyDeclaration* declaration, int32_t index)
{
    // An index equal to the count appends, as a negative one does: with 2 declarations, both 2 and
    // -1 answer 2.
    if (index >= 0 && index < getLength()) {
        declarations_.insert(declarations_.begin() + index, KwPtr<CSSPropertyDeclaration>(declaration));
        return index;
    }
    declarations_.emplace_back(declaration);
    return getLength() - 1;
}

UnicodeString CSSStyleDeclaration::getCssText() const
{
    UnicodeString text;
    for (size_t i = 0; i < declarations_.size(); ++i) {
        if (i > 0)
            text.append(u' ');
        text.append(declarations_[i]->getCssText()).append(u';');
    }
    return text;
}

} // namespace RynEngine
