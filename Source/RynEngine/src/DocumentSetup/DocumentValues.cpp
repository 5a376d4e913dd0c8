// Extension elements that hand plain values to the area root: output-volume
// information and the spaces around punctuation per language; and the
// footnote region, whose properties page layout reads.
#include "DocumentSetup/DocumentSetupElements.h"

#include "DocumentAreaRoot.h"
#include "FOTree/FONodeTests.h"

#include <RynCommon/RyLang.h>

namespace RynEngine {

// --- kwr:output-volume-info ----------------------------------------------------

KWROOutputVolumeInfo::~KWROOutputVolumeInfo() = default;

// Names the same three properties that format() reads; a property added to one belongs in the
// other too.
KwNameList KWROOutputVolumeInfo::getSpecificProperties() const
{
    // Static storage keeps the array alive after the return, even if the list only refers to it.
    static constexpr KwNameEnum props[] = { KN_kwr_start_number, KN_kwr_volume_format, KN_kwr_volume_mode };
    return KwNameList(props);
}

// Copies the computed values to the area root under their own property names, so whoever reads
// them there must ask by the same names.
void KWROOutputVolumeInfo::format()
{
    AreaRoot* root = documentAreaRootOf(this);
    // With no area root there is nowhere to keep the values, and the element is passed over
    // without an error.
    if (!root)
        return;
    // Volumes are numbered from 1 unless the document says otherwise.
    KwValue start = getComputedProperty(FPName(KN_kwr_start_number));
    // Only a null value is replaced; a start number of 5 goes through as 5.
    if (start.isNull())
        start = KwValue(1);
    root->setOutputVolumeInfo(KwName(KN_kwr_start_number), start);
    // Format and mode get no default here: a null value is handed on as it is.
    root->setOutputVolumeInfo(KwName(KN_kwr_volume_format), getComputedProperty(FPName(KN_kwr_volume_format)));
    root->setOutputVolumeInfo(KwName(KN_kwr_volume_mode), getComputedProperty(FPName(KN_kwr_volume_mode)));
}

// --- kwr:footnote-region ---------------------------------------------------------

KWROFootnoteRegion::~KWROFootnoteRegion() = default;

KwNameList KWROFootnoteRegion::getPropertyGroups() const
{
    // The casts let group ids travel in a list whose entries are property names.
    static constexpr KwNameEnum groups[] = {
        KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND), KwNameEnum(FP_GROUP_MARGIN_BLOCK),
    };
    return KwNameList(groups);
}

KwNameList KWROFootnoteRegion::getSpecificProperties() const
{
    static constexpr KwNameEnum props[] = {
        KN_clip, KN_column_count, KN_column_gap, KN_display_align, KN_overflow,
        KN_reference_orientation, KN_writing_mode,
    };
    return KwNameList(props);
}

// --- punctuation spacing ---------------------------------------------------------

KWROSpacePunctuationBase::~KWROSpacePunctuationBase() = default;

KwNameList KWROSpacePunctuationBase::getSpecificProperties() const
{
    static constexpr KwNameEnum props[] = {
        KN_kwr_punctuation_characters, KN_kwr_punctuation_space, KN_language,
    };
    return KwNameList(props);
}

// Shared by the four elements: everything is read once, then stored per character through store_,
// the setter the subclass constructor chose.
void KWROSpacePunctuationBase::format()
{
    AreaRoot* root = documentAreaRootOf(this);
    if (!root)
        return;
    // A missing language is not reported here, unlike in KWROHyphenationInfo::format(); the
    // language is built from whatever text the property yields.
    const RynCommon::RyLang lang(valueText(getComputedProperty(FPName(KN_language))));
    const UnicodeString characters = valueText(getComputedProperty(FPName(KN_kwr_punctuation_characters)));
    // Kept as a KwValue, not resolved to a length here, and the same value goes with each
    // character.
    const KwValue space = getComputedProperty(FPName(KN_kwr_punctuation_space));
    // The table skips whitespace: a space between the characters only
    // separates them.
    for (int32_t i = 0; i < characters.length(); ++i)
        (root->*store_)(lang, characters.charAt(i), space);
}

// The name id must match the one given to RYN_SPACE_PUNCTUATION_ELEMENT in the header, which
// getFOName() returns.
KWROSpaceBeforePunctuation::KWROSpaceBeforePunctuation(KwDocument* owner)
    : KWROSpacePunctuationBase(owner, KwName::fromRaw(KN_kwr_space_before_punctuation),
        &AreaRoot::setSpaceBeforePunctuation)
{
}
KWROSpaceBeforePunctuation::~KWROSpaceBeforePunctuation() = default;

KWROSpaceAfterPunctuation::KWROSpaceAfterPunctuation(KwDocument* owner)
    : KWROSpacePunctuationBase(owner, KwName::fromRaw(KN_kwr_space_after_punctuation),
        &AreaRoot::setSpaceAfterPunctuation)
{
}
KWROSpaceAfterPunctuation::~KWROSpaceAfterPunctuation() = default;

// This setter and the one for digit before punctuation have the same signature, so swapping them
// would compile and fill the wrong table.
KWROSpaceBetweenPunctuationAndDigit::KWROSpaceBetweenPunctuationAndDigit(KwDocument* owner)
    : KWROSpacePunctuationBase(owner, KwName::fromRaw(KN_kwr_space_between_punctuation_and_digit),
        &AreaRoot::setSpaceBetweenPunctuationAndDigit)
{
}
KWROSpaceBetweenPunctuationAndDigit::~KWROSpaceBetweenPunctuationAndDigit() = default;

KWROSpaceBetweenDigitAndPunctuation::KWROSpaceBetweenDigitAndPunctuation(KwDocument* owner)
    : KWROSpacePunctuationBase(owner, KwName::fromRaw(KN_kwr_space_between_digit_and_punctuation),
        &AreaRoot::setSpaceBetweenDigitAndPunctuation)
{
}
KWROSpaceBetweenDigitAndPunctuation::~KWROSpaceBetweenDigitAndPunctuation() = default;

} // namespace RynEngine
