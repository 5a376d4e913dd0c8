#include <RynRender/RenderDevices.h>
#include <RynRender/RenderError.h>

#include "OutputScale.h"
#include "MathMLRenderer.h"
#include "PdfAreaAnnots.h"
#include "PdfAreaFields.h"
#include "PdfColorUse.h"
#include "PdfImageOptions.h"
#include "PdfLevelPolicy.h"
#include "PdfLinks.h"
#include "PdfNavigation.h"
#include "PdfShadingUse.h"
#include "PdfTagging.h"
#include "PdfTextDecoration.h"
#include "PdfVectorGraphics.h"
#include "VisualOrder.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Forms/FormAreas.h>
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Settings/PDFSettings.h>
#include <RynEngine/Settings/RyDigSig.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynFont/RyColumnAdvance.h>
#include <RynFont/RyFont.h>
#include <RynGraphic/RyGraphicImage.h>
#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RyGraphicMathML.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <RynPdfOut/PdfFontLib.h>
#include <RynPdfOut/PdfGraphicsLib.h>
#include <RynPdfOut/PdfImageLib.h>
#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfOptions.h>
#include <RynPdfOut/PdfPageLib.h>
#include <RynPdfOut/PdfPaintLib.h>
#include <RynPdfOut/PdfTextLib.h>

#include <array>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace RynRender {

using namespace KwCommonNS;

using RynEngine::PDFSettings;

// The writer's document and the buffers reused for every text area, so that
// drawing a page allocates nothing per glyph once they have grown.
struct RenderPDF::Writer {
    C_Pdf* doc = nullptr;
    bool pageOpen = false;
    // Destinations, outline, page labels and viewer settings; the scale of
    // the page being drawn, which its places take too.
    PdfNavigation navigation { [this](PL_ERROR e) { check(e); } };
    PdfLinks links { [this](PL_ERROR e) { check(e); } };
    // Notes, free text, stamps and attached files of areas.
    PdfAreaAnnots annots { [this](PL_ERROR e) { check(e); } };
    // Form fields of form-field areas; submit and reset actions of links.
    PdfAreaFields fields { [this](PL_ERROR e) { check(e); } };
    float pageHeight = 0; // of the page being drawn, in the output's points
    // The logical structure of a tagged document.
    PdfTagging tagging { [this](PL_ERROR e) { check(e); } };
    // Separation and ICC-based colours as colour spaces, once per document.
    PdfColorUse colors { [this](PL_ERROR e) { check(e); } };
    bool pageLabels = true;
    OutputScale scale;
    std::vector<PL_GlyphTD> glyphs;
    std::vector<PL_StrPairTD> pairs;
    std::u16string chunkText;
    std::vector<PL_StrPairTD> chunkPairs;
    // The width ratio of the font of the text being drawn (its stretch),
    // drawn as the horizontal scaling: advances along the line take it.
    float stretch = 1.0f;
    // The text being drawn runs down the page in the writer's vertical
    // mode: advances along the line go down, moves off the line across.
    bool downColumn = false;
    // Per glyph, in thousandths of the em: where shaping put it relative to
    // its pen position, its pen advance (kerning included) and its move
    // down from the baseline.
    struct GlyphPlace {
        float width = 0;
        float offset = 0;
        float advance = 0;
        float down = 0;
    };
    std::vector<GlyphPlace> places;
    PL_OperatorE fillRule = PL_Op_f;
    // The area being drawn (announced by setAreaInfo; valid during its
    // drawing only), and whether the path being built lost a point that is
    // not a finite number.
    const Area* area = nullptr;
    bool pathBroken = false;
    // Right-to-left text: the clusters' first text units and the order in
    // which they are shown.
    VisualOrder visual;
    std::vector<int32_t> clusterStarts;
    std::vector<uint32_t> order;
    // Graphics given to the writer, once per document: the writer's handle
    // and the bytes it reads from while the document is open (a copy, so
    // that the graphic's own stream and lock are never held across a
    // writer call). The graphic is held so that its address stays its key,
    // until nothing else holds it (see endPage).
    struct PlacedGraphic {
        KwPtr<RynGraphic::RyGraphicImage> graphic;
        std::unique_ptr<std::istringstream> data;
        unsigned handle = 0;
        // The bytes' hash and length: the same image again on a later page
        // is another graphic object with another handle.
        std::pair<size_t, size_t> identity;
    };
    std::map<const RynGraphic::RyGraphicImage*, PlacedGraphic> graphics;
    // Tiling patterns of repeated graphics, by the identity of the image's
    // bytes and the tile's width and height in thousandths of a point;
    // patterns last the document.
    std::map<std::tuple<size_t, size_t, long, long>, int> tilePatterns;
    // Groups open through beginForm, the innermost last: their rectangle
    // (left, top, right, bottom in points), how they are composited, and
    // whether a soft mask is being drawn for them.
    struct OpenGroup {
        float rect[4] = {};
        BLENDMODE blend = BLEND_NORMAL;
        float opacity = 1;
        bool masked = false;
        bool luminosity = true;
    };
    std::vector<OpenGroup> groups;
    // Patterns registered by name on the page being drawn (writer handles),
    // the tiling cell being recorded, and the pattern fills take (0: their
    // colour).
    std::map<UnicodeString, int> namedPatterns;
    UnicodeString recordingName;
    PL_Pattern1TD recording {};
    int fillPattern = 0;
    // The pattern strokes take (0: their colour) and the stroke's width.
    int strokePattern = 0;
    float strokeWidth = 0;
    // The world transform (points, y down) with those of the saved states,
    // and the transform each shading pattern was registered under.
    using World = std::array<float, 6>;
    World world { 1, 0, 0, 1, 0, 0 };
    std::vector<World> savedWorlds;
    std::map<UnicodeString, World> shadingWorlds;
    void concatWorld(const World& t)
    {
        const World& m = world;
        world = World { t[0] * m[0] + t[1] * m[2], t[0] * m[1] + t[1] * m[3], t[2] * m[0] + t[3] * m[2],
            t[2] * m[1] + t[3] * m[3], t[4] * m[0] + t[5] * m[2] + m[4], t[4] * m[1] + t[5] * m[3] + m[5] };
    }
    // The steps of the path being built (points, y down), so that a
    // stroke with a pattern can draw it again where the pattern's space is
    // the path's frame.
    struct PathStep {
        char op; // 'm', 'l', 'c', 'h'
        float v[6];
    };
    std::vector<PathStep> pathSteps;
    // The bounding box of the path being built, in its frame (points, y
    // down); empty when left > right. A pattern fill covers it.
    float pathBox[4] = { 1, 1, 0, 0 };
    void growPathBox(float x, float y)
    {
        if (pathBox[0] > pathBox[2]) {
            pathBox[0] = pathBox[2] = x;
            pathBox[1] = pathBox[3] = y;
        }
        pathBox[0] = std::min(pathBox[0], x);
        pathBox[1] = std::min(pathBox[1], y);
        pathBox[2] = std::max(pathBox[2], x);
        pathBox[3] = std::max(pathBox[3], y);
    }
    void clearPathBox()
    {
        pathBox[0] = 1, pathBox[2] = 0;
        pathSteps.clear();
    }
    // Kinds of graphic already reported as not drawn.
    std::set<int32_t> undrawnKinds;
    // SVG and metafile graphics, converted and placed as imported pages.
    PdfVectorGraphics vectors { [this](PL_ERROR e) { check(e); } };
    // PDF/X and PDF/A intents not loaded yet.
    bool intentsPending = false;
    // A signed document: the writer writes into memory, and the signing
    // module writes the signed file into the target at the end.
    RynEngine::RyDigSig* seal = nullptr;
    std::stringstream unsignedFile;
    std::ostream* signTarget = nullptr;
    UnicodeString signPath;

    // Turns a failed writer call into the layer's error with the writer's
    // own message.
    void check(PL_ERROR e) const
    {
        if (e == 0)
            return;
        const char16_t* message = doc ? pl_GetErrorMessage(doc) : nullptr;
        UnicodeString text = message ? UnicodeString(message) : UnicodeString();
        text += UnicodeString::fromUTF8(" (" + std::to_string(e) + ")");
        raiseRenderError(RENDERERR_WRITER, text);
    }
};

