/*
 * Decides whether a graphic is of a kind that cannot be shown yet, and words the message that says
 * so. The kind is found from a namespace, a media type or a file extension and then checked
 * against UnbuiltFeatures, which also supplies the feature and outcome texts.
 * GraphicSize::loadGraphic asks before loading, and again once a graphic is loaded; on a nonzero
 * kind it shows the broken-graphic substitute.
 */
#include "GraphicKinds.h"

#include "../FOTree/UnbuiltFeatures.h"

#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>

#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RyGraphicType.h>

#include <KwCommon/KwNameEnum.h>

#include <string>

namespace RynEngine::GraphicKinds {

namespace {

// Longer sources are cut in the message.
constexpr int32_t kShownSourceLength = 50;

// Zero means either an unknown kind or one with no unbuilt entry; callers cannot tell these apart
// and simply go on to load.
int32_t ifUnbuilt(int32_t kind)
{
    return UnbuiltFeatures::ofGraphicKind(kind) ? kind : 0;
}

} // namespace

int32_t ofNamespace(KwCommonNS::KwName ns)
{
    if (ns == KwCommonNS::KwName(KN_ns_svg))
        return ifUnbuilt(RynGraphic::RYGRAPHIC_SVG);
    if (ns == KwCommonNS::KwName(KN_ns_mathml))
        return ifUnbuilt(RynGraphic::RYGRAPHIC_MATHML);
    return 0;
}

int32_t unbuiltKindOfLoaded(int32_t graphicType) { return ifUnbuilt(graphicType); }

int32_t unbuiltKindOf(const icu::UnicodeString& contentType, const KwCommonNS::KwUri& uri)
{
    icu::UnicodeString type(contentType);
    type.trim();
    static const icu::UnicodeString kNamespace(u"namespace-uri:");
    static const icu::UnicodeString kContentType(u"content-type:");
    // Tested before the text is lowered, because namespace names are case-sensitive.
    if (type.startsWith(kNamespace)) {
        icu::UnicodeString ns(type, kNamespace.length());
        return ofNamespace(KwCommonNS::KwName(ns.trim()));
    }
    if (type.startsWith(kContentType))
        type.remove(0, kContentType.length()).trim();
    type.toLower();
    // A recognised media type settles the answer, even when that is 0; only an unrecognised one
    // falls through to the URI.
    if (!type.isEmpty() && type != u"auto")
        if (const int32_t kind = RynGraphic::RyGraphicLoader::getGraphicTypeByMime(type))
            return ifUnbuilt(kind);
    // A data URI names its kind by its media type.
    const icu::UnicodeString text = uri.toString();
    if (text.startsWith(u"data:")) {
        // For "data:image/svg+xml;base64,..." the comma is at 25, so 20 characters are taken and
        // cut at the semicolon to "image/svg+xml". Without a comma the media type is empty.
        const int32_t end = text.indexOf(u',');
        icu::UnicodeString media = text.tempSubString(5, end < 0 ? 0 : end - 5);
        const int32_t semicolon = media.indexOf(u';');
        if (semicolon >= 0)
            media.truncate(semicolon);
        media.trim().toLower();
        return ifUnbuilt(RynGraphic::RyGraphicLoader::getGraphicTypeByMime(media));
    }
    std::string ext;
    uri.getExtension().toUTF8String(ext);
    if (ext.empty())
        return 0;
    // The lookup is given the extension with its dot: "svg" becomes ".svg".
    if (ext[0] != '.')
        ext.insert(ext.begin(), '.');
    return ifUnbuilt(RynGraphic::RyGraphicLoader::getGraphicTypeByExt(ext.c_str()));
}

void reportUnbuiltFeature(FOTree* tree, const icu::UnicodeString& feature, const icu::UnicodeString& outcome,
    const FObject* setup, const icu::UnicodeString& source)
{
    if (!tree)
        return;
    icu::UnicodeString text(feature);
    text += u" (first: ";
    text += setup ? setup->getNodeName() : icu::UnicodeString(u"graphic");
    if (!source.isEmpty()) {
        // The payload of a data URI stays out of the message.
        icu::UnicodeString shown = source.startsWith(u"data:") ? icu::UnicodeString(u"data URI") : source;
        if (shown.length() > kShownSourceLength) {
            shown.truncate(kShownSourceLength);
            shown.append(u"...");
        }
        text += u", \"" + shown + u"\"";
    }
    text += u")";
    // The bare feature is passed beside the text because the text varies with element and source,
    // while the report is made once per feature.
    tree->reportUnbuilt(text, outcome, feature, setup);
}

namespace {

void reportNote(FOTree* tree, const UnbuiltNote& note, const FObject* setup, const icu::UnicodeString& source)
{
    // A kind without an unbuilt entry gives an empty note and is not reported.
    if (note)
        reportUnbuiltFeature(tree, note.feature, note.outcome, setup, source);
}

} // namespace

void reportUnbuilt(FOTree* tree, int32_t kind, const FObject* setup, const icu::UnicodeString& source)
{
    reportNote(tree, UnbuiltFeatures::ofGraphicKind(kind), setup, source);
}

void reportUnbuiltSvgBarcode(FOTree* tree, const FObject* setup)
{
    // The bare "data:" prefix is enough to make the message name the source as "data URI".
    reportNote(tree, UnbuiltFeatures::ofGraphicKind(RynGraphic::RYGRAPHIC_SVG), setup, u"data:");
}

bool isBarcodeMediaType(const icu::UnicodeString& mediaType)
{
    // An exact comparison, so the caller must lower the media type first, as loadGraphic does.
    return mediaType == u"application/x-barcode" || mediaType == u"image/x-barcode";
}

} // namespace RynEngine::GraphicKinds
