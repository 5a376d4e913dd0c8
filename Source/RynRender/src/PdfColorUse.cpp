#include "PdfColorUse.h"
#include "PdfLevelPolicy.h"

#include <RynRender/RenderError.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Formatter/Formatter.h>

#include <RynCommon/RyUri.h>

#include <RynPdfOut/PdfColorProfileLib.h>
#include <RynPdfOut/PdfColorSpaceLib.h>
#include <RynPdfOut/PdfGraphicsLib.h>
#include <RynPdfOut/PdfLib.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwValue.h>

#include <cstdio>
#include <istream>
#include <memory>

namespace RynRender {

using namespace KwCommonNS;

namespace {

// The layer's warning: a colour profile that cannot be used.
constexpr int32_t kColorUseProfileWarning = 0x4210;

// The writer's record of a device colour: kind -98 CMYK, -99 gray, -100
// RGB (also the display colour of every other kind).
PL_ColorTD colorUseDeviceRecord(const KwColor& color)
{
    if (color.isCMYK())
        return PL_ColorTD { -98, color.getCyan(), color.getMagenta(), color.getYellow(),
            color.getBlack() };
    if (color.isGray())
        return PL_ColorTD { -99, color.getGray(), 0, 0, 0 };
    const uint32_t rgb = color.getRGB();
    return PL_ColorTD { -100, float(KwColor::getR(rgb)) / 255, float(KwColor::getG(rgb)) / 255,
        float(KwColor::getB(rgb)) / 255, 0 };
}

UnicodeString colorUseHex(uint32_t rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFFu);
    return UnicodeString::fromUTF8(text);
}

} // namespace

PdfColorUse::PdfColorUse(std::function<void(int32_t)> check)
    : check_(std::move(check))
{
}

int32_t PdfColorUse::separationSpace(C_Pdf* doc, const KwColor& color)
{
    // The CMYK alternate when the document gave one or the PANTONE tables
    // found one, else the RGB fallback (black when there is none).
    std::array<float, 4> full { color.getCyan(), color.getMagenta(), color.getYellow(),
        color.getBlack() };
    const bool cmyk = color.hasSeparationCMYK() || full[0] > 0 || full[1] > 0 || full[2] > 0
        || full[3] > 0;
    int32_t family = PL_CS_DeviceCMYK;
    if (!cmyk) {
        family = PL_CS_DeviceRGB;
        const uint32_t rgb = color.getSeparationRGB();
        full = { float(KwColor::getR(rgb)) / 255, float(KwColor::getG(rgb)) / 255,
            float(KwColor::getB(rgb)) / 255, 0 };
        // Where every RGB colour becomes CMYK (a CMYK-only level), so does
        // the fallback that stands for the colorant.
        const PL_ColorTD converted = convertRgbColorRecord(PL_ColorTD { -100, full[0], full[1], full[2], 0 },
            rgbConversion_ >= 3 ? rgbConversion_ : 0);
        if (converted.kind == -98) {
            family = PL_CS_DeviceCMYK;
            full = { converted.c1, converted.c2, converted.c3, converted.c4 };
        }
    }
    // A colorant without a name is the registration colour: every plate.
    std::u16string colorant(color.getName().getBuffer(), size_t(color.getName().length()));
    if (colorant.empty())
        colorant = u"All";
    SeparationKey key { colorant, family, full };
    auto found = separations_.find(key);
    if (found != separations_.end())
        return found->second;
    PL_ColorSpaceTD space {};
    space.kind = PL_CS_Separation;
    space.colorant = colorant.c_str();
    space.alternateKind = family;
    space.alternateColor = full.data();
    int handle = 0;
    check_(pl_LoadColorSpace(doc, &space, handle));
    separations_.emplace(std::move(key), handle);
    return handle;
}