namespace {

// The area whose root holds the colour profiles: the one being drawn, else
// the root of the formatter's tree.
const Area* colorContextOf(const Area* area, Formatter* formatter)
{
    if (area)
        return area;
    RynEngine::AreaTree* tree = formatter ? formatter->getAreaTree() : nullptr;
    return tree ? tree->getAreaRoot() : nullptr;
}

// The writer's code of the version, with its PDF/X and PDF/A parts, so that
// the writer sees every conformance level that is asked for.
PL_Version versionOf(const PDFSettings* settings)
{
    if (!settings)
        return PL_PDF14;
    static constexpr struct {
        PDFSettings::PDFVERSION level;
        PL_Version writer;
    } kLevels[] = {
        { PDFSettings::PDFX1a_2001, PL_PDFX1a_2001 },
        { PDFSettings::PDFX3_2002, PL_PDFX3_2002 },
        { PDFSettings::PDFX1a_2003, PL_PDFX1a_2003 },
        { PDFSettings::PDFX2_2003, PL_PDFX2_2003 },
        { PDFSettings::PDFX3_2003, PL_PDFX3_2003 },
        { PDFSettings::PDFA1a_2005, PL_PDFA1a },
        { PDFSettings::PDFA1b_2005, PL_PDFA1b },
        { PDFSettings::PDFX1a_2003_A1a, PL_PDFA1a_X1a_2003 },
        { PDFSettings::PDFX2_2003_A1a, PL_PDFA1a_X2_2003 },
        { PDFSettings::PDFX3_2003_A1a, PL_PDFA1a_X3_2003 },
        { PDFSettings::PDFX1a_2003_A1b, PL_PDFA1b_X1a_2003 },
        { PDFSettings::PDFX2_2003_A1b, PL_PDFA1b_X2_2003 },
        { PDFSettings::PDFX3_2003_A1b, PL_PDFA1b_X3_2003 },
    };
    for (const auto& row : kLevels)
        if (settings->getPDFVersion() == row.level)
            return row.writer;
    // The settings count plain versions from 1.3 (0) to 1.7 (4); the
    // writer from 1.0.
    const int32_t base = settings->getPDFBaseVersion();
    if (base >= 0 && base <= PL_PDF17 - PL_PDF13)
        return static_cast<PL_Version>(PL_PDF13 + base);
    return PL_PDF14;
}

// Passwords and permissions of the standard security handler, or nothing
// when the settings ask for no protection. The writer refuses to open a
// document that asks for it while it cannot encrypt.
std::optional<PL_EncryptOptionTD> encryptionOf(const PDFSettings* settings)
{
    if (!settings)
        return std::nullopt;
    const auto copyPassword = [](const UnicodeString& password, char (&to)[33]) {
        std::string bytes;
        password.toUTF8String(bytes);
        bytes.copy(to, sizeof to - 1);
    };
    // Bits of the "P" entry that the settings can clear.
    constexpr int32_t kPrint = 1 << 2, kModify = 1 << 3, kCopy = 1 << 4, kAnnotate = 1 << 5,
                      kFillForms = 1 << 8, kAccessibility = 1 << 9, kAssemble = 1 << 10,
                      kPrintHigh = 1 << 11;
    int32_t denied = 0;
    switch (settings->getPrintingAllowed(false)) {
    case PDFSettings::PRINT_NONE:
        denied |= kPrint | kPrintHigh;
        break;
    case PDFSettings::PRINT_LOW_RESOLUTION:
        denied |= kPrintHigh;
        break;
    default:
        break;
    }
    if (settings->isNoChanging(false))
        denied |= kModify;
    if (settings->isNoContentCopying(false))
        denied |= kCopy;
    if (settings->isNoAddingOrChangingComments(false))
        denied |= kAnnotate;
    if (settings->isNoFillForm(false))
        denied |= kFillForms;
    if (settings->isNoAccessibility(false))
        denied |= kAccessibility;
    if (settings->isNoAssembleDoc(false))
        denied |= kAssemble;
    const UnicodeString user = settings->getUserPassword(false);
    const UnicodeString master = settings->getMasterPassword(false);
    if (denied == 0 && user.isEmpty() && master.isEmpty())
        return std::nullopt;
    PL_EncryptOptionTD record {};
    copyPassword(user, record.userPassword);
    copyPassword(master, record.masterPassword);
    record.permissions = -4 & ~denied;
    // Revisions 2 to 5 follow the four levels of the settings.
    record.revision = 2 + static_cast<int32_t>(settings->getEncryptLevel());
    record.keyLength = record.revision == 2 ? 40 : 128;
    record.encryptMetadata = true;
    return record;
}

// AES needs PDF 1.5 or later: under an earlier version the writer would
// encrypt with RC4 instead, so such a request stops with a message naming
// both rather than giving a file protected otherwise than asked.
void refuseCipherOfVersion(const PDFSettings* settings)
{
    const PDFSettings::ENCRYPTLEVEL level = settings->getEncryptLevel();
    if (level != PDFSettings::ENCRYPT_128AES && level != PDFSettings::ENCRYPT_256AES)
        return;
    const int32_t base = settings->getPDFBaseVersion();
    if (base >= 2)
        return;
    UnicodeString text(level == PDFSettings::ENCRYPT_128AES ? u"128-bit AES" : u"256-bit AES");
    text += u" encryption needs PDF 1.5 or later; ";
    text += settings->isPDFX() || settings->isPDFA() ? UnicodeString::fromUTF8(settings->getPDFVersionStr())
                                                     : UnicodeString::fromUTF8("PDF 1." + std::to_string(3 + base));
    text += u" cannot carry it.";
    raiseRenderError(RENDERERR_NOT_AVAILABLE, text);
}

// The writer's action bit that lets a failed PDF/X check pass.
constexpr int32_t kPdfXFaultLetPass = 0x2;

// Embedding: every embeddable font, or the listed families (comma
// separated) and the writer's default decisions.
struct EmbedNames {
    std::vector<std::array<char16_t, 260>> names;
    PL_EmbedOptionTD record {};
    explicit EmbedNames(const PDFSettings* settings)
    {
        record.mode = settings && settings->getEmbedAllFonts(false) == PDFSettings::EMBED_TRUE ? 1 : 0;
        record.errorOption = settings && settings->isErrorOnEmbedFault(false) ? 1 : 0;
        if (settings && record.mode == 0) {
            const UnicodeString list = settings->getEmbedFonts();
            int32_t start = 0;
            while (start < list.length()) {
                int32_t comma = list.indexOf(u',', start);
                if (comma < 0)
                    comma = list.length();
                UnicodeString name(list, start, comma - start);
                name.trim();
                if (!name.isEmpty()) {
                    std::array<char16_t, 260> item {};
                    name.extract(0, std::min<int32_t>(name.length(), 259), item.data());
                    names.push_back(item);
                }
                start = comma + 1;
            }
        }
        record.count = static_cast<int32_t>(names.size());
        record.names = names.empty() ? nullptr : reinterpret_cast<char16_t(*)[260]>(names.data());
        // The share of a font's characters from which the whole font is
        // embedded instead of a subset (100 by default: always a subset).
        if (settings) {
            const int32_t percent = settings->getEmbedSubsetFontPercentage();
            if (percent >= 0 && percent < 100) {
                record.thresholdFlag = 1;
                record.threshold = static_cast<uint8_t>(percent);
            }
        }
    }
};

float pts(const KwLength& length) { return length.getValue(); }

// Ends a path that lost a point without painting it; false when the path
// is whole.
bool endBrokenPath(C_Pdf* doc, bool& broken)
{
    if (!broken)
        return false;
    broken = false;
    pl_Paint(doc, PL_Op_n, 0);
    return true;
}

// The writer's code for a feature it does not offer yet.
constexpr PL_ERROR kWriterRefusesFeature = 3399;

} // namespace

RenderPDF::RenderPDF(Formatter* formatter)
    : RenderFileDevice(formatter, u"PDF")
{
}

RenderPDF::~RenderPDF()
{
    if (writer_)
        pl_Abort(&writer_->doc);
}

void RenderPDF::open(std::ostream* stream, const KwLength& width, const KwLength& height)
{
    openWriter(stream, UnicodeString(), width, height);
}

void RenderPDF::open(const UnicodeString& path, const KwLength& width, const KwLength& height)
{
    openWriter(nullptr, path, width, height);
}

void RenderPDF::openWriter(std::ostream* stream, const UnicodeString& path, const KwLength& width,
    const KwLength& height)
{
    RynEngine::RySettings* settings = getFormatter() ? getFormatter()->getSettings() : nullptr;
    const PDFSettings* pdf = settings ? settings->getPDFSettings() : nullptr;
    // Neither exists on this platform: a run that asks for one stops with a
    // clear message rather than writing a file without it.
    if (pdf && pdf->isLinearize(false))
        raiseRenderError(RENDERERR_NOT_AVAILABLE, u"Linearized PDF output is not available.");
    // Signing needs the outside module; without it the run stops.
    RynEngine::RyDigSig* seal = pdf && pdf->isSignature(false) ? pdf->getDigSigInterface() : nullptr;
    if (pdf && pdf->isSignature(false) && (!seal || !seal->isEnableAPI()))
        raiseRenderError(RENDERERR_NOT_AVAILABLE, u"Digital signatures are not available.");
    writer_ = std::make_unique<Writer>();
    if (pl_Initial(&writer_->doc, 3) != 0 || !writer_->doc)
        raiseRenderError(RENDERERR_OUTPUT_OPEN, path);
    Writer& w = *writer_;
    if (seal) {
        w.seal = seal;
        w.signTarget = stream;
        w.signPath = path;
        stream = &w.unsignedFile;
    }
    w.check(pl_SetPdfVersion(w.doc, versionOf(pdf)));
    // After the version, which resets the writer's security settings.
    if (std::optional<PL_EncryptOptionTD> protection = encryptionOf(pdf)) {
        refuseCipherOfVersion(pdf);
        const PL_ERROR stored = pl_PutEncryptOpt(w.doc, &*protection);
        // The record held the passwords: it is cleared before anything
        // else happens.
        std::memset(&*protection, 0, sizeof *protection);
        w.check(stored);
    }
    // A PDF/X fault is let pass when the settings do not make it an error.
    if (pdf && !pdf->isErrorOnPDFXFault())
        pl_SetPdfXOpt(w.doc, static_cast<PL_InvalidPdfXActionE>(kPdfXFaultLetPass));
    if (pdf && pdf->isTaggedPDF(false)) {
        pl_SetTaggedPdfMode(w.doc, true);
        w.tagging.enable(true);
    }
    // Imitated bold and slant for families without such faces: the bold
    // ratio is a percentage of the font size, the oblique skew an angle in
    // degrees; a setting of 0 keeps the writer's own value.
    if (settings && settings->getBoldRatio() > 0)
        pl_SetBoldRatio(w.doc, settings->getBoldRatio() / 100);
    if (settings && settings->getObliqueSkew() > 0 && settings->getObliqueSkew() < 90)
        pl_SetObliqueSkew(w.doc, std::tan(settings->getObliqueSkew() * 3.14159265f / 180));
    if (pdf) {
        setPdfLevelOptions(w.doc, *pdf);
        w.colors.setRgbConversion(pdf->getRGBConversion(false));
    }
    if (pdf) {
        PL_CompressOptionTD compress { 0, pdf->isCompressContentStream(), 0 };
        pl_PutCompressOpt(w.doc, &compress);
        putPdfImageOptions(w.doc, pdfImageOptionsOf(*pdf, pdf->isCompressContentStream()));
        if (pdf->isDrawTestBorder() && getTestBorderColor().isTransparent())
            setTestBorderColor(KwColor(255, 0, 0));
    }
    EmbedNames embed(pdf);
    w.check(pl_PutEmbOpt(w.doc, &embed.record));
    const float wd = width.isAuto() ? 0 : pts(width);
    const float ht = height.isAuto() ? 0 : pts(height);
    PL_ERROR e = stream ? pl_OpenPdf_Stream(w.doc, *stream, PL_CoordTopDown, wd > 0 ? wd : 595, ht > 0 ? ht : 842)
                        : pl_OpenPdf(w.doc, path, PL_CoordTopDown, wd > 0 ? wd : 595, ht > 0 ? ht : 842);
    // A feature the writer refuses is its own message, not a file that
    // cannot be made.
    if (e == kWriterRefusesFeature)
        w.check(e);
    if (e != 0) {
        UnicodeString text = path;
        if (const char16_t* m = pl_GetErrorMessage(w.doc))
            text += UnicodeString(u"\n") + m;
        raiseRenderError(RENDERERR_OUTPUT_OPEN, text);
    }
    w.intentsPending = pdf && (pdf->isPDFX() || pdf->isPDFA());
    // cairo writes PDF 1.4 and claims no level: below it and under a level
    // the converted graphics are drawn as images.
    w.vectors.setAsImages(pdf && (pdf->isPDFX() || pdf->isPDFA() || pdf->getPDFBaseVersion() < 1));
    w.check(pl_InitFonts(w.doc));
    w.check(pl_CreatePages(w.doc));
    w.pageLabels = !pdf || pdf->isPageLabels();
    // PDF/A files launch nothing; PDF/X pages carry no links.
    w.links.configure((!pdf || pdf->isUseLaunchForRelativeURI()) && !(pdf && pdf->isPDFA()), baseURI);
    if (pdf && pdf->isPDFX()) {
        w.links.leaveOutLinks();
        w.annots.leaveOutAnnotations();
        w.fields.leaveOutFields();
    }
}

void RenderPDF::setOutputScale(const KwValue& width, const KwValue& height)
{
    outputWidth_ = width;
    outputHeight_ = height;
}

// Volumes are not cut yet: the flag stays false whatever is asked, and the
// caller reports that the output cannot be separated.
void RenderPDF::separateVolume(bool, int32_t first, int32_t last)
{
    separateVolume_ = false;
    firstVolume_ = first;
    lastVolume_ = last;
}

