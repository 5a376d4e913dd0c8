#pragma once

#include "Css/Selectors.h"

#include <vector>

namespace RynEngine {

class CSSStyleSheet;

// The selectors of a style rule, in order, and the style sheet whose
// namespaces they resolve against (a plain reference, null apart from a
// sheet).
class SelectorList : public KwRCObject {
    KW_DECLARE_TYPE(SelectorList, KwRCObject, 0xAD33552Cu)
public:
    SelectorList() = default;

    void append(Selector* selector) { selectors_.emplace_back(selector); }
    void clear() { selectors_.clear(); }
    // Replaces the selectors with those of the text, read with the
    // formatter of the list's style sheet (no messages without one); the
    // line and column (from 1, -1 when unknown) place the text inside its
    // sheet. Any invalid selector leaves the list empty.
    void parse(const UnicodeString& text, int32_t line = -1, int32_t column = -1);
    int32_t getLength() const { return static_cast<int32_t>(selectors_.size()); }
    Selector* item(int32_t index) const { return selectors_[static_cast<size_t>(index)].get(); }

    // The first selector in list order that matches the element, null when
    // none does. The cascade ranks the rule by that selector's specificity,
    // not by the most specific of those that match.
    Selector* findMatch(KwNode* element) const;
    // The selectors' texts joined by ", ".
    UnicodeString getText() const;

    CSSStyleSheet* getStyleSheet() const { return styleSheet_; }
    void setStyleSheet(CSSStyleSheet* sheet) { styleSheet_ = sheet; }

private:
    std::vector<KwPtr<Selector>> selectors_;
    CSSStyleSheet* styleSheet_ = nullptr;
};

} // namespace RynEngine
