/*
 * Keeps the selectors of a rule in order and runs them against elements. parse refills the list
 * through a CSSParser that takes its formatter from the style sheet, so setStyleSheet has to come
 * before parse; findMatch and getText then walk the list from front to back.
 */
#include "Css/SelectorList.h"

#include "Css/CSSParser.h"
#include "Css/CSSStyleSheet.h"

namespace RynEngine {

Selector* SelectorList::findMatch(KwNode* element) const
{
    for (const KwPtr<Selector>& s : selectors_) {
        if (s->match(element))
            return s.get();
    }
    return nullptr;
}

void SelectorList::parse(const UnicodeString& text, int32_t line, int32_t column)
{
    selectors_.clear();
    KwPtr<CSSParser> parser = makeKw<CSSParser>(text, styleSheet_ ? styleSheet_->getFormatter() : nullptr,
        UnicodeString());
    parser->setStyleSheet(styleSheet_);
    parser->setStartPosition(line, column);
    parser->parseSelectorList(this);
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