void RenderPDF::finish()
{
    if (!writer_ || !writer_->doc)
        return;
    // A document without pages still names its intents.
    loadLevelIntents();
    Writer& w = *writer_;
    // Information is read at the end: formatting sets it while it runs.
    RynEngine::RySettings* settings = getFormatter() ? getFormatter()->getSettings() : nullptr;
    const PDFSettings* pdf = settings ? settings->getPDFSettings() : nullptr;
    UnicodeString producer = pdf ? pdf->getProducer() : UnicodeString();
    UnicodeString creator = pdf ? pdf->getCreator() : UnicodeString();
    if (producer.isEmpty())
        producer = Formatter::getGenerator();
    if (creator.isEmpty())
        creator = Formatter::getGenerator();
    w.navigation.finish(w.doc, getFormatter());
    PL_Info2TD info {};
    info.producer = producer.getTerminatedBuffer();
    info.creator = creator.getTerminatedBuffer();
    // The title, which a viewer may show (display-title), and the other
    // texts of the document information.
    RynEngine::AreaTree* tree = getFormatter() ? getFormatter()->getAreaTree() : nullptr;
    const Area* root = tree ? tree->getAreaRoot() : nullptr;
    UnicodeString texts[4];
    if (root) {
        static constexpr KwNameEnum kKeys[] = { KN_title, KN_author, KN_subject, KN_keywords };
        for (int i = 0; i < 4; ++i)
            texts[i] = root->getDocumentInfo(KwName(kKeys[i])).toString();
        info.title = texts[0].isEmpty() ? nullptr : texts[0].getTerminatedBuffer();
        info.author = texts[1].isEmpty() ? nullptr : texts[1].getTerminatedBuffer();
        info.subject = texts[2].isEmpty() ? nullptr : texts[2].getTerminatedBuffer();
        info.keywords = texts[3].isEmpty() ? nullptr : texts[3].getTerminatedBuffer();
    }
    w.check(pl_SetDocInfo2(w.doc, &info));
    w.check(pl_ClosePages(w.doc));
    w.check(pl_ClosePdf(w.doc));
    w.vectors.finish(w.doc);
    pl_Finish(&w.doc);
    w.doc = nullptr;
    if (w.seal)
        signInto(w);
    writer_.reset();
}

// The signing module reads the finished file and writes the signed one;
// a file target is written only once signing succeeded.
void RenderPDF::signInto(Writer& w)
{
    std::ostringstream signedFile;
    std::ostream& out = w.signTarget ? *w.signTarget : signedFile;
    const int32_t result = w.seal->addDigSig(w.unsignedFile, out, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
    if (result != 0) {
        wchar_t message[512] = {};
        w.seal->getErrorMessage(message, 512);
        UnicodeString text = UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(message),
            static_cast<int32_t>(std::wcslen(message)));
        text += UnicodeString::fromUTF8(" (" + std::to_string(result) + ")");
        raiseRenderError(RENDERERR_WRITER, text);
    }
    if (w.signTarget)
        return;
    std::string file;
    w.signPath.toUTF8String(file);
    std::ofstream target(file, std::ios::binary | std::ios::trunc);
    const std::string bytes = signedFile.str();
    target.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    target.close();
    if (!target)
        raiseRenderError(RENDERERR_OUTPUT_OPEN, w.signPath);
}

void RenderPDF::abort()
{
    if (writer_) {
        writer_->vectors.finish(writer_->doc);
        pl_Abort(&writer_->doc);
        writer_.reset();
    }
}

void RenderPDF::loadLevelIntents()
{
    Writer& w = *writer_;
    if (!w.intentsPending)
        return;
    w.intentsPending = false;
    RynEngine::RySettings* settings = getFormatter() ? getFormatter()->getSettings() : nullptr;
    const PDFSettings* pdf = settings ? settings->getPDFSettings() : nullptr;
    if (!pdf)
        return;
    // The document's default colour profile: an fo:color-profile without
    // a name, registered under the first reserved name.
    const Area* root = colorContextOf(nullptr, getFormatter());
    const PdfIntentRequest declared
        = root ? declaredIntentRequest(root->getDefaultColorProfile()) : PdfIntentRequest {};
    loadPdfLevelIntents(w.doc, *pdf, declared, [&w](PL_ERROR failed) { w.check(failed); });
}

void RenderPDF::startPage(const Area* page)
{
    if (!writer_ || !writer_->doc)
        raiseRenderError(RENDERERR_OUTPUT_OPEN, u"PDF");
    loadLevelIntents();
    Writer& w = *writer_;
    w.check(pl_CreatePage(w.doc));
    w.pageOpen = true;
    // The output scale: the page box is scaled, and one matrix scales
    // everything drawn on it (set after the box, which it is relative to).
    const float width = pts(page->getWidth()), height = pts(page->getHeight());
    const OutputScale scale = outputScale(outputWidth_, outputHeight_, width, height);
    w.check(pl_SetPagePaper(w.doc, width * scale.x, height * scale.y));
    w.pageHeight = height * scale.y;
    if (!scale.isIdentity())
        w.check(pl_SetCm(w.doc, scale.x, 0, 0, scale.y, 0, 0));
    w.scale = scale;
    w.navigation.startPage(w.doc, page, w.pageLabels);
    w.tagging.startPage(w.doc, page);
}

void RenderPDF::endPage(const Area*)
{
    Writer& w = *writer_;
    w.pageOpen = false;
    w.tagging.endPage();
    if (!w.recordingName.isEmpty())
        endPattern();
    w.namedPatterns.clear();
    w.shadingWorlds.clear();
    w.fillPattern = 0;
    w.strokePattern = 0;
    w.world = Writer::World { 1, 0, 0, 1, 0, 0 };
    w.savedWorlds.clear();
    w.check(pl_ClosePage(w.doc, false, false));
    // A graphic that no area holds any more (only this device and perhaps
    // the loader's cache do; the loader lets it go once the device has) is
    // written already: its handle and bytes are dropped, so that memory
    // stays flat in the page count. Drawn again, it is loaded anew and the
    // writer finds its image by its bytes.
    for (auto it = w.graphics.begin(); it != w.graphics.end();) {
        if (it->second.graphic->getRefCount() <= 2) {
            if (it->second.handle)
                pl_RemoveImageByHandle(w.doc, it->second.handle);
            it = w.graphics.erase(it);
        } else {
            ++it;
        }
    }
}

bool RenderPDF::finite(std::initializer_list<float> values)
{
    for (float v : values) {
        if (!std::isfinite(v)) {
            reportNonFinite(writer_->area);
            return false;
        }
    }
    return true;
}

bool RenderPDF::pageRect(const LengthRect& r, const LengthPoint& o, float (&out)[4]) const
{
    const Writer& w = *writer_;
    out[0] = (pts(r.left) + pts(o.x)) * w.scale.x;
    out[1] = (pts(r.top) + pts(o.y)) * w.scale.y;
    out[2] = (pts(r.right) + pts(o.x)) * w.scale.x;
    out[3] = (pts(r.bottom) + pts(o.y)) * w.scale.y;
    return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2])
        && std::isfinite(out[3]);
}

void RenderPDF::setAreaInfo(const Area* area)
{
    Writer& w = *writer_;
    w.area = area;
    // Targets of links and bookmarks (the first area of an id, which its
    // flags tell), outline items and links are noted with their place on
    // the page. The id is asked of those only: asking another area makes
    // its element generate one, which the drawing thread must not do.
    const bool link = area->isLink();
    if (area->getAnnotation())
        annotateArea(area);
    if (!link && !area->isLinkDestination() && !area->getOutlineItem())
        return;
    // An area without a place of its own (a page sequence, an edge still
    // auto) is no target and no link; its content areas are.
    // In a turned frame the place on the page is the upright rectangle
    // around the turned one.
    const LengthRect border = area->getBorderRect();
    const LengthPoint& o = getFrameOrigin();
    float r[4];
    if (!pageRect(getFrameTurn().mapRect(LengthRect(border.left + o.x, border.top + o.y, border.right + o.x,
                      border.bottom + o.y)),
            LengthPoint(), r))
        return;
    if (area->isLinkDestination() || area->getOutlineItem())
        w.navigation.noteArea(w.doc, area, r[0], r[1], r[2], r[3]);
    if (link) {
        w.links.setElement(w.tagging.currentElement());
        // A submit or reset link of a form runs the form action.
        if (const unsigned action = w.fields.formAction(w.doc, area))
            w.links.actionArea(w.doc, action, PdfLinkRect { r[0], r[1], r[2], r[3] });
        else
            w.links.linkArea(w.doc, area, PdfLinkRect { r[0], r[1], r[2], r[3] }, getFormatter());
    }
}

bool RenderPDF::drawFormField(const Area* area)
{
    Writer& w = *writer_;
    // The widget covers the border rectangle on the page (the upright one
    // around a turned frame), in the writer's space, y up, and turns with
    // its frame.
    const LengthRect border = area->getBorderRect();
    const LengthPoint& o = getFrameOrigin();
    float r[4];
    if (!pageRect(getFrameTurn().mapRect(
                      LengthRect(border.left + o.x, border.top + o.y, border.right + o.x, border.bottom + o.y)),
            LengthPoint(), r))
        return false;
    // The frame's inline axis runs along (a, b) on the page, y down: its
    // angle counterclockwise is the widget's turn, a quarter turn exactly.
    const FrameTurn& turn = getFrameTurn();
    const int32_t degrees = turn.b < -0.5f ? 90 : turn.a < -0.5f ? 180 : turn.b > 0.5f ? 270 : 0;
    const PdfFieldRect rect { std::min(r[0], r[2]), w.pageHeight - std::max(r[1], r[3]), std::max(r[0], r[2]),
        w.pageHeight - std::min(r[1], r[3]), degrees };
    Formatter* formatter = getFormatter();
    return w.fields.field(
        w.doc, area, rect, formatter,
        [&](const KwColor& color) { return w.colors.record(w.doc, color, colorContextOf(area, formatter), formatter); },
        [this](const Area* a, int32_t property) { return iconForm(a, property); });
}

unsigned RenderPDF::iconForm(const Area* area, int32_t property)
{
    Writer& w = *writer_;
    // The face was loaded when the page was finished (a face that cannot
    // be loaded was reported then, and the button has no icon).
    const auto* field = kw_cast<RynEngine::FormFieldArea>(const_cast<Area*>(area));
    if (!field)
        return 0;
    const RynEngine::FormFieldArea::Icon icon
        = field->getKeptIcon(RynEngine::FPName(static_cast<KwNameEnum>(property)));
    if (!icon.graphic)
        return 0;
    const float width = pts(icon.width.isAuto() ? KwLength(0) : icon.width);
    const float height = pts(icon.height.isAuto() ? KwLength(0) : icon.height);
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return 0;
    unsigned handle = graphicHandle(icon.graphic);
    if (!handle)
        handle = substituteFor(icon.graphic, area);
    if (!handle)
        return 0;
    // A form's space is upright: the image fills its box from the origin.
    w.check(pl_BgnForm(w.doc, PL_RectangleTD { 0, 0, width, height }));
    w.check(pl_PutImageByHandle(w.doc, handle, width, 0, 0, height, 0, 0));
    int number = 0;
    w.check(pl_EndForm(w.doc, number));
    return static_cast<unsigned>(number);
}

void RenderPDF::beginLogical(const Area* area)
{
    Writer& w = *writer_;
    if (w.tagging.enabled())
        w.tagging.enter(w.doc, area);
}

void RenderPDF::endLogical(const Area* area)
{
    Writer& w = *writer_;
    if (w.tagging.enabled())
        w.tagging.leave(w.doc, area);
}

