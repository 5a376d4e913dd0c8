/*
 * Places SVG, WMF, EMF and CGM graphics in a PDF. PdfVectorGraphics::draw finds or makes the
 * document's entry for a graphic; placedFor gets the converted bytes through convertVectorGraphic
 * and loads them into the writer as an imported page or an image handle. The converted bytes stay
 * on the graphic and outlast the document, while the writer's handles belong to one
 * PdfVectorGraphics. An entry keeps the form it was made in, so setAsImages belongs before the
 * first draw, and finish must run while the document is open.
 */
#include "PdfVectorGraphics.h"

#include "VectorConverter.h"
#include "VectorLimits.h"

#include <RynRender/RenderError.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Formatter/Formatter.h>

#include <RynGraphic/RyGraphicFileInfo.h>
#include <RynGraphic/RyGraphicImage.h>
#include <RynGraphic/RyGraphicType.h>

#include <RynPdfOut/PdfImageLib.h>
#include <RynPdfOut/PdfImportLib.h>
#include <RynPdfOut/PdfPaintLib.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwLock.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwUri.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>

namespace RynRender {

using KwCommonNS::KwError;
using KwCommonNS::KwPtr;
using RynGraphic::RyGraphicImage;

namespace {

// The results of one graphic, kept on it under the renderer's type id: the
// page and the image, each made on first use.
class VectorRendering : public KwCommonNS::KwRCObject {
public:
    // Held through a whole conversion, so that a second thread asking for the same graphic waits
    // and then takes the kept result.
    std::mutex lock;
    // Done means tried, not succeeded: a failed result is kept as well and not attempted again.
    bool pageDone = false, imageDone = false;
    ConvertedVector page, image;
};

// Each kind needs a class of its own only for its type id, the key under which the graphic keeps
// the object; the state is all in VectorRendering.
#define RYNRENDER_VECTOR_RENDERER(Name, Id)                                                        \
    class Name : public VectorRendering {                                                          \
        KW_DECLARE_TYPE(Name, KwCommonNS::KwRCObject, Id)                                          \
    };
RYNRENDER_VECTOR_RENDERER(SvgRenderer, 0x4B73C7C0u)
RYNRENDER_VECTOR_RENDERER(EmfRenderer, 0x4B83C8C0u)
RYNRENDER_VECTOR_RENDERER(WmfRenderer, 0x4B93C9C0u)
RYNRENDER_VECTOR_RENDERER(CgmRenderer, 0x60D17088u)
#undef RYNRENDER_VECTOR_RENDERER

std::string graphicBytes(RyGraphicImage* graphic)
{
    KwCommonNS::KwLock* lock = graphic->getLocalStreamLock();
    if (!lock)
        return std::string();
    // Held until the bytes are copied, since reading moves the position of a stream that others
    // may use.
    KwCommonNS::KwMutex hold(*lock);
    std::string bytes;
    if (std::istream* in = graphic->getLocalStream()) {
        // An earlier read to the end leaves the fail bit set, and seekg does nothing on a failed
        // stream, so the flags are cleared first.
        in->clear();
        in->seekg(0);
        char chunk[65536];
        // A short last block makes read fail although it delivered bytes, so gcount decides as
        // well: 70000 bytes arrive as 65536 and then 4464.
        while (in->read(chunk, sizeof chunk) || in->gcount() > 0) {
            bytes.append(chunk, size_t(in->gcount()));
            // Stopping just past the limit bounds the memory used and still leaves a size by which
            // convertThroughProcess can tell that the graphic is too large.
            if (bytes.size() > VectorLimits::MAX_INPUT_BYTES)
                break;
        }
        in->clear();
        graphic->releaseLocalStream();
    }
    return bytes;
}

// The folder whose files the graphic may reference: its own file's, else
// (markup in the document, a data URI) the document's; none for graphics
// from elsewhere.
std::string referenceFolder(RyGraphicImage* graphic)
{
    const auto folderOf = [](const KwCommonNS::KwUri& uri) {
        if (!uri.isFile())
            return std::string();
        std::string path;
        uri.getLocalPath().toUTF8String(path);
        return std::filesystem::path(path).parent_path().string();
    };
    if (const RynGraphic::RyGraphicFileInfo* info = graphic->getFileInfo()) {
        const KwCommonNS::KwUri& own = info->getFileUri();
        if (own.isFile())
            return folderOf(own);
        // An http graphic ends here with no folder. An empty or data: URI goes on to the base URI,
        // which gives a folder only if it is itself a file.
        if (!own.toString().isEmpty() && !own.toString().startsWith(u"data:"))
            return std::string();
    }
    const icu::UnicodeString base = graphic->getBaseUri();
    return base.isEmpty() ? std::string() : folderOf(KwCommonNS::KwUri(base, KwCommonNS::KwUri::URISTR_URI));
}

std::string hexDigest(const std::string& bytes, const VectorConvert::Request& r)
{
    std::string key = bytes;
    char settings[160];
    std::snprintf(settings, sizeof settings, "|%u|%.4f|%.4f|%s|%.3f|%u|%s", r.kind, r.width, r.height,
        r.fontFamily.c_str(), r.fontSize, r.fontWeight, r.fontStyle.c_str());
    key += settings;
    char out[40];
    // Sixteen hex digits of hash, then the byte count in at least eight: 1000 bytes end in
    // 000003e8.
    std::snprintf(out, sizeof out, "%016zx%08zx", std::hash<std::string> {}(key), bytes.size());
    return out;
}

// Returns the graphic's own object for its kind, made on first use, or null for a kind without a
// converter. The caller does not own it; it lives as long as the graphic keeps it.
VectorRendering* renderingOf(RyGraphicImage* graphic)
{
    uint32_t id = 0;
    switch (graphic->getGraphicType()) {
    case RynGraphic::RYGRAPHIC_SVG:
        id = SvgRenderer::TYPE_ID;
        break;
    case RynGraphic::RYGRAPHIC_WMF:
        id = WmfRenderer::TYPE_ID;
        break;
    case RynGraphic::RYGRAPHIC_EMF:
        id = EmfRenderer::TYPE_ID;
        break;
    case RynGraphic::RYGRAPHIC_CGM:
        id = CgmRenderer::TYPE_ID;
        break;
    default:
        return nullptr;
    }
    // Made and kept under the cache's lock of the converter, so that two
    // threads never make two.
    static std::mutex making;
    std::lock_guard<std::mutex> hold(making);
    // The cast holds because the four ids above belong to classes derived from VectorRendering.
    if (auto* kept = static_cast<VectorRendering*>(graphic->getRenderObject(id)))
        return kept;
    KwPtr<VectorRendering> made;
    if (id == SvgRenderer::TYPE_ID)
        made = KwPtr<VectorRendering>(new SvgRenderer());
    else if (id == WmfRenderer::TYPE_ID)
        made = KwPtr<VectorRendering>(new WmfRenderer());
    else if (id == CgmRenderer::TYPE_ID)
        made = KwPtr<VectorRendering>(new CgmRenderer());
    else
        made = KwPtr<VectorRendering>(new EmfRenderer());
    graphic->setRenderObject(made.get());
    return static_cast<VectorRendering*>(graphic->getRenderObject(id));
}

// One lock for all threads and graphics: conversions pass through the shared converter one after
// another.
std::mutex& converterLock()
{
    static std::mutex lock;
    return lock;
}

// Fills a request from the graphic and turns the converter's answer into a ConvertedVector.
// Unreadable or oversized data returns with ok false and a reason before the converter is touched.
ConvertedVector convertThroughProcess(RyGraphicImage* graphic, double width, double height, bool asImage,
    const InitialFont& font)
{
    VectorConvert::Request r;
    switch (graphic->getGraphicType()) {
    case RynGraphic::RYGRAPHIC_WMF:
        r.kind = VectorConvert::KIND_WMF;
        break;
    case RynGraphic::RYGRAPHIC_EMF:
        r.kind = VectorConvert::KIND_EMF;
        break;
    case RynGraphic::RYGRAPHIC_CGM:
        r.kind = VectorConvert::KIND_CGM;
        break;
    // Only SVG arrives here, because renderingOf has already turned away the kinds without a
    // converter.
    default:
        r.kind = VectorConvert::KIND_SVG;
        break;
    }
    r.output = asImage ? VectorConvert::OUTPUT_PNG : VectorConvert::OUTPUT_PDF;
    r.width = width;
    r.height = height;
    r.dpi = VectorLimits::IMAGE_DPI;
    r.baseFolder = referenceFolder(graphic);
    r.fontFamily = font.family;
    r.fontStyle = font.style;
    r.fontSize = font.size;
    r.fontWeight = font.weight;
    r.data = graphicBytes(graphic);
    ConvertedVector out;
    if (r.data.empty()) {
        out.reason = "the graphic's data cannot be read";
        return out;
    }
    if (r.data.size() > VectorLimits::MAX_INPUT_BYTES) {
        out.reason = "the graphic is too large";
        return out;
    }
    // Taken after the size and font are filled in, because the digest covers them as well as the
    // data.
    r.digest = hexDigest(r.data, r);
    std::lock_guard<std::mutex> hold(converterLock());
    ConversionResult result = runConverter().convert(r, VectorLimits::REQUEST_MILLISECONDS);
    out.ok = result.ok;
    out.bytes = std::move(result.bytes);
    out.reason = std::move(result.reason);
    out.skipped = std::move(result.notes);
    return out;
}

} // namespace

VectorConverter& runConverter()
{
    // Static rather than thread-local, so all threads get the same converter;
    // convertThroughProcess calls it under converterLock.
    static VectorConverter converter;
    return converter;
}

// Returns a copy of the kept result for the wanted form. Width, height and font count only in the
// call that converts; later calls get that first result whatever they pass.
ConvertedVector convertVectorGraphic(
    RyGraphicImage* graphic, double width, double height, bool asImage, const InitialFont& font)
{
    VectorRendering* rendering = renderingOf(graphic);
    if (!rendering)
        return ConvertedVector { false, std::string(), "no converter for this kind of graphic", std::string() };
    std::lock_guard<std::mutex> hold(rendering->lock);
    // References into the kept object, so that the assignments below outlast this call. Page and
    // image are tracked apart, and a graphic may have both.
    bool& done = asImage ? rendering->imageDone : rendering->pageDone;
    ConvertedVector& result = asImage ? rendering->image : rendering->page;
    if (!done) {
        result = convertThroughProcess(graphic, width, height, asImage, font);
        // Set after the result is stored: if the conversion throws, the form stays undone and the
        // next call tries again.
        done = true;
    }
    return result;
}

// One graphic in the document: the imported page (with the bytes it reads
// from, which live as long) or the image handle.
struct PdfVectorGraphics::Placed {
    std::unique_ptr<std::istringstream> data;
    C_ImpPdf* imported = nullptr;
    // Zero means no image, by which draw knows that it has an imported page to place.
    unsigned image = 0;
    bool failed = false; // told once; the substitute from then on
    std::string skipped; // elements not drawn, told on the first place
    // Held so that the graphic's address stays its key.
    KwPtr<RyGraphicImage> graphic;
};

// The check function receives the result of each writer call made while drawing. Load failures do
// not reach it; placedFor turns them into a reason.
PdfVectorGraphics::PdfVectorGraphics(std::function<void(PL_ERROR)> check)
    : check_(std::move(check))
{
}

// Defined here because the header only declares Placed, and destroying the map's entries needs the
// complete type.
PdfVectorGraphics::~PdfVectorGraphics() = default;

bool PdfVectorGraphics::isConvertedKind(int32_t kind)
{
    // Keep in step with the cases of renderingOf: a kind added here alone would fail there as
    // having no converter.
    return kind == RynGraphic::RYGRAPHIC_SVG || kind == RynGraphic::RYGRAPHIC_WMF || kind == RynGraphic::RYGRAPHIC_EMF
        || kind == RynGraphic::RYGRAPHIC_CGM;
}

namespace {

InitialFont initialFontOf(RyGraphicImage* graphic, const RynEngine::Area* area)
{
    InitialFont font;
    // Other kinds keep the empty InitialFont.
    if (graphic->getGraphicType() != RynGraphic::RYGRAPHIC_SVG || !area)
        return font;
    // The loader put the area's font on the area itself (a normal style
    // and weight 400 left out): drawing reads the area alone.
    using KwCommonNS::KwName;
    const KwCommonNS::KwValue family = area->getAttribute(KwName(KN_font_family));
    if (family.isString())
        family.getStringValue().toUTF8String(font.family);
    const KwCommonNS::KwValue size = area->getAttribute(KwName(KN_font_size));
    if (size.isLength())
        font.size = size.getLengthValue().getValue();
    const KwCommonNS::KwValue weight = area->getAttribute(KwName(KN_font_weight));
    // A missing, non-numeric, zero or negative weight becomes 0, the value InitialFont uses for no
    // weight given.
    font.weight = weight.isNumeric() && weight.getIntegerValue() > 0 ? uint32_t(weight.getIntegerValue()) : 0;
    const KwCommonNS::KwValue style = area->getAttribute(KwName(KN_font_style));
    if (style.isName())
        style.getNameValue().toString().toUTF8String(font.style);
    return font;
}

} // namespace

// Never returns null. The reason is filled only by the call that makes the entry and fails; a
// later call finds the entry and leaves the reason alone.
PdfVectorGraphics::Placed* PdfVectorGraphics::placedFor(
    C_Pdf* doc, RyGraphicImage* graphic, const RynEngine::Area* area, std::string& reason)
{
    auto found = placed_.find(graphic);
    if (found != placed_.end())
        return found->second.get();
    auto& entry = placed_[graphic];
    entry = std::make_unique<Placed>();
    entry->graphic = KwPtr<RyGraphicImage>(graphic);
    // Failed until the last step has succeeded, so each early return leaves an entry that draw
    // turns down without another attempt.
    entry->failed = true;
    // The page has the size the loader measured; the placement scales it.
    double width = graphic->getLengthX(0, KwCommonNS::KW_UNIT_PT);
    double height = graphic->getLengthY(0, KwCommonNS::KW_UNIT_PT);
    // Testing for not greater than zero catches NaN too, since a comparison with NaN is false.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        reason = "the graphic has no size";
        return entry.get();
    }
    const ConvertedVector converted = convertVectorGraphic(graphic, width, height, asImages_, initialFontOf(graphic, area));
    if (!converted.ok) {
        reason = converted.reason;
        return entry.get();
    }
    Placed* placed = entry.get();
    placed->data = std::make_unique<std::istringstream>(converted.bytes);
    placed->skipped = converted.skipped;
    std::string name;
    graphic->getOrgFileName().toUTF8String(name);
    PL_ERROR e = 0;
    if (asImages_) {
        e = pl_LoadImage_Stream(doc, *placed->data, placed->image, name.c_str());
    } else {
        e = pl_ImpPdf_Initial_Stream(doc, *placed->data, &placed->imported, name.c_str());
        // Each step runs only while the code is still 0, so e ends up holding the first failure.
        if (e == 0)
            e = pl_ImpPdf_Check(doc, placed->imported);
        if (e == 0)
            e = pl_ImpPdf_SetPgNo(doc, placed->imported, 1);
    }
    if (e != 0) {
        // The import is closed before its stream is dropped, because it reads from that stream.
        if (placed->imported)
            pl_ImpPdf_Finish(doc, &placed->imported);
        placed->data.reset();
        reason = "the writer cannot place the converted graphic (code " + std::to_string(e) + ")";
        return placed;
    }
    placed->failed = false;
    return placed;
}

