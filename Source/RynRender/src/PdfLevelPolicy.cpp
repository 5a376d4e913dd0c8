#include "PdfLevelPolicy.h"

#include <RynRender/RenderError.h>

#include <RynEngine/Settings/PDFSettings.h>

#include <RynCommon/RyUri.h>

#include <RynPdfOut/PdfColorProfileLib.h>
#include <RynPdfOut/PdfImageLib.h>
#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfOptions.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <istream>
#include <memory>

namespace RynRender {

using RynEngine::PDFSettings;

namespace {

int levelHexDigit(char16_t ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    return -1;
}

// %XX escapes of a fragment value, decoded as UTF-8 bytes.
icu::UnicodeString levelUnescape(const icu::UnicodeString& text)
{
    std::string bytes;
    std::string plain;
    text.toUTF8String(plain);
    for (size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == '%' && i + 2 < plain.size()) {
            const int high = levelHexDigit(static_cast<char16_t>(plain[i + 1]));
            const int low = levelHexDigit(static_cast<char16_t>(plain[i + 2]));
            if (high >= 0 && low >= 0) {
                bytes += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        bytes += plain[i];
    }
    return icu::UnicodeString::fromUTF8(bytes);
}

// A profile named by the settings, read through the writer's profile
// loader; its failure is the layer's error naming the URI.
unsigned levelLoadProfile(C_Pdf* doc, const icu::UnicodeString& uri)
{
    unsigned profile = 0;
    try {
        const RynCommon::RyUri location(uri, KwCommonNS::KwUri::URISTR_URI);
        if (std::unique_ptr<std::istream> in = location.getStream())
            profile = pl_LoadColorProfile_Stream(doc, *in);
    } catch (const KwCommonNS::KwError&) {
        profile = 0;
    }
    if (!profile) {
        icu::UnicodeString text(u"The colour profile of the output intent cannot be used: ");
        text += uri;
        raiseRenderError(RENDERERR_WRITER, text);
    }
    return profile;
}

} // namespace

PdfIntentRequest parsePdfIntentRequest(const icu::UnicodeString& text)
{
    PdfIntentRequest request;
    const int32_t hash = text.indexOf(u'#');
    request.profileUri = hash < 0 ? text : icu::UnicodeString(text, 0, hash);
    request.profileUri.trim();
    if (hash < 0)
        return request;
    const icu::UnicodeString fragment(text, hash + 1);
    int32_t at = 0;
    while (at <= fragment.length()) {
        int32_t end = at;
        while (end < fragment.length() && fragment[end] != u'&' && fragment[end] != u';')
            ++end;
        const icu::UnicodeString pair(fragment, at, end - at);
        if (const int32_t eq = pair.indexOf(u'='); eq > 0) {
            const icu::UnicodeString key(pair, 0, eq);
            const icu::UnicodeString value = levelUnescape(icu::UnicodeString(pair, eq + 1));
            if (key == u"OutputConditionIdentifier")
                value.toUTF8String(request.identifier);
            else if (key == u"RegistryName")
                value.toUTF8String(request.registry);
            else if (key == u"OutputCondition")
                request.condition = value;
            else if (key == u"Info")
                request.info = value;
        }
        at = end + 1;
    }
    return request;
}

void setPdfLevelOptions(C_Pdf* doc, const PDFSettings& pdf)
{
    if (!pdf.isPDFX() && !pdf.isPDFA())
        return;
    // What the intents do not cover is converted rather than refused, and
    // an alpha channel (a soft mask, which neither level allows) becomes a
    // stencil mask.
    pl_SetPdfXCSConvOpt(doc, pdf.isPDFX());
    pl_SetPdfACSConvOpt(doc, pdf.isPDFA());
    pl_SetImageMaskOpt(doc, nullptr, PL_TransMaskAlpha, 0);
}

namespace {

// The intent's texts of a request as the writer takes them; the copies
// live as long as the record is used.
struct LevelIntentTexts {
    std::string registry;
    icu::UnicodeString condition, info;
    PL_OI_PropTD props {};

    explicit LevelIntentTexts(const PdfIntentRequest& request)
        : registry(request.registry.empty() ? "http://www.color.org" : request.registry)
        , condition(request.condition)
        , info(request.info)
    {
        // The ICC registry names the conditions when the request names none.
        props.registryName = registry.c_str();
        props.outputConditionIdentifier = request.identifier.empty() ? nullptr : request.identifier.c_str();
        props.outputCondition = condition.isEmpty() ? nullptr : condition.getTerminatedBuffer();
        props.info = info.isEmpty() ? nullptr : info.getTerminatedBuffer();
    }
    LevelIntentTexts(const LevelIntentTexts&) = delete;
    LevelIntentTexts& operator=(const LevelIntentTexts&) = delete;
};

constexpr int32_t levelSignature(const char (&text)[5])
{
    return int32_t(uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16
        | uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3])));
}

// Whether a profile can be the one intent of PDF/X and PDF/A together: a
// printer profile (the only class the PDF/X level lets PDF/A use), gray or
// CMYK under the CMYK-only levels, else also RGB.
bool levelProfileServesBoth(C_Pdf* doc, unsigned profile, bool cmykOnly)
{
    PL_ColorProfileInfoTD info {};
    if (!profile
        || pl_GetColorProfileInformation(doc, profile, PL_CPInfoTypeE(PL_CPInfoDeviceClass | PL_CPInfoColorSpace), info)
            != 0)
        return false;
    if (info.deviceClass != levelSignature("prtr"))
        return false;
    const bool gray = info.colorSpace == levelSignature("GRAY"), cmyk = info.colorSpace == levelSignature("CMYK");
    return gray || cmyk || (!cmykOnly && info.colorSpace == levelSignature("RGB "));
}

} // namespace

