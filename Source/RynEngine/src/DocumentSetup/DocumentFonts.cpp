// Fonts a document brings itself (font-face elements) and its choice of
// families per script (script-font elements). Both take effect for the rest
// of the run: the formatter drops them before the next document of the same
// settings.
#include "DocumentSetup/DocumentSetupElements.h"

#include "DocumentAreaRoot.h"
#include "FOTree/FONodeTests.h"

#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyScript.h>
#include <RynCommon/RyUri.h>
#include <RynFont/RyFontManager.h>

#include <KwCommon/KwUtil.h>

#include <array>

namespace RynEngine {

namespace {

// Error 0x2A09, "Invalid property value: {0}="{1}"."
constexpr int32_t kInvalidPropertyValue = 10761;
// The script that stands for Hiragana and Katakana together.
constexpr int32_t kKanaScriptCode = 54;

struct GenericFamilyRow {
    KwNameEnum property;
    const char16_t* generic;
};

// The generic families in the order they are set; the last is the
// script's fallback list.
constexpr std::array<GenericFamilyRow, 6> kScriptFontFamilies = { {
    { KN_kwr_generic_serif, u"serif" },
    { KN_kwr_generic_sans_serif, u"sans-serif" },
    { KN_kwr_generic_monospace, u"monospace" },
    { KN_kwr_generic_cursive, u"cursive" },
    { KN_kwr_generic_fantasy, u"fantasy" },
    { KN_kwr_generic_fallback, u"fallback" },
} };

} // namespace

void FContext::addFontFace(FObject* element)
{
    Formatter* formatter = element ? element->getFormatter() : nullptr;
    if (!formatter)
        return;
    UnicodeString src = KwUtil::unquoteUri(valueText(element->getRequiredProperty(FPName(KN_src))));
    src.trim();
    const RynCommon::RyUri base(element->getBaseUri(), KwUri::URISTR_URI);
    const RynCommon::RyUri uri(base, src, KwUri::URISTR_URI);
    UnicodeString family = valueText(element->getComputedProperty(FPName(KN_font_family)));
    family.trim();
    formatter->appendFont(uri, family, KwFontService_NS::FS_FILETYPE_NONE, element);
}

void FContext::addScriptFont(FObject* element)
{
    Formatter* formatter = element ? element->getFormatter() : nullptr;
    if (!formatter)
        return;
    const RynCommon::RyScript script(valueText(element->getComputedProperty(FPName(KN_script))));
    if (script.getCode() == USCRIPT_INVALID_CODE) {
        element->reportError(kInvalidPropertyValue, u"script",
            valueText(element->getExplicitProperty(FPName(KN_script))));
        return;
    }
    if (script.getCode() == kKanaScriptCode)
        if (AreaRoot* root = documentAreaRootOf(element))
            root->setKanaScriptFonts(true);
    RynFont::RyFontManager* fonts = formatter->getFontManager();
    if (!fonts)
        return;
    for (const GenericFamilyRow& row : kScriptFontFamilies) {
        UnicodeString family = valueText(element->getComputedProperty(FPName(row.property)));
        family.trim();
        if (!family.isEmpty())
            fonts->setGenericFontFamilyEx(
                KwName(UnicodeString(row.generic)), KwName(family), script, RynCommon::RyLang(), true);
    }
}

KWROFontFace::~KWROFontFace() = default;

KwNameList KWROFontFace::getSpecificProperties() const
{
    static constexpr KwNameEnum props[] = { KN_src, KN_font_family };
    return KwNameList(props);
}

void KWROFontFace::format()
{
    if (FContext* ctx = getFContext())
        ctx->addFontFace(this);
}

KWROScriptFont::~KWROScriptFont() = default;

KwNameList KWROScriptFont::getSpecificProperties() const
{
    static constexpr KwNameEnum props[] = {
        KN_script, KN_kwr_generic_serif, KN_kwr_generic_sans_serif, KN_kwr_generic_monospace,
        KN_kwr_generic_cursive, KN_kwr_generic_fantasy, KN_kwr_generic_fallback,
    };
    return KwNameList(props);
}

void KWROScriptFont::format()
{
    if (FContext* ctx = getFContext())
        ctx->addScriptFont(this);
}

} // namespace RynEngine