// The annotation rectangle starts as the content rectangle; a width or
// height given replaces its extent from the top-left corner, and the
// position offsets move it.
void RenderPDF::annotateArea(const Area* area)
{
    Writer& w = *writer_;
    const RynEngine::RyAnnotation* annotation = area->getAnnotation();
    LengthRect box = area->getContentRect();
    const KwLength width = annotation->getAnnotationWidth(KwLength::getAuto());
    const KwLength height = annotation->getAnnotationHeight(KwLength::getAuto());
    if (!width.isAuto())
        box.right = box.left + width;
    if (!height.isAuto())
        box.bottom = box.top + height;
    const KwLength dx = annotation->getAnnotationPositionHorizontal();
    const KwLength dy = annotation->getAnnotationPositionVertical();
    const LengthPoint& o = getFrameOrigin();
    const LengthPoint shift(o.x + (dx.isAuto() ? KwLength() : dx), o.y + (dy.isAuto() ? KwLength() : dy));
    float r[4];
    if (!pageRect(getFrameTurn().mapRect(LengthRect(box.left + shift.x, box.top + shift.y, box.right + shift.x,
                      box.bottom + shift.y)),
            LengthPoint(), r))
        return;
    Formatter* formatter = getFormatter();
    w.annots.annotate(w.doc, area, PdfLinkRect { r[0], r[1], r[2], r[3] }, !width.isAuto() || !height.isAuto(),
        formatter, [&](const KwColor& color) { return w.colors.record(w.doc, color, colorContextOf(area, formatter), formatter); });
}

// Rectangles of embedded graphics are given on the page.
void RenderPDF::linkInternal(const KwValue& destination, const LengthRect& rect, KwName)
{
    Writer& w = *writer_;
    float r[4];
    w.links.setElement(w.tagging.currentElement());
    if (pageRect(rect, LengthPoint(), r))
        w.links.internal(w.doc, destination, PdfLinkRect { r[0], r[1], r[2], r[3] });
}

void RenderPDF::linkExternal(
    const UnicodeString& uri, KwName actionType, const LengthRect& rect, KwName newWindow)
{
    Writer& w = *writer_;
    float r[4];
    w.links.setElement(w.tagging.currentElement());
    if (pageRect(rect, LengthPoint(), r))
        w.links.external(w.doc, uri, actionType, newWindow, w.area, false,
            PdfLinkRect { r[0], r[1], r[2], r[3] });
}

// The turn is one matrix on the writer's state; with top-down coordinates
// the writer takes it in them.
bool RenderPDF::rotateWorld(int32_t degrees, const LengthRect& rect)
{
    const int turns = quarterTurns(degrees);
    if (turns == 0 || degrees % 90 != 0)
        return false;
    const FrameTurn turn = turnAbout(turns, rect);
    if (!finite({ turn.e, turn.f }))
        return false;
    writer_->check(pl_SetCm(writer_->doc, turn.a, turn.b, turn.c, turn.d, turn.e, turn.f));
    writer_->concatWorld({ turn.a, turn.b, turn.c, turn.d, turn.e, turn.f });
    return RenderDevice::rotateWorld(degrees, rect);
}

void RenderPDF::saveDevice(bool)
{
    writer_->check(pl_PushState(writer_->doc));
    writer_->savedWorlds.push_back(writer_->world);
}

void RenderPDF::restoreDevice(bool)
{
    writer_->check(pl_PopState(writer_->doc));
    if (!writer_->savedWorlds.empty()) {
        writer_->world = writer_->savedWorlds.back();
        writer_->savedWorlds.pop_back();
    }
}

namespace {

// The message of a feature not built yet (information level).
constexpr int32_t kUnbuiltMessage = 0x2BF3;

bool isRasterKind(int32_t kind)
{
    switch (kind) {
    case RynGraphic::RYGRAPHIC_BMP:
    case RynGraphic::RYGRAPHIC_PNG:
    case RynGraphic::RYGRAPHIC_GIF:
    case RynGraphic::RYGRAPHIC_TIFF:
    case RynGraphic::RYGRAPHIC_JPEG:
    case RynGraphic::RYGRAPHIC_JP2:
    case RynGraphic::RYGRAPHIC_JPX:
        return true;
    default:
        return false;
    }
}

// The bytes of a graphic, read under its stream lock; empty when it has
// none.
std::string graphicBytes(RynGraphic::RyGraphicImage* graphic)
{
    KwLock* lock = graphic->getLocalStreamLock();
    if (!lock)
        return std::string();
    KwMutex hold(*lock);
    std::string bytes;
    if (std::istream* in = graphic->getLocalStream()) {
        in->clear();
        in->seekg(0);
        std::ostringstream out;
        out << in->rdbuf();
        bytes = out.str();
        graphic->releaseLocalStream();
    }
    return bytes;
}

} // namespace

// The writer's handle of a graphic, loading it on first use; 0 when the
// writer cannot take it.
unsigned RenderPDF::graphicHandle(RynGraphic::RyGraphicImage* graphic)
{
    Writer& w = *writer_;
    auto found = w.graphics.find(graphic);
    if (found != w.graphics.end())
        return found->second.handle;
    Writer::PlacedGraphic placed;
    placed.graphic = KwPtr<RynGraphic::RyGraphicImage>(graphic);
    if (isRasterKind(graphic->getGraphicType())) {
        placed.data = std::make_unique<std::istringstream>(graphicBytes(graphic));
        std::string name;
        graphic->getOrgFileName().toUTF8String(name);
        unsigned handle = 0;
        if (!placed.data->str().empty()
            && pl_LoadImage_Stream(w.doc, *placed.data, handle, name.c_str()) == 0) {
            placed.handle = handle;
            placed.identity = { std::hash<std::string> {}(placed.data->str()), placed.data->str().size() };
        }
    }
    if (!placed.handle)
        placed.data.reset();
    return w.graphics.emplace(graphic, std::move(placed)).first->second.handle;
}

// A graphic the writer cannot draw is told once per kind, and the broken-
// graphic substitute stands in its place.
unsigned RenderPDF::substituteFor(RynGraphic::RyGraphicImage* graphic, const Area* area)
{
    Writer& w = *writer_;
    const int32_t kind = graphic->getGraphicType();
    if (w.undrawnKinds.insert(kind).second) {
        if (Formatter* formatter = getFormatter()) {
            UnicodeString text(u"Not yet supported: drawing this graphic in PDF (first: ");
            const Area::SourcePlace place = area ? area->getSourcePlace() : Area::SourcePlace {};
            text += place.name.isEmpty() ? UnicodeString(u"graphic") : place.name;
            const UnicodeString name = graphic->getOrgFileName();
            if (!name.isEmpty() && !name.startsWith(u"data:"))
                text += u", \"" + name + u"\"";
            text += u"); the broken-graphic substitute is shown in its place.";
            formatter->pushError(KwError(kUnbuiltMessage, text, u"RynRender", place.line, place.column));
        }
    }
    RynEngine::RySettings* settings = getFormatter() ? getFormatter()->getSettings() : nullptr;
    RynGraphic::RyGraphicLoader* loader = settings ? settings->getGraphicLoader() : nullptr;
    if (!loader || loader->isBrokenImage(graphic))
        return 0;
    return brokenGraphicHandle();
}

unsigned RenderPDF::brokenGraphicHandle()
{
    RynEngine::RySettings* settings = getFormatter() ? getFormatter()->getSettings() : nullptr;
    RynGraphic::RyGraphicLoader* loader = settings ? settings->getGraphicLoader() : nullptr;
    KwPtr<RynGraphic::RyGraphicImage> broken = loader ? loader->getBrokenImage(nullptr) : nullptr;
    return broken ? graphicHandle(broken.get()) : 0;
}

void RenderPDF::drawGraphic(RynGraphic::RyGraphicImage* graphic, const LengthRect& rect, const Area* area)
{
    Writer& w = *writer_;
    const float x = pts(rect.left), y = pts(rect.top);
    const float width = pts(rect.right - rect.left), height = pts(rect.bottom - rect.top);
    if (!finite({ x, y, width, height }))
        return;
    if (!(width > 0) || !(height > 0))
        return;
    // A formula is drawn by its renderer, in the area's colour where the
    // formula gives none.
    if (auto* formula = kw_cast<RynGraphic::RyGraphicMathML>(graphic))
        if (const MathMLRenderer* renderer = MathMLRenderer::of(formula)) {
            renderer->render(this, rect, area ? area->getColor() : KwColor(0u));
            return;
        }
    unsigned handle = 0;
    if (PdfVectorGraphics::isConvertedKind(graphic->getGraphicType())) {
        if (w.vectors.draw(w.doc, graphic, x, y, width, height, getFormatter(), area))
            return;
        handle = brokenGraphicHandle();
    } else {
        handle = graphicHandle(graphic);
        if (!handle)
            handle = substituteFor(graphic, area);
    }
    if (!handle)
        return;
    // The by-handle placement does not turn y: the matrix set here moves
    // the origin to the rectangle's lower left corner, top down; the
    // placement scales the unit square to the size shown, from which the
    // writer judges the image's resolution for downsampling.
    w.check(pl_PushState(w.doc));
    w.check(pl_SetCm(w.doc, 1, 0, 0, 1, x, y + height));
    w.check(pl_PutImageByHandle(w.doc, handle, width, 0, 0, height, 0, 0));
    w.check(pl_PopState(w.doc));
}

namespace {

// The side of a form that holds an extent and maps onto the unit square
// exactly: a power of ten, whose reciprocal has few decimals. A form whose
// matrix is a little off scales what it draws a little, and viewers then
// tile a pattern inside it with cells a pixel too wide.
float exactFormSide(float extent)
{
    float side = 10;
    while (side < extent && side < 1e6f)
        side *= 10;
    return side;
}

} // namespace

bool RenderPDF::drawTiledGraphic(RynGraphic::RyGraphicImage* graphic, const LengthRect& clip,
    const LengthRect& firstTile, int64_t columns, int64_t rows, const Area* area)
{
    Writer& w = *writer_;
    const float cl = pts(clip.left), ct = pts(clip.top), cr = pts(clip.right), cb = pts(clip.bottom);
    const float left = pts(firstTile.left), top = pts(firstTile.top);
    const float width = pts(firstTile.right - firstTile.left);
    const float height = pts(firstTile.bottom - firstTile.top);
    const float right = left + float(columns) * width, bottom = top + float(rows) * height;
    if (!finite({ cl, ct, cr, cb, left, top, right, bottom }))
        return true;
    if (!(width > 0) || !(height > 0) || !(cr > cl) || !(cb > ct))
        return true;
    unsigned handle = graphicHandle(graphic);
    if (!handle)
        return false; // the substitute, or nothing, tile by tile
    const auto identity = w.graphics.find(graphic)->second.identity;
    // Lengths pass through fixed-point units on their way here: tiles of
    // one size at other places differ in the last digits.
    const auto key = std::make_tuple(identity.first, identity.second, std::lround(width * 1000.0f),
        std::lround(height * 1000.0f));
    // One cell of the pattern is one tile, the image upright in it.
    auto known = w.tilePatterns.find(key);
    if (known == w.tilePatterns.end()) {
        PL_Pattern1TD cell {};
        cell.paintType = 1;
        cell.tilingType = 1;
        cell.bbox[2] = cell.xStep = width;
        cell.bbox[3] = cell.yStep = height;
        // The cell's space has y down (poppler puts the cells of a pattern
        // whose space has y up a pixel low); the cell turns it back.
        cell.hasMatrix = 1;
        const float down[6] = { 1, 0, 0, -1, 0, height };
        std::copy(down, down + 6, cell.matrix);
        w.check(pl_BgnPattern1(w.doc, &cell));
        w.check(pl_SetCm(w.doc, 1, 0, 0, -1, 0, height));
        const PL_ERROR placed = pl_PutImageByHandle(w.doc, handle, width, 0.f, 0.f, height, 0.f, 0.f);
        int pattern = 0;
        w.check(pl_EndPattern1(w.doc, &cell, pattern));
        w.check(placed);
        known = w.tilePatterns.emplace(key, pattern).first;
    }
    // A pattern's cells start at the origin of the stream it fills: a form
    // whose origin is the first tile's top left corner (y up in it) puts
    // them on the tiles (a form with no matrix of its own, which viewers
    // tile alike). Its box, of whole points, holds the clip rectangle; only
    // the tiles' part of that is filled.
    const float x1 = std::max(cl, left), x2 = std::min(cr, right);
    const float y1 = std::max(ct, top), y2 = std::min(cb, bottom);
    if (!(x2 > x1) || !(y2 > y1))
        return true;
    const float boxLeft = std::floor(cl - left), boxBottom = std::floor(top - cb);
    const float side = exactFormSide(std::max(cr - left - boxLeft, top - ct - boxBottom) + 1);
    w.check(pl_BgnForm(w.doc, PL_RectangleTD { boxLeft, boxBottom, boxLeft + side, boxBottom + side }));
    w.check(pl_SetFormNatural(w.doc));
    w.check(pl_SetPattern(w.doc, known->second, PL_Op_scn, nullptr));
    w.check(pl_Rect(w.doc, x1 - left, top - y2, x2 - x1, y2 - y1));
    w.check(pl_Paint(w.doc, PL_Op_f, 0));
    int form = 0;
    w.check(pl_EndForm(w.doc, form));
    // The form's origin is the first tile's top left corner.
    w.check(pl_PushState(w.doc));
    w.check(pl_SetCm(w.doc, 1, 0, 0, 1, left, top));
    w.check(pl_PutForm(w.doc, form, 0, 0, 1, 1));
    w.check(pl_PopState(w.doc));
    return true;
}

