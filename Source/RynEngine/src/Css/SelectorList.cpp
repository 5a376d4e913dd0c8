#include "Css/SelectorList.h"

namespace RynEngine {

Selector* SelectorList::findMatch(KwNode* element) const
{
    for (const KwPtr<Selector>& s : selectors_) {
        if (s->match(element))
            return s.get();
    }
    return nullptr;
}

UnicodeString SelectorList::getText() const
{
    UnicodeString text;
    for (size_t i = 0; i < selectors_.size(); ++i) {
        if (i > 0)
            text.append(u", ");
        text.append(selectors_[i]->getText());
    }
    return text;
}

} // namespace RynEngine