PdfIntentRequest declaredIntentRequest(const KwCommonNS::KwValue& params)
{
    PdfIntentRequest request;
    const KwCommonNS::KwNamedValueMap* items = params.getNamedValueMap();
    icu::UnicodeString src;
    if (items)
        src = params.getNamedItem(KwCommonNS::KwName(KwCommonNS::KN_src)).toString();
    else if (!params.isNull())
        src = params.toString();
    if (const int32_t hash = src.indexOf(u'#'); hash >= 0)
        src.truncate(hash);
    request.profileUri = src.trim();
    if (!items || request.profileUri.isEmpty())
        return request;
    const auto text = [&params](const char16_t* key) {
        const KwCommonNS::KwValue& v = params.getNamedItem(KwCommonNS::KwName(icu::UnicodeString(key)));
        return v.isNull() ? icu::UnicodeString() : v.toString();
    };
    text(u"OutputConditionIdentifier").toUTF8String(request.identifier);
    text(u"RegistryName").toUTF8String(request.registry);
    request.condition = text(u"OutputCondition");
    request.info = text(u"Info");
    return request;
}

void loadPdfLevelIntents(C_Pdf* doc, const PDFSettings& pdf, const PdfIntentRequest& declared,
    const std::function<void(PL_ERROR)>& check)
{
    const bool pdfx = pdf.isPDFX(), pdfa = pdf.isPDFA();
    if (!pdfx && !pdfa)
        return;
    const PdfIntentRequest request = parsePdfIntentRequest(pdf.getDefaultOutputIntent());
    const unsigned profile = request.profileUri.isEmpty() ? 0 : levelLoadProfile(doc, request.profileUri);
    // The document's own profile concerns only the PDF/A intent.
    const unsigned ownProfile
        = pdfa && !declared.profileUri.isEmpty() ? levelLoadProfile(doc, declared.profileUri) : 0;
    if (pdfx && pdfa) {
        // One intent serves both: the document's profile when the PDF/X
        // level can take it, else the settings' (whose faults the writer
        // reports). A standard condition alone cannot be the PDF/A intent,
        // and an sRGB profile is no printer profile.
        const bool cmykOnly = pdf.isSupportCMYKOnly();
        const bool own = levelProfileServesBoth(doc, ownProfile, cmykOnly);
        if (!own && !profile) {
            icu::UnicodeString text(u"A level that is PDF/A and PDF/X at once needs one output intent for both: a "
                                    u"printer ICC profile");
            text += cmykOnly ? u" of gray or CMYK" : u"";
            text += u", named by the default output intent or declared as the document's default "
                    u"fo:color-profile";
            if (ownProfile) {
                text += u" (";
                text += declared.profileUri;
                text += u" is not one)";
            }
            text += u".";
            raiseRenderError(RENDERERR_WRITER, text);
        }
        const LevelIntentTexts texts(own ? declared : request);
        unsigned handle = 0;
        check(pl_LoadGenOutputIntent(doc, own ? ownProfile : profile, texts.props, handle, true));
        check(pl_SetOutputIntent(doc, handle, PL_OutputIntent_OptionE {3}));
        return;
    }
    if (pdfx) {
        // A standard condition embeds its profile only when asked; a
        // profile of no standard condition is always embedded.
        const LevelIntentTexts texts(request);
        unsigned handle = 0;
        check(pl_LoadGenOutputIntent(doc, profile, texts.props, handle, pdf.isEmbedStdOutputIntent()));
        check(pl_SetOutputIntent(doc, handle, PL_OutputIntent_PDFX));
        return;
    }
    // A PDF/A intent embeds its profile: the document's own, else the one
    // the settings name, else sRGB.
    unsigned aProfile = ownProfile ? ownProfile : profile;
    PdfIntentRequest texts = ownProfile ? declared : request;
    if (!aProfile) {
        aProfile = pl_LoadSRGBColorProfile(doc);
        if (!aProfile)
            raiseRenderError(RENDERERR_WRITER, u"No sRGB colour profile can be made for the output intent.");
        texts = PdfIntentRequest {};
        texts.registry = request.registry;
    }
    const LevelIntentTexts props(texts);
    unsigned handle = 0;
    check(pl_LoadGenOutputIntent(doc, aProfile, props.props, handle, true));
    check(pl_SetOutputIntent(doc, handle, PL_OutputIntent_PDFA));
}

PL_ColorTD convertRgbColorRecord(const PL_ColorTD& record, int32_t mode)
{
    if (record.kind != -100 || mode <= 0)
        return record;
    const float r = record.c1, g = record.c2, b = record.c3;
    const bool grey = r == g && g == b;
    const bool black = grey && r == 0;
    if ((mode == 1 && !black) || (mode == 2 && !grey))
        return record;
    // Naive separation: black ink carries the darkness all three share.
    const float k = 1 - std::max({r, g, b});
    if (k >= 1)
        return PL_ColorTD {-98, 0, 0, 0, 1};
    const float scale = 1 - k;
    return PL_ColorTD {-98, (1 - r - k) / scale, (1 - g - k) / scale, (1 - b - k) / scale, k};
}

} // namespace RynRender