void RenderPDF::transform(float a, float b, float c, float d, KwLength e, KwLength f)
{
    if (finite({ a, b, c, d, pts(e), pts(f) })) {
        writer_->check(pl_SetCm(writer_->doc, a, b, c, d, pts(e), pts(f)));
        writer_->concatWorld({ a, b, c, d, pts(e), pts(f) });
    }
}

void RenderPDF::setOpacity(float fill, float stroke)
{
    PL_GraStateTD state {};
    state.flags = 0x2 | 0x4;
    state.fillAlpha = std::clamp(fill, 0.0f, 1.0f);
    state.strokeAlpha = std::clamp(stroke, 0.0f, 1.0f);
    writer_->check(pl_SetGraphState(writer_->doc, state));
}

// A group is a form drawn where it stands (the writer keeps the page's
// top-down coordinates in it, and the form has no matrix of its own), made
// a transparency group; a PDF below 1.4 has none, and the form begun is
// ended unused.
RenderDevice* RenderPDF::beginForm(const LengthRect& rect, BLENDMODE blend, float opacity)
{
    Writer& w = *writer_;
    Writer::OpenGroup group;
    group.rect[0] = pts(rect.left);
    group.rect[1] = pts(rect.top);
    group.rect[2] = pts(rect.right);
    group.rect[3] = pts(rect.bottom);
    group.blend = blend;
    group.opacity = std::clamp(opacity, 0.0f, 1.0f);
    const float* r = group.rect;
    if (!finite({ r[0], r[1], r[2], r[3], opacity }) || !(r[2] > r[0]) || !(r[3] > r[1]))
        return nullptr;
    w.check(pl_BgnFormAt(w.doc, r[0], r[3], r[2] - r[0], r[3] - r[1]));
    w.check(pl_SetFormNatural(w.doc));
    if (pl_SetFormGroup(w.doc, false, false) != 0) {
        int unused = 0;
        w.check(pl_EndForm(w.doc, unused));
        return nullptr;
    }
    w.groups.push_back(group);
    return this;
}

RenderDevice* RenderPDF::beginSoftMask(bool luminosity)
{
    Writer& w = *writer_;
    if (w.groups.empty() || w.groups.back().masked)
        return nullptr;
    Writer::OpenGroup& group = w.groups.back();
    const float* r = group.rect;
    w.check(pl_BgnFormAt(w.doc, r[0], r[3], r[2] - r[0], r[3] - r[1]));
    w.check(pl_SetFormNatural(w.doc));
    w.check(pl_SetFormGroup(w.doc, false, false));
    group.masked = true;
    group.luminosity = luminosity;
    return this;
}

bool RenderPDF::endForm()
{
    Writer& w = *writer_;
    if (w.groups.empty())
        return false;
    const Writer::OpenGroup group = w.groups.back();
    w.groups.pop_back();
    int mask = 0, form = 0;
    if (group.masked)
        w.check(pl_EndForm(w.doc, mask));
    w.check(pl_EndForm(w.doc, form));
    const float* r = group.rect;
    w.check(pl_PushState(w.doc));
    PL_GraStateTD state {};
    if (group.opacity < 1) {
        state.flags |= 0x2 | 0x4;
        state.fillAlpha = state.strokeAlpha = group.opacity;
    }
    if (group.blend != BLEND_NORMAL) {
        state.flags |= 0x1;
        state.blendMode = group.blend;
    }
    w.check(pl_SetGraphState(w.doc, state));
    if (mask)
        w.check(pl_SetSoftMask(w.doc, mask, group.luminosity, r[0], r[3], r[2] - r[0], r[3] - r[1]));
    w.check(pl_PutForm(w.doc, form, r[0], r[3], r[2] - r[0], r[3] - r[1]));
    w.check(pl_PopState(w.doc));
    return true;
}

// After an identity matrix the writer's user space is the page's top-down
// space with y turned: shading coordinates are (x, -y).
void RenderPDF::fillLinearShading(const LengthRect& rect, const LengthPoint& start, const LengthPoint& end,
    KwColor startColor, KwColor endColor, bool extendStart, bool extendEnd, float startOpacity,
    float endOpacity, KwColor background)
{
    const float r[4] = { pts(rect.left), pts(rect.top), pts(rect.right), pts(rect.bottom) };
    const float coords[6] = { pts(start.x), -pts(start.y), pts(end.x), -pts(end.y), 0, 0 };
    fillShading(r, 2, coords, extendStart, extendEnd, startColor, endColor, startOpacity, endOpacity,
        background);
}

void RenderPDF::fillRadialShading(const LengthRect& rect, const LengthPoint& startCentre,
    KwLength startRadius, const LengthPoint& endCentre, KwLength endRadius, KwColor startColor,
    KwColor endColor, bool extendStart, bool extendEnd, float startOpacity, float endOpacity,
    KwColor background)
{
    const float r[4] = { pts(rect.left), pts(rect.top), pts(rect.right), pts(rect.bottom) };
    const float coords[6] = { pts(startCentre.x), -pts(startCentre.y), pts(startRadius), pts(endCentre.x),
        -pts(endCentre.y), pts(endRadius) };
    fillShading(r, 3, coords, extendStart, extendEnd, startColor, endColor, startOpacity, endOpacity,
        background);
}

void RenderPDF::fillShading(const float (&rect)[4], int32_t type, const float (&coords)[6], bool extendStart,
    bool extendEnd, KwColor startColor, KwColor endColor, float startOpacity, float endOpacity,
    KwColor background)
{
    Writer& w = *writer_;
    float left = std::min(rect[0], rect[2]), right = std::max(rect[0], rect[2]);
    float top = std::min(rect[1], rect[3]), bottom = std::max(rect[1], rect[3]);
    if (!finite({ left, top, right, bottom, coords[0], coords[1], coords[2], coords[3], coords[4], coords[5],
            startOpacity, endOpacity })
        || !(right > left) || !(bottom > top))
        return;
    if (type == 3 && (coords[2] < 0 || coords[5] < 0))
        return;
    PdfShadingGeometry geometry;
    geometry.type = type;
    std::copy(coords, coords + 6, geometry.coords);
    geometry.extend[0] = extendStart;
    geometry.extend[1] = extendEnd;
    startOpacity = std::clamp(startOpacity, 0.0f, 1.0f);
    endOpacity = std::clamp(endOpacity, 0.0f, 1.0f);
    const float width = right - left, height = bottom - top;
    w.check(pl_PushState(w.doc));
    w.check(pl_Rect(w.doc, left, bottom, width, height));
    w.check(pl_PathClip(w.doc, nullptr, 0, PL_Op_W));
    if (!background.isTransparent() && !background.isInvalid())
        drawFillRect(LengthRect(KwLength::fromPoints(left), KwLength::fromPoints(top),
                         KwLength::fromPoints(right), KwLength::fromPoints(bottom)),
            background);
    if (startOpacity == endOpacity && startOpacity < 1) {
        PL_GraStateTD state {};
        state.flags = 0x4;
        state.fillAlpha = startOpacity;
        w.check(pl_SetGraphState(w.doc, state));
    } else if (startOpacity < 1 || endOpacity < 1) {
        // Opacity that changes along the shading: the same shading in gray
        // from one opacity to the other masks the coloured one.
        w.check(pl_BgnFormAt(w.doc, left, bottom, width, height));
        w.check(pl_SetFormNatural(w.doc));
        if (pl_SetFormGroup(w.doc, false, false) == 0) {
            int gray = 0;
            w.check(pl_SetCm(w.doc, 1, 0, 0, 1, 0, 0));
            w.check(pdfTwoColourShading(w.doc, geometry, &startOpacity, &endOpacity, 1, gray));
            w.check(pl_Shading(w.doc, gray));
            int mask = 0;
            w.check(pl_EndForm(w.doc, mask));
            w.check(pl_SetSoftMask(w.doc, mask, true, left, bottom, width, height));
        } else {
            int unused = 0;
            w.check(pl_EndForm(w.doc, unused));
        }
    }
    const PdfShadingEnds ends = pdfShadingEnds(startColor, endColor, w.colors.rgbConversion());
    int shading = 0;
    w.check(pl_SetCm(w.doc, 1, 0, 0, 1, 0, 0));
    w.check(pdfTwoColourShading(w.doc, geometry, ends.from.data(), ends.to.data(), ends.components, shading));
    w.check(pl_Shading(w.doc, shading));
    w.check(pl_PopState(w.doc));
}

void RenderPDF::drawFillRect(const LengthRect& rect, KwColor color)
{
    Writer& w = *writer_;
    if (!finite({ pts(rect.left), pts(rect.top), pts(rect.right), pts(rect.bottom) }))
        return;
    w.colors.apply(w.doc, false, color, colorContextOf(w.area, getFormatter()), getFormatter());
    // With top-down coordinates a rectangle is given by its lower corner.
    w.check(pl_Rect(w.doc, pts(rect.left), pts(rect.bottom), pts(rect.right) - pts(rect.left),
        pts(rect.bottom) - pts(rect.top)));
    w.check(pl_Paint(w.doc, PL_Op_f, 0));
}

// The writer starts a new path after every painting or clip.
void RenderPDF::clearPath() {}

// A path that lost a point is built no further; painting it only ends it.
bool RenderPDF::keepsPath(const LengthPoint& p)
{
    Writer& w = *writer_;
    if (!w.pathBroken && !finite({ pts(p.x), pts(p.y) }))
        w.pathBroken = true;
    if (!w.pathBroken)
        w.growPathBox(pts(p.x), pts(p.y));
    return !w.pathBroken;
}

void RenderPDF::moveTo(const LengthPoint& p)
{
    if (keepsPath(p)) {
        writer_->pathSteps.push_back({ 'm', { pts(p.x), pts(p.y) } });
        writer_->check(pl_GraphicTo(writer_->doc, pts(p.x), pts(p.y)));
    }
}

void RenderPDF::lineTo(const LengthPoint& p)
{
    if (keepsPath(p)) {
        writer_->pathSteps.push_back({ 'l', { pts(p.x), pts(p.y) } });
        writer_->check(pl_LineTo(writer_->doc, pts(p.x), pts(p.y)));
    }
}