int32_t PdfColorUse::iccSpace(C_Pdf* doc, const KwColor& color, const RynEngine::Area* context,
    RynEngine::Formatter* formatter, int32_t& components)
{
    const UnicodeString& name = color.getName();
    const std::u16string key(name.getBuffer(), size_t(name.length()));
    auto found = iccSpaces_.find(key);
    if (found != iccSpaces_.end()) {
        components = found->second.components;
        return found->second.handle;
    }
    IccSpace made;
    UnicodeString src;
    if (context) {
        // Reserved profile names are registered upper-cased.
        KwValue params = context->getColorProfile(KwName(name));
        if (params.isNull()) {
            UnicodeString upper(name);
            params = context->getColorProfile(KwName(upper.toUpper()));
        }
        // The location is the "src" parameter; a profile read from an
        // area-tree file may be given by its location alone.
        if (params.getNamedValueMap())
            src = params.getNamedItem(KwName(KN_src)).toString();
        else if (!params.isNull())
            src = params.toString();
    }
    if (const int32_t hash = src.indexOf(u'#'); hash >= 0)
        src.truncate(hash);
    unsigned profile = 0;
    if (!src.isEmpty()) {
        try {
            const RynCommon::RyUri uri(src, KwUri::URISTR_URI);
            if (std::unique_ptr<std::istream> in = uri.getStream())
                profile = pl_LoadColorProfile_Stream(doc, *in);
        } catch (const KwError&) {
            profile = 0;
        }
    }
    PL_ColorProfileInfoTD info {};
    if (profile && pl_GetColorProfileInformation(doc, profile, PL_CPInfoComponents, info) == 0) {
        PL_ColorSpaceTD space {};
        space.kind = PL_CS_ICCBased;
        space.iccProfile = profile;
        int handle = 0;
        if (pl_LoadColorSpace(doc, &space, handle) == 0 && info.components >= 1
            && info.components <= 4) {
            made.handle = handle;
            made.components = info.components;
        }
    }
    if (!made.handle) {
        // The writer's failed calls leave their code behind: the document
        // goes on with the fallback colour.
        pl_ClearErrCode(doc);
        if (formatter) {
            UnicodeString text(u"The colour profile '");
            text += name;
            text += src.isEmpty() ? UnicodeString(u"' is not declared or has no source")
                                  : UnicodeString(u"' (") + src + u") cannot be read";
            text += u"; its colours are drawn in their fallback colour (first: ";
            text += colorUseHex(color.getRGB()) + u").";
            formatter->pushError(KwError(kColorUseProfileWarning, text, u"RynRender"));
        }
    }
    iccSpaces_.emplace(key, made);
    components = made.components;
    return made.handle;
}

PL_ColorTD PdfColorUse::record(C_Pdf* doc, const KwColor& color, const RynEngine::Area* context,
    RynEngine::Formatter* formatter)
{
    if (!color.isSeparation() && !color.isICC())
        return convertRgbColorRecord(colorUseDeviceRecord(color), rgbConversion_);
    // Runs of text mostly share their colour: the last answer is kept, so
    // that no key is built for them.
    if (hasLast_ && color == last_)
        return lastRecord_;
    PL_ColorTD made = colorUseDeviceRecord(color);
    if (color.isSeparation()) {
        if (const int32_t handle = separationSpace(doc, color))
            made = PL_ColorTD { handle, KwColor::zeroone(color.getTint()), 0, 0, 0 };
    } else {
        int32_t count = 0;
        if (const int32_t handle = iccSpace(doc, color, context, formatter, count)) {
            made = PL_ColorTD { handle, 0, 0, 0, 0 };
            float* slots[4] = { &made.c1, &made.c2, &made.c3, &made.c4 };
            for (int32_t i = 0; i < count; ++i)
                *slots[i] = color.getComponent(i);
        }
    }
    last_ = color;
    lastRecord_ = made;
    hasLast_ = true;
    return made;
}

void PdfColorUse::apply(C_Pdf* doc, bool stroke, const KwColor& color,
    const RynEngine::Area* context, RynEngine::Formatter* formatter)
{
    const PL_ColorTD c = record(doc, color, context, formatter);
    switch (c.kind) {
    case -98:
        check_(pl_SetColor(doc, stroke ? PL_Op_K : PL_Op_k, c.c1, c.c2, c.c3, c.c4));
        return;
    case -99:
        check_(pl_SetColor(doc, stroke ? PL_Op_G : PL_Op_g, c.c1, 0, 0, 0));
        return;
    case -100:
        check_(pl_SetColor(doc, stroke ? PL_Op_RG : PL_Op_rg, c.c1, c.c2, c.c3, 0));
        return;
    default:
        check_(pl_SetColorSpace(doc, c.kind, stroke ? PL_Op_CS : PL_Op_cs));
        check_(pl_SetColor(doc, stroke ? PL_Op_SC : PL_Op_sc, c.c1, c.c2, c.c3, c.c4));
        return;
    }
}

} // namespace RynRender
