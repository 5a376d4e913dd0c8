#pragma once

#include <unicode/unistr.h>

namespace KwFontService_NS {

using icu::UnicodeString;

// A font name with its comparison key: the name without spaces,
// hyphen-minus and ideographic spaces, upper-cased. Every other character
// (a leading '@' of a vertical font name among them) stays in the key.
class FS_NormalizedName {
public:
    explicit FS_NormalizedName(const UnicodeString& name);

    const UnicodeString& key() const { return key_; }
    const UnicodeString& name() const { return name_; }

private:
    UnicodeString key_;
    UnicodeString name_;
};

// Weight of a weight or font name text ("SemiBold" 600, "ExtraLight" 200,
// "Heavy" 900, anything unknown 400); words match inside longer words.
int weightFromName(const UnicodeString& text);

// A weight rounded up to a whole hundred within 100..900.
int roundedWeight(int weight);

} // namespace KwFontService_NS