void RenderPDF::curveTo(const LengthPoint& c1, const LengthPoint& c2, const LengthPoint& end)
{
    if (keepsPath(c1) && keepsPath(c2) && keepsPath(end)) {
        writer_->pathSteps.push_back(
            { 'c', { pts(c1.x), pts(c1.y), pts(c2.x), pts(c2.y), pts(end.x), pts(end.y) } });
        writer_->check(pl_CurveTo(
            writer_->doc, pts(c1.x), pts(c1.y), pts(c2.x), pts(c2.y), pts(end.x), pts(end.y)));
    }
}

void RenderPDF::closePath()
{
    if (!writer_->pathBroken) {
        writer_->pathSteps.push_back({ 'h', {} });
        writer_->check(pl_ClosePath(writer_->doc));
    }
}

void RenderPDF::setFillMode(FILLMODE mode) { writer_->fillRule = mode == FILLMODE_EVENODD ? PL_Op_fStar : PL_Op_f; }
void RenderPDF::setFillColor(KwColor color)
{
    Writer& w = *writer_;
    w.fillPattern = 0;
    w.colors.apply(w.doc, false, color, colorContextOf(w.area, getFormatter()), getFormatter());
}

void RenderPDF::setStrokeLine(KwColor color, KwLength width, const KwLength* dashes, int count,
    KwLength phase)
{
    Writer& w = *writer_;
    float lengths[8];
    const int n = dashes ? std::min(count, 8) : 0;
    for (int i = 0; i < n; ++i) {
        lengths[i] = pts(dashes[i]);
        if (!finite({ lengths[i] }))
            return;
    }
    if (!finite({ pts(width), pts(phase) }))
        return;
    w.strokePattern = 0;
    w.strokeWidth = pts(width);
    w.colors.apply(w.doc, true, color, colorContextOf(w.area, getFormatter()), getFormatter());
    w.check(pl_SetLineWidth(w.doc, pts(width)));
    PL_LinePatternTD pattern { n, lengths, pts(phase) };
    w.check(pl_SetLineType(w.doc, &pattern));
}

void RenderPDF::setLineCap(LINECAP cap) { writer_->check(pl_SetLineCap(writer_->doc, static_cast<PL_LineCapE>(cap))); }
void RenderPDF::setLineJoin(LINEJOIN join) { writer_->check(pl_SetLineJoin(writer_->doc, static_cast<PL_LineJoinE>(join))); }
void RenderPDF::strokePath(bool close)
{
    if (!endBrokenPath(writer_->doc, writer_->pathBroken)) {
        if (writer_->strokePattern)
            strokeWithPattern(writer_->strokePattern, close);
        else
            writer_->check(pl_Paint(writer_->doc, close ? PL_Op_s : PL_Op_S, 0));
    }
    writer_->clearPathBox();
}

void RenderPDF::fillPath()
{
    if (endBrokenPath(writer_->doc, writer_->pathBroken)) {
        writer_->clearPathBox();
        return;
    }
    if (writer_->fillPattern)
        fillWithPattern(writer_->fillPattern);
    else
        writer_->check(pl_Paint(writer_->doc, writer_->fillRule, 0));
    writer_->clearPathBox();
}

bool RenderPDF::isPatternRegistered(const UnicodeString& name) const
{
    const Writer& w = *writer_;
    if (!w.namedPatterns.count(name))
        return false;
    auto shading = w.shadingWorlds.find(name);
    return shading == w.shadingWorlds.end() || shading->second == w.world;
}

namespace {

// A matrix of the cell's y-down frame as the writer takes it for a
// pattern whose space has y up (the cell's (x, y) is its (x, -y)), and
// which is used after an identity matrix (the frame's (x, y) is (x, -y)).
void pdfPatternMatrix(const KwCommonNS::KwTransMatrix& m, float (&out)[6])
{
    out[0] = m.a;
    out[1] = -m.b;
    out[2] = -m.c;
    out[3] = m.d;
    out[4] = m.e;
    out[5] = -m.f;
}

} // namespace

bool RenderPDF::beginPattern(const UnicodeString& name, const LengthRect& cell, KwLength stepX,
    KwLength stepY, const KwCommonNS::KwTransMatrix& matrix)
{
    Writer& w = *writer_;
    const float l = pts(cell.left), t = pts(cell.top), r = pts(cell.right), b = pts(cell.bottom);
    const float sx = pts(stepX), sy = pts(stepY);
    if (!w.recordingName.isEmpty() || w.namedPatterns.count(name) || name.isEmpty())
        return false;
    if (!finite({ l, t, r, b, sx, sy, matrix.a, matrix.b, matrix.c, matrix.d, matrix.e, matrix.f })
        || !(sx > 0) || !(sy > 0) || !(r > l) || !(b > t))
        return false;
    // The cell's space has y up, so the cell lies at (l, -b)-(r, -t) of it;
    // it is moved to the origin (viewers tile a cell that starts there
    // more faithfully), and the matrix takes the move back.
    w.recording = PL_Pattern1TD {};
    w.recording.paintType = 1;
    w.recording.tilingType = 1;
    w.recording.bbox[2] = r - l;
    w.recording.bbox[3] = b - t;
    w.recording.xStep = sx;
    w.recording.yStep = sy;
    w.recording.hasMatrix = 1;
    float* m = w.recording.matrix;
    pdfPatternMatrix(matrix, w.recording.matrix);
    m[4] += l * m[0] - b * m[2];
    m[5] += l * m[1] - b * m[3];
    // The pattern's space is then turned to have y down from the cell's
    // top (poppler puts the cells of a pattern whose space has y up a pixel
    // low), and the cell turns it back.
    const float height = b - t;
    const float turned[6] = { m[0], m[1], -m[2], -m[3], height * m[2] + m[4], height * m[3] + m[5] };
    std::copy(turned, turned + 6, m);
    w.check(pl_BgnPattern1TopDown(w.doc, &w.recording));
    // In the cell the writer turns y: the first matrix is (1 0 0 -1 0
    // height), the second moves by (-l, b) of its space.
    w.check(pl_SetCm(w.doc, 1, 0, 0, -1, 0, -height));
    w.check(pl_SetCm(w.doc, 1, 0, 0, 1, -l, -b));
    w.recordingName = name;
    return true;
}

void RenderPDF::endPattern()
{
    Writer& w = *writer_;
    if (w.recordingName.isEmpty())
        return;
    int handle = 0;
    const UnicodeString name = w.recordingName;
    w.recordingName.remove();
    w.check(pl_EndPattern1(w.doc, &w.recording, handle));
    w.namedPatterns[name] = handle;
    w.shadingWorlds.erase(name);
}

bool RenderPDF::setLinearShadingPattern(const UnicodeString& name, const LengthPoint& start,
    const LengthPoint& end, KwColor startColor, KwColor endColor, const KwCommonNS::KwTransMatrix& matrix,
    bool extendStart, bool extendEnd)
{
    const float coords[6] = { pts(start.x), -pts(start.y), pts(end.x), -pts(end.y), 0, 0 };
    return registerShadingPattern(name, 2, coords, startColor, endColor, matrix, extendStart, extendEnd);
}

bool RenderPDF::setRadialShadingPattern(const UnicodeString& name, const LengthPoint& startCentre,
    KwLength startRadius, const LengthPoint& endCentre, KwLength endRadius, KwColor startColor,
    KwColor endColor, const KwCommonNS::KwTransMatrix& matrix, bool extendStart, bool extendEnd)
{
    const float coords[6] = { pts(startCentre.x), -pts(startCentre.y), pts(startRadius), pts(endCentre.x),
        -pts(endCentre.y), pts(endRadius) };
    return registerShadingPattern(name, 3, coords, startColor, endColor, matrix, extendStart, extendEnd);
}

bool RenderPDF::registerShadingPattern(const UnicodeString& name, int32_t type, const float (&coords)[6],
    KwColor startColor, KwColor endColor, const KwCommonNS::KwTransMatrix& matrix, bool extendStart,
    bool extendEnd)
{
    Writer& w = *writer_;
    if (name.isEmpty()
        || !finite({ coords[0], coords[1], coords[2], coords[3], coords[4], coords[5], matrix.a, matrix.b,
            matrix.c, matrix.d, matrix.e, matrix.f })
        || (type == 3 && (coords[2] < 0 || coords[5] < 0)))
        return false;
    PdfShadingGeometry geometry;
    geometry.type = type;
    std::copy(coords, coords + 6, geometry.coords);
    geometry.extend[0] = extendStart;
    geometry.extend[1] = extendEnd;
    const PdfShadingEnds ends = pdfShadingEnds(startColor, endColor, w.colors.rgbConversion());
    int shading = 0;
    w.check(pdfTwoColourShading(w.doc, geometry, ends.from.data(), ends.to.data(), ends.components, shading));
    PL_Pattern2TD pattern { shading, 1, {} };
    pdfPatternMatrix(matrix, pattern.matrix);
    int handle = 0;
    w.check(pl_CreatePattern2(w.doc, &pattern, handle));
    w.namedPatterns[name] = handle;
    w.shadingWorlds[name] = w.world;
    return true;
}

// The writer's handle of a pattern registered by name, or 0.
static int renderPdfNamedPattern(const std::map<UnicodeString, int>& patterns, const UnicodeString& name)
{
    auto found = patterns.find(name);
    return found == patterns.end() ? 0 : found->second;
}

bool RenderPDF::setFillPattern(const UnicodeString& name)
{
    const int pattern = renderPdfNamedPattern(writer_->namedPatterns, name);
    if (pattern)
        writer_->fillPattern = pattern;
    return pattern != 0;
}

bool RenderPDF::setStrokePattern(const UnicodeString& name)
{
    const int pattern = renderPdfNamedPattern(writer_->namedPatterns, name);
    if (pattern)
        writer_->strokePattern = pattern;
    return pattern != 0;
}

// A pattern's matrix is taken in the default space of the stream it is
// used in: the fill is painted in a form whose space is the fill's frame
// (after an identity matrix, (x, -y) of the page's top-down points), over
// the path's bounding box (viewers tile only what the box holds), clipped
// to the path. The form is drawn in that space as it is, with no matrix of
// its own: poppler misplaces the cells of a pattern in a form whose matrix
// scales.
void RenderPDF::fillWithPattern(int pattern)
{
    Writer& w = *writer_;
    const float* b = w.pathBox;
    if (b[0] > b[2]) {
        w.check(pl_Paint(w.doc, PL_Op_n, 0));
        return;
    }
    // Whole points around the box (a line's box has no height), a side of
    // a power of ten.
    const float x = std::floor(b[0]) - 1, y = std::floor(-b[3]) - 1;
    const float side = exactFormSide(std::max(b[2] - x, -b[1] - y) + 1);
    w.check(pl_PushState(w.doc));
    w.check(pl_PathClip(w.doc, nullptr, 0, w.fillRule == PL_Op_fStar ? PL_Op_WStar : PL_Op_W));
    w.check(pl_SetCm(w.doc, 1, 0, 0, 1, 0, 0));
    w.check(pl_BgnForm(w.doc, PL_RectangleTD { x, y, x + side, y + side }));
    w.check(pl_SetFormNatural(w.doc));
    w.check(pl_SetPattern(w.doc, pattern, PL_Op_scn, nullptr));
    w.check(pl_Rect(w.doc, x, y, side, side));
    w.check(pl_Paint(w.doc, PL_Op_f, 0));
    int form = 0;
    w.check(pl_EndForm(w.doc, form));
    w.check(pl_PutForm(w.doc, form, 0, 0, 1, 1));
    w.check(pl_PopState(w.doc));
}

