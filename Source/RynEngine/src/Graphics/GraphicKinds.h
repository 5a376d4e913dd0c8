#pragma once

// Graphic kinds that are recognised but have no loader yet (vector and
// document formats, formulas, charts): a graphic of such a kind is told
// once per run and kind as not yet supported and shows the broken-graphic
// substitute, so that it neither vanishes silently nor fails the run.
#include <KwCommon/KwName.h>
#include <KwCommon/KwUri.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace RynEngine {

class FObject;
class FOTree;

namespace GraphicKinds {

// The kind of markup by the namespace of its root element, when no loader
// reads it yet; else 0.
int32_t ofNamespace(KwCommonNS::KwName ns);
// The kind a reference names by its content type (media type or
// namespace) or its extension, when no loader reads it yet; else 0.
int32_t unbuiltKindOf(const icu::UnicodeString& contentType, const KwCommonNS::KwUri& uri);
// The kind of a loaded graphic when the engine cannot place it yet (its
// loader reads it, but the box it needs is not built); else 0. A graphic
// recognised only by its content arrives this way.
int32_t unbuiltKindOfLoaded(int32_t graphicType);
// Tells the run once per kind, naming the element and the source.
void reportUnbuilt(FOTree* tree, int32_t kind, const FObject* setup, const icu::UnicodeString& source);
// The same for a barcode whose data URI asks for SVG output, which the
// SVG loader will read: told as an SVG graphic.
void reportUnbuiltSvgBarcode(FOTree* tree, const FObject* setup);
// Tells the run once per feature text, naming the element and the source
// where it is first met: "feature (first: element, "source"); outcome".
void reportUnbuiltFeature(FOTree* tree, const icu::UnicodeString& feature, const icu::UnicodeString& outcome,
    const FObject* setup, const icu::UnicodeString& source);
// Whether a data URI's media type (lower case) asks for a barcode.
bool isBarcodeMediaType(const icu::UnicodeString& mediaType);

} // namespace GraphicKinds

} // namespace RynEngine
