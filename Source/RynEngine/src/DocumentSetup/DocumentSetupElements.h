#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>
#include "FOTree/KWRObject.h"

// The extension elements that set a run up rather than lay content out:
// output-volume information, settings and hyphenation exceptions given in
// the document, its own fonts and fonts per script, the footnote region of
// a body region and the spaces around punctuation per language. Their
// format steps hand their values to the area root, the settings, the
// hyphenation dictionaries or the formatting context; those that carry
// content of another vocabulary keep the formatting loop out of it.

namespace RynEngine {

class AreaRoot;

// kwr:output-volume-info: the first volume number, the number format and
// which volumes take the information, for the output writers.
class RYNENGINE_API KWROOutputVolumeInfo : public KWRObject {
    KW_DECLARE_TYPE(KWROOutputVolumeInfo, KWRObject, 0xBE533116u)
    RYN_FO_ELEMENT_MEMBERS(KWROOutputVolumeInfo, KWRObject, KN_kwr_output_volume_info)
    void format() override;
};

// kwr:formatter-config: an option setting file inside the document, laid
// over the file its src names (when it names one).
class RYNENGINE_API KWROFormatterConfig : public KWRObject {
    KW_DECLARE_TYPE(KWROFormatterConfig, KWRObject, 0xE45F50D7u)
    RYN_FO_ELEMENT_MEMBERS(KWROFormatterConfig, KWRObject, KN_kwr_formatter_config)
    // Takes the elements of its content vocabulary, and nothing else.
    bool checkChild(KwNode* child) override;
    void format() override;
};

// kwr:hyphenation-info: the document's hyphenation exceptions and hyphen
// character of one language, from a dictionary file and from its own
// dictionary elements.
class RYNENGINE_API KWROHyphenationInfo : public KWRObject {
    KW_DECLARE_TYPE(KWROHyphenationInfo, KWRObject, 0xCAD24322u)
    RYN_FO_ELEMENT_MEMBERS(KWROHyphenationInfo, KWRObject, KN_kwr_hyphenation_info)
    // Takes the elements of its content vocabulary, and nothing else.
    bool checkChild(KwNode* child) override;
    void format() override;
};

// kwr:font-face: a font file the document brings, under a family name.
class RYNENGINE_API KWROFontFace : public KWRObject {
    KW_DECLARE_TYPE(KWROFontFace, KWRObject, 0xF5380821u)
    RYN_FO_ELEMENT_MEMBERS(KWROFontFace, KWRObject, KN_font_face)
    void format() override;
};

// kwr:script-font: the families the generic family names stand for in
// text of one script.
class RYNENGINE_API KWROScriptFont : public KWRObject {
    KW_DECLARE_TYPE(KWROScriptFont, KWRObject, 0xF0373D4Bu)
    RYN_FO_ELEMENT_MEMBERS(KWROScriptFont, KWRObject, KN_script_font)
    void format() override;
};

// kwr:footnote-region: the properties of the footnote area of a body
// region, read by page layout; it has no format step of its own.
class RYNENGINE_API KWROFootnoteRegion : public KWRObject {
    KW_DECLARE_TYPE(KWROFootnoteRegion, KWRObject, 0x4FD12F39u)
    RYN_FO_ELEMENT_MEMBERS(KWROFootnoteRegion, KWRObject, KN_kwr_footnote_region)
    bool isReferenceAreaGenerator() const override { return true; }
    KwNameList getPropertyGroups() const override;
};

// The four punctuation-spacing elements: a space kept before or after the
// given punctuation characters, or between them and digits, in text of a
// language. Each kind fills its own table of the area root.
class RYNENGINE_API KWROSpacePunctuationBase : public KWRObject {
    KW_DECLARE_TYPE(KWROSpacePunctuationBase, KWRObject, 0x5C1E70A3u)
public:
    KwNameList getSpecificProperties() const override;
    void format() override;

protected:
    using Store = void (AreaRoot::*)(const RynCommon::RyLang&, char16_t, const KwValue&);
    KWROSpacePunctuationBase(KwDocument* owner, KwName localName, Store store)
        : KWRObject(owner, localName)
        , store_(store)
    {
    }
    ~KWROSpacePunctuationBase() override;

private:
    Store store_;
};

#define RYN_SPACE_PUNCTUATION_ELEMENT(cls, nameId, typeId)                                         \
    class RYNENGINE_API cls : public KWROSpacePunctuationBase {                                   \
        KW_DECLARE_TYPE(cls, KWROSpacePunctuationBase, typeId)                                    \
    public:                                                                                        \
        explicit cls(KwDocument* owner);                                                           \
        KwName getFOName() const override { return KwName::fromRaw(nameId); }                      \
                                                                                                   \
    protected:                                                                                     \
        ~cls() override;                                                                           \
    };
RYN_SPACE_PUNCTUATION_ELEMENT(KWROSpaceBeforePunctuation, KN_kwr_space_before_punctuation, 0x9791BB7Au)
RYN_SPACE_PUNCTUATION_ELEMENT(KWROSpaceAfterPunctuation, KN_kwr_space_after_punctuation, 0xCD448C7Bu)
RYN_SPACE_PUNCTUATION_ELEMENT(KWROSpaceBetweenPunctuationAndDigit,
    KN_kwr_space_between_punctuation_and_digit, 0x706ACFABu)
RYN_SPACE_PUNCTUATION_ELEMENT(KWROSpaceBetweenDigitAndPunctuation,
    KN_kwr_space_between_digit_and_punctuation, 0x452AE613u)
#undef RYN_SPACE_PUNCTUATION_ELEMENT

} // namespace RynEngine