// As a fill with a pattern, but the stroke is drawn again inside the form
// (the path written already is ended unpainted); the form's box holds the
// path's box grown by the widest a mitred stroke can reach.
void RenderPDF::strokeWithPattern(int pattern, bool close)
{
    Writer& w = *writer_;
    w.check(pl_Paint(w.doc, PL_Op_n, 0));
    const float* b = w.pathBox;
    if (b[0] > b[2] || w.pathSteps.empty())
        return;
    const float reach = std::max(w.strokeWidth, 0.0f) * 5 + 1;
    const float x = std::floor(b[0] - reach), y = std::floor(-b[3] - reach);
    const float side = exactFormSide(std::max(b[2] + reach - x, -b[1] + reach - y) + 1);
    w.check(pl_PushState(w.doc));
    w.check(pl_SetCm(w.doc, 1, 0, 0, 1, 0, 0));
    w.check(pl_BgnForm(w.doc, PL_RectangleTD { x, y, x + side, y + side }));
    w.check(pl_SetFormNatural(w.doc));
    w.check(pl_SetPattern(w.doc, pattern, PL_Op_SCN, nullptr));
    // The form's space is the frame with y turned.
    for (const Writer::PathStep& step : w.pathSteps) {
        const float* v = step.v;
        switch (step.op) {
        case 'm':
            w.check(pl_GraphicTo(w.doc, v[0], -v[1]));
            break;
        case 'l':
            w.check(pl_LineTo(w.doc, v[0], -v[1]));
            break;
        case 'c':
            w.check(pl_CurveTo(w.doc, v[0], -v[1], v[2], -v[3], v[4], -v[5]));
            break;
        default:
            w.check(pl_ClosePath(w.doc));
            break;
        }
    }
    w.check(pl_Paint(w.doc, close ? PL_Op_s : PL_Op_S, 0));
    int form = 0;
    w.check(pl_EndForm(w.doc, form));
    w.check(pl_PutForm(w.doc, form, 0, 0, 1, 1));
    w.check(pl_PopState(w.doc));
}

// A clip whose path lost a point is not set: what it would have clipped
// shows whole rather than not at all.
void RenderPDF::clipPath()
{
    writer_->clearPathBox();
    if (!endBrokenPath(writer_->doc, writer_->pathBroken))
        writer_->check(pl_PathClip(
            writer_->doc, nullptr, 0, writer_->fillRule == PL_Op_fStar ? PL_Op_WStar : PL_Op_W));
}

// Shows the clusters [firstPair, endPair) of the area being drawn (their
// text ends at textEnd) from the pen position x on the baseline y. Glyphs
// go where shaping put them: a run of glyphs that follow one another at
// their own widths is one piece; a kerned advance or an x move starts a new
// piece on the same baseline, which the writer joins into the TJ with an
// adjustment; a glyph moved up or down (a mark) is a piece of its own
// placed apart. Pieces start at clusters only: a move inside a cluster (one
// character drawn with several glyphs) is not applied.
void RenderPDF::showPlaced(int32_t firstPair, int32_t endPair, int32_t textEnd, float x, float y, float size,
    const char16_t* textUnits)
{
    Writer& w = *writer_;
    const float scale = size / 1000.0f;
    const int32_t glyphCount = static_cast<int32_t>(w.glyphs.size());
    auto glyphOf = [&](int32_t pair) { return pair < static_cast<int32_t>(w.pairs.size()) ? w.pairs[static_cast<size_t>(pair)].second : glyphCount; };
    auto textOf = [&](int32_t pair) { return pair < static_cast<int32_t>(w.pairs.size()) ? w.pairs[static_cast<size_t>(pair)].first : textEnd; };
    float pen = 0; // from x, in thousandths
    int32_t pieceStart = firstPair;
    float pieceX = 0, pieceDown = 0, drawnEnd = 0;
    auto flush = [&](int32_t pieceEnd) {
        if (pieceEnd <= pieceStart)
            return;
        const int32_t textStart = textOf(pieceStart), glyphStart = glyphOf(pieceStart);
        const int32_t glyphEnd = glyphOf(pieceEnd);
        w.chunkText.assign(textUnits + textStart, static_cast<size_t>(textOf(pieceEnd) - textStart));
        w.chunkPairs.clear();
        for (int32_t i = pieceStart; i < pieceEnd; ++i)
            w.chunkPairs.push_back({ textOf(i) - textStart, glyphOf(i) - glyphStart });
        if (w.downColumn)
            w.check(pl_TextTo(w.doc, x - pieceDown * scale, y + pieceX * scale * w.stretch));
        else
            w.check(pl_TextTo(w.doc, x + pieceX * scale * w.stretch, y + pieceDown * scale));
        w.check(pl_ShowTextGI(w.doc, w.chunkText.c_str(), PL_GStrTD { glyphEnd - glyphStart, w.glyphs.data() + glyphStart },
            PL_StrMapTD { static_cast<int32_t>(w.chunkPairs.size()), w.chunkPairs.data() }));
    };
    for (int32_t pair = firstPair; pair < endPair; ++pair) {
        const int32_t g0 = glyphOf(pair), g1 = glyphOf(pair + 1);
        for (int32_t g = g0; g < g1; ++g) {
            const Writer::GlyphPlace& place = w.places[static_cast<size_t>(g)];
            const float drawn = pen + place.offset;
            const bool apart = std::fabs(drawn - drawnEnd) > 0.01f || place.down != pieceDown;
            if (g == g0 && (pair == firstPair || apart)) {
                flush(pair);
                pieceStart = pair;
                pieceX = drawn;
                pieceDown = place.down;
            }
            drawnEnd = drawn + place.width;
            pen += place.advance;
        }
    }
    flush(endPair);
}

// One text area: its exact face, its glyphs with their advances, and the
// text they stand for. Extra (or missing) width of a justified area goes to
// the spaces' advances, or between every two characters of a CJK run: word
// spacing does not apply to two-byte codes.
namespace {

// The writer's font request for a face at a size: its family, the
// requested weight and slant (the writer imitates what the face found
// lacks); no colour or decoration yet.
PL_FontTD fontRecord(const RynFont::RyFont& font, float size)
{
    PL_FontTD record;
    std::memset(&record, 0, sizeof record);
    UnicodeString family = font.getFaceName();
    if (family.startsWith(u"@"))
        family.remove(0, 1);
    family.extract(0, std::min<int32_t>(family.length(), 255), record.name);
    switch (font.getStyle()) {
    case KwFontService_NS::FS_STYLE_ITALIC:
        record.style = 0x2;
        break;
    case KwFontService_NS::FS_STYLE_OBLIQUE:
        record.style = 0x100;
        break;
    case KwFontService_NS::FS_STYLE_BACKSLANT:
        record.style = 0x300;
        break;
    default:
        record.style = 0;
        break;
    }
    record.weight = font.getWeight();
    record.size = size;
    return record;
}

} // namespace

// A run of a graphic's text: the face's glyph of each character at its
// own advance, with the text for copying (ToUnicode); the scale stretches
// the run about its origin through the matrix.
void RenderPDF::showText(const UnicodeString& text, RynFont::RyFont* font, KwLength size, const LengthPoint& origin,
    KwColor color, float scaleX, float scaleY)
{
    const float points = pts(size);
    const float x = pts(origin.x), y = pts(origin.y);
    if (!font || text.isEmpty() || color.isTransparent() || !finite({ points, x, y, scaleX, scaleY })
        || !(points > 0))
        return;
    Writer& w = *writer_;
    w.glyphs.clear();
    w.pairs.clear();
    const float unit = static_cast<float>(font->getUnitSize());
    const char16_t* units = text.getBuffer();
    const int32_t length = text.length();
    for (int32_t at = 0; at < length;) {
        int32_t next = at;
        UChar32 c = 0;
        U16_NEXT(units, next, length, c);
        w.pairs.push_back({ at, static_cast<int32_t>(w.glyphs.size()) });
        const float advance = static_cast<float>(font->getGlyphWidthCash(c)) * 1000.0f / unit;
        w.glyphs.push_back({ static_cast<uint16_t>(font->getGlyphIDCash(c)), static_cast<int32_t>(advance + 0.5f) });
        at = next;
    }
    PL_FontTD record = fontRecord(*font, points);
    record.color = w.colors.record(w.doc, color, colorContextOf(w.area, getFormatter()), getFormatter());
    const float stretch = font->getStretch() > 0 ? font->getStretch() : 1.0f;
    w.check(pl_SetWriteDirect(w.doc, PL_TxtWrtHorizontal, false));
    w.check(pl_SetFont(w.doc, &record));
    w.check(pl_SetTextParas(w.doc, PL_Op_Tz, stretch * 100.0f));
    w.check(pl_PushState(w.doc));
    w.check(pl_SetCm(w.doc, scaleX, 0, 0, scaleY, x, y));
    w.check(pl_TextTo(w.doc, 0, 0));
    w.chunkText.assign(units, static_cast<size_t>(length));
    w.check(pl_ShowTextGI(w.doc, w.chunkText.c_str(),
        PL_GStrTD { static_cast<int32_t>(w.glyphs.size()), w.glyphs.data() },
        PL_StrMapTD { static_cast<int32_t>(w.pairs.size()), w.pairs.data() }));
    w.check(pl_PopState(w.doc));
}