bool PdfVectorGraphics::draw(C_Pdf* doc, RyGraphicImage* graphic, float x, float y, float width, float height,
    RynEngine::Formatter* formatter, const RynEngine::Area* area)
{
    // A graphic that failed earlier returns silently here; its error was raised at its first
    // place.
    if (auto found = placed_.find(graphic); found != placed_.end() && found->second->failed)
        return false;
    // The flag is set only when there is a formatter, so a draw without one does not use up the
    // single notice.
    if (asImages_ && !toldImages_ && formatter) {
        toldImages_ = true;
        formatter->pushError(KwError(RENDERERR_VECTOR_AS_IMAGE,
            u"Vector graphics (SVG, WMF, EMF, CGM) are drawn as images at 300 dpi: the output's PDF version or "
            u"conformance level cannot take them as vectors.",
            u"RynRender"));
    }
    std::string reason;
    Placed* placed = placedFor(doc, graphic, area, reason);
    if (placed->failed) {
        if (formatter) {
            icu::UnicodeString text(u"The graphic cannot be drawn");
            const icu::UnicodeString name = graphic->getOrgFileName();
            // A data: name would put the graphic's content into the message, so the area's source
            // name stands in for it.
            if (!name.isEmpty() && !name.startsWith(u"data:"))
                text += u" (\"" + name + u"\")";
            else if (area)
                text += u" (" + area->getSourcePlace().name + u")";
            text += u": " + icu::UnicodeString::fromUTF8(reason)
                + u"; the broken-graphic substitute is shown in its place.";
            const RynEngine::Area::SourcePlace place = area ? area->getSourcePlace() : RynEngine::Area::SourcePlace {};
            formatter->pushError(KwError(RENDERERR_GRAPHIC_NOT_DRAWN, text, u"RynRender", place.line, place.column));
        }
        return false;
    }
    if (!placed->skipped.empty()) {
        if (formatter) {
            const RynEngine::Area::SourcePlace place = area ? area->getSourcePlace() : RynEngine::Area::SourcePlace {};
            formatter->pushError(KwError(RENDERERR_CGM_ELEMENTS_SKIPPED,
                u"Parts of the CGM graphic \"" + graphic->getOrgFileName() + u"\" are not drawn: "
                    + icu::UnicodeString::fromUTF8(placed->skipped) + u".",
                u"RynRender", place.line, place.column));
        }
        // Emptied after the first place, so that repeated graphics do not repeat the message;
        // without a formatter the text is dropped as well.
        placed->skipped.clear();
    }
    if (placed->image) {
        check_(pl_PushState(doc));
        // Moves the origin to the rectangle's lower left corner, so the image goes at 0, 0. With y
        // down, a top of 100 and a height of 50 give 150. The saved state keeps the shift from
        // later drawing.
        check_(pl_SetCm(doc, 1, 0, 0, 1, x, y + height));
        check_(pl_PutImageByHandle(doc, placed->image, width, 0, 0, height, 0, 0));
        check_(pl_PopState(doc));
        return true;
    }
    // The page's box onto the rectangle, its lower left corner given.
    check_(pl_ImpPdf_Do(doc, placed->imported, x, y + height, width, height));
    return true;
}

// Pages are finished before the map is cleared, because clearing frees the streams they read from
// and the entries' hold on the graphics.
void PdfVectorGraphics::finish(C_Pdf* doc)
{
    for (auto& [graphic, placed] : placed_)
        if (placed->imported)
            pl_ImpPdf_Finish(doc, &placed->imported);
    placed_.clear();
}

} // namespace RynRender