void RenderPDF::drawTextArea(const Area* area)
{
    const KwColor color = area->getColor();
    RynFont::RyFont* font = area->getFont(false);
    if (color.isTransparent() || !font)
        return;
    const float size = pts(area->getFontSize());
    if (size <= 0)
        return;
    Writer& w = *writer_;
    w.glyphs.clear();
    w.pairs.clear();
    float natural = 0;
    int spaces = 0;
    // Glyph areas when the area has them (laid-out lines and loaded files),
    // else the shaped glyph string itself.
    UnicodeString text;
    // The text's code units and length, taken again whenever text is set.
    const char16_t* textUnits = nullptr;
    int32_t length = 0;
    w.places.clear();
    // width: the glyph's own advance, which the writer keeps as its width
    // in the font; x1, x2 and down: shaping's moves (x1 + x2 the pen
    // advance), all in thousandths of the em. A character upright in a
    // column advances down it by its vertical advance, which the writer
    // gives viewers as its vertical metrics: its place (not its width in
    // the font) takes the difference. columnAdvanced: the advances given
    // include it already (glyph areas of laid-out lines).
    const float unit = static_cast<float>(font->getUnitSize());
    auto add = [&](int32_t at, int32_t chars, int32_t glyph, float width, float x1, float x2, float down,
                   bool columnAdvanced = false) {
        const float excess = chars > 0 ? RynFont::ryColumnAdvanceExcess(*font, text, at, at + chars) * 1000.0f / unit : 0.0f;
        if (columnAdvanced) {
            width -= excess;
            x2 -= excess;
        }
        natural += x1 + x2 + excess;
        // A glyph that stands for no character of its own (a mark or a
        // tatweel that shaping added) joins the cluster of the glyph
        // before it: a cluster starts where the text moves on.
        if (at < length && (w.pairs.empty() || w.pairs.back().first != at)) {
            w.pairs.push_back({ at, static_cast<int32_t>(w.glyphs.size()) });
            if (chars == 1 && textUnits[at] == u' ')
                ++spaces;
        }
        w.glyphs.push_back({ static_cast<uint16_t>(glyph), static_cast<int32_t>(width + 0.5f) });
        w.places.push_back({ width + excess, x1, x1 + x2 + excess, down });
    };
    int32_t at = 0;
    const Area* first = area->getFirstChildArea();
    if (first && first->isGlyphArea()) {
        text = area->getText();
        textUnits = text.getBuffer();
        length = text.length();
        for (const Area* child = first; child; child = child->getNextSiblingArea()) {
            const RynEngine::GlyphArea* g = kw_cast<RynEngine::GlyphArea>(child);
            if (!g)
                continue;
            const float k = 1000.0f / unit;
            add(at, g->getCharCount(), g->getGlyphId(), static_cast<float>(g->getAdvance()) * k,
                static_cast<float>(g->getMoveX1()) * k, static_cast<float>(g->getMoveX2()) * k,
                static_cast<float>(g->getMoveY()) * k, true);
            at += std::max(g->getCharCount(), 0);
        }
    } else if (RynFont::RyStringWithGlyphInfo* s = area->getTextWithGlyphInfo()) {
        text = s->isFinished() ? s->getFinishedText() : s->getReplacedText();
        textUnits = text.getBuffer();
        length = text.length();
        if (s->hasGlyphIDInfo()) {
            // Shaped text: the glyphs the shaping chose.
            const float scale = font->getScalingUnit() * 1000.0f / unit;
            for (const RynFont::GlyphIDPosition& p : s->getGlyphIDInfo()) {
                if (p.hasGlyphInfo())
                    add(at, p.getCorrespondLength(), p.getGlyphID(), static_cast<float>(p.getWidth()) * scale,
                        static_cast<float>(p.getMoveX1()) * scale, static_cast<float>(p.getMoveX2()) * scale,
                        static_cast<float>(p.getMoveY()) * scale);
                at += std::max(p.getCorrespondLength(), 0);
            }
        } else {
            // Text measured character by character: the face's glyph of
            // each character at its own advance, with the pair kerning the
            // measuring added when the area asks for it (a kerning value
            // belongs to the character after the pair's first).
            std::span<const float> kerning;
            const auto* textArea = kw_cast<RynEngine::TextArea>(area);
            const bool vertical = area->getWritingMode().isVerticalText();
            if (textArea && textArea->isPairKerning() && s->getReplacedText().length() == length) {
                const std::span<const float> table = s->setupPairKerningInfo(font, vertical);
                if (s->hasPairKerningInfo(vertical) && table.size() >= static_cast<size_t>(length))
                    kerning = table;
            }
            while (at < length) {
                // The code point at this unit (a lone surrogate as itself).
                int32_t next = at;
                UChar32 c = 0;
                U16_NEXT(textUnits, next, length, c);
                const int32_t chars = next - at;
                const float advance = static_cast<float>(font->getGlyphWidthCash(c)) * 1000.0f / unit;
                const float kern = !kerning.empty() && at > 0 ? kerning[static_cast<size_t>(at)] * 1000.0f / unit : 0.0f;
                add(at, chars, font->getGlyphIDCash(c), advance, kern, advance, 0);
                at = next;
            }
        }
    }
    if (w.glyphs.empty())
        return;
    w.stretch = font->getStretch() > 0 ? font->getStretch() : 1.0f;
    // The text of a leader whose pattern width is wider than its pattern:
    // the last glyph of each repetition but the last advances by the room
    // the pattern width leaves, so that the repetitions fill the leader.
    if (const Area* parent = area->getParentArea()) {
        if (const RynEngine::RyLeader* leader = parent->getLeader()) {
            const int32_t unit = leader->getRepetitionLength();
            const float gap = pts(leader->getRepetitionGap()) * 1000.0f / size / w.stretch;
            for (size_t k = 0; unit > 0 && gap > 0 && k + 1 < w.pairs.size(); ++k) {
                const int32_t end = w.pairs[k + 1].first;
                if (end % unit != 0 || end >= length)
                    continue;
                w.places[static_cast<size_t>(w.pairs[k + 1].second - 1)].advance += gap;
                natural += gap;
            }
        }
    }
    natural *= w.stretch;
    const float leftover = pts(area->getIPDim()) - natural * size / 1000.0f;
    PL_FontTD record = fontRecord(*font, size);
    const Area* colorContext = colorContextOf(area, getFormatter());
    record.color = w.colors.record(w.doc, color, colorContext, getFormatter());
    if (const RynEngine::RyTextDecoration* decoration = area->getTextDecoration())
        setPdfTextDecoration(record, *decoration, size,
            [&](const KwColor& score) { return w.colors.record(w.doc, score, colorContext, getFormatter()); });
    // Lines running down the page are written in the writer's vertical
    // mode (tb-rl 1, tb-lr 2), set before the font so that the font request
    // finds the face's vertical glyphs: ideographs and kana stand upright,
    // punctuation takes its vertical forms and Latin text lies on its side.
    // Bottom-to-top lines, which no vertical mode runs, are turned below.
    const KwWritingMode mode = area->getWritingMode();
    w.downColumn = mode.isVerticalText() && !mode.isRtlOrBtt();
    const PL_TxtWrtModeE direction = !w.downColumn ? PL_TxtWrtHorizontal
        : mode.isBlockProgressionReversed()        ? PL_TxtWrtVerticalLR
                                                   : PL_TxtWrtVerticalRL;
    w.check(pl_SetWriteDirect(w.doc, direction, false));
    w.check(pl_SetFont(w.doc, &record));
    w.check(pl_SetTextParas(w.doc, PL_Op_Tz, w.stretch * 100.0f));
    const LengthPoint origin = area->getAlignmentPoint();
    const LengthPoint& frame = getFrameOrigin();
    float x = pts(origin.x) + pts(frame.x);
    float y = pts(origin.y) + pts(frame.y);
    if (!finite({ x, y, natural, leftover }))
        return;
    // The gaps that take the difference between the area's width and its
    // glyphs' (more or less): the spaces of a run of words, every gap
    // between two characters of a run justified the CJK way.
    const bool cjk = area->isCJKJustify();
    const int gaps = cjk ? static_cast<int>(w.pairs.size()) - 1 : spaces;
    // Less width than the glyphs' is spread only where the line shrank the
    // area below its natural width; elsewhere it is a kerning pair that
    // measuring booked across two areas, drawn by the glyphs' own moves.
    const RynEngine::RyLengthRange range = area->getIPDimRange();
    const bool shrunk = !range.isAuto() && pts(range.getOptimum()) - pts(range.getLength()) > 0.01f;
    const bool justified = gaps > 0 && (leftover > 0.01f || (shrunk && leftover < -0.01f));
    if (mode.isHorizontalText() && mode.isRtlOrBtt() && !w.pairs.empty()) {
        // Right to left: the alignment point is the area's start (right)
        // edge and the glyphs fill the area towards its left edge. The
        // clusters are shown one by one from the left edge in their visual
        // order (the writer joins them into one TJ); a widened space keeps
        // its extra width wherever it stands.
        const bool spread = justified && !cjk;
        const float extra = spread ? leftover / static_cast<float>(spaces) : 0;
        x -= natural * size / 1000.0f + (spread ? leftover : 0);
        w.clusterStarts.clear();
        for (const PL_StrPairTD& pair : w.pairs)
            w.clusterStarts.push_back(pair.first);
        // Right-to-left text (a right-to-left run of a mixed line) was
        // finished in drawing order already: its clusters go as they are.
        const auto* runText = kw_cast<RynEngine::TextArea>(area);
        if (runText && runText->hasTextFlag(RynEngine::TextAreaFlag::RIGHT_TO_LEFT)) {
            w.order.clear();
            for (uint32_t k = 0; k < static_cast<uint32_t>(w.pairs.size()); ++k)
                w.order.push_back(k);
        } else {
            w.visual.leftToRight(textUnits, length, w.clusterStarts, w.order);
        }
        for (const uint32_t k : w.order) {
            const int32_t textStart = w.pairs[k].first;
            const int32_t textEnd = k + 1 < w.pairs.size() ? w.pairs[k + 1].first : length;
            const int32_t glyphStart = w.pairs[k].second;
            const int32_t glyphEnd
                = k + 1 < w.pairs.size() ? w.pairs[k + 1].second : static_cast<int32_t>(w.glyphs.size());
            float units = 0;
            for (int32_t g = glyphStart; g < glyphEnd; ++g)
                units += w.places[static_cast<size_t>(g)].advance;
            w.chunkText.assign(textUnits + textStart, static_cast<size_t>(textEnd - textStart));
            const PL_StrPairTD pair { 0, 0 };
            w.check(pl_TextTo(w.doc, x, y));
            w.check(pl_ShowTextGI(w.doc, w.chunkText.c_str(),
                PL_GStrTD { glyphEnd - glyphStart, w.glyphs.data() + glyphStart }, PL_StrMapTD { 1, &pair }));
            x += units * w.stretch * size / 1000.0f
                + (textEnd - textStart == 1 && textUnits[textStart] == u' ' ? extra : 0);
        }
        return;
    }
    // Bottom-to-top lines: the run is drawn turned a quarter about the
    // alignment point, running up the page with the glyphs' tops turned
    // towards the left; inside the turn the run starts at the origin.
    struct Turn {
        C_Pdf* doc = nullptr;
        ~Turn()
        {
            if (doc)
                pl_PopState(doc);
        }
    } turn;
    if (mode.isVerticalText() && !w.downColumn) {
        w.check(pl_PushState(w.doc));
        turn.doc = w.doc;
        w.check(pl_SetCm(w.doc, 0, -1, 1, 0, x, y));
        x = 0;
        y = 0;
    }
    if (!justified && w.pairs.empty()) {
        // Glyphs without any text to stand for: shown as they come.
        w.check(pl_TextTo(w.doc, x, y));
        w.check(pl_ShowTextGI(w.doc, text.getTerminatedBuffer(),
            PL_GStrTD { static_cast<int32_t>(w.glyphs.size()), w.glyphs.data() }, PL_StrMapTD { 0, w.pairs.data() }));
        return;
    }
    if (!justified) {
        showPlaced(0, static_cast<int32_t>(w.pairs.size()), length, x, y, size, textUnits);
        return;
    }
    // Justified: the advances are the glyphs' own widths (the writer keeps
    // them as the font's widths), so each word after a space starts where
    // the widened space ends (its pen advances, kerning included, before); the writer joins the pieces into one TJ whose
    // adjustments carry the extra width.
    const float extra = leftover / static_cast<float>(gaps);
    size_t firstPair = 0;
    while (firstPair < w.pairs.size()) {
        size_t endPair = firstPair + 1;
        while (!cjk && endPair < w.pairs.size() && textUnits[w.pairs[endPair - 1].first] != u' ')
            ++endPair;
        const bool endsAtSpace
            = cjk ? endPair < w.pairs.size() : textUnits[w.pairs[endPair - 1].first] == u' ';
        const int32_t glyphStart = w.pairs[firstPair].second;
        const int32_t glyphEnd
            = endPair < w.pairs.size() ? w.pairs[endPair].second : static_cast<int32_t>(w.glyphs.size());
        float units = 0;
        for (int32_t g = glyphStart; g < glyphEnd; ++g)
            units += w.places[static_cast<size_t>(g)].advance;
        showPlaced(static_cast<int32_t>(firstPair), static_cast<int32_t>(endPair), length, x, y, size, textUnits);
        (w.downColumn ? y : x) += units * w.stretch * size / 1000.0f + (endsAtSpace ? extra : 0);
        firstPair = endPair;
    }
}

} // namespace RynRender
