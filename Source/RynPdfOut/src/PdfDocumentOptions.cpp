// The document options of the flat interface: compression and object
// streams, image options, viewer settings, the open action, encryption,
// conformance and tagged-PDF options, document information, XMP data and
// output intents. Most setters only store; the writers read the values when
// the document is opened, while objects are written, and at close.

#include "C_Pdf.h"
#include "PdfConformance.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfInterfaceGuard.h"
#include "PdfTextEncoding.h"
#include "PdfVersion.h"

#include <RynPdfOut/PdfLib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

namespace {

// Setters without a result: a failure is recorded on the document.
template <class Body> void runSetter(C_Pdf* doc, Body body)
{
    // PdfGuarded needs a body that returns a result code, so a finished body reports PL_OK. The
    // code PdfGuarded itself returns is dropped, because these setters have nothing to return it
    // through.
    PdfGuarded(doc, [&] {
        body();
        return PL_OK;
    });
}

// Up to PDF 1.4 the JPEG 2000 methods fall back: 4 to 1, 3 to 0.
int32_t adjustedImageMethod(int32_t method, int32_t version)
{
    // The version is the minor number, so 4 stands for PDF 1.4. This must run before
    // imageCompressionCode: at version 4, method 4 becomes 1 and ends as code 1, while at version
    // 5 it stays 4 and ends as code 3.
    if (version <= 4) {
        if (method == 4)
            return 1;
        if (method == 3)
            return 0;
    }
    return method;
}

// The image compression code of a colour or gray method.
int32_t imageCompressionCode(int32_t method)
{
    // The codes do not follow the method numbers: 3 and 4 change places, and -1 becomes 6. A
    // method outside the list gives 0 instead of an error.
    switch (method) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    case 4:
        return 3;
    case 5:
        return 5;
    case -1:
        return 6;
    default:
        return 0;
    }
}

// Monochrome methods have a numbering of their own: 1 to 3 pass through, 5 becomes 4, and the
// rest, 4 included, give 0. No version fallback is applied to them.
int32_t monochromeCode(int32_t method)
{
    switch (method) {
    case 1:
    case 2:
    case 3:
        return method;
    case 5:
        return 4;
    default:
        return 0;
    }
}

// Sets kind to the value that pairs give for key; an unknown key keeps it.
template <size_t N>
void mapKind(const std::pair<int32_t, int32_t> (&pairs)[N], int32_t key, int32_t& kind)
{
    for (const auto& [from, to] : pairs) {
        if (from == key) {
            kind = to;
            return;
        }
    }
}

// Out-of-range values are pulled to the nearest limit, not refused: 150 is stored as 100 and -5 as
// 0.
int32_t clampQuality(int32_t quality)
{
    return std::clamp(quality, 0, 100);
}

// A password of the encryption record: at most its 33 bytes, up to the
// first zero.
std::string_view passwordOf(const char (&field)[33])
{
    // strnlen keeps the search inside the field, so a password that fills all 33 bytes without a
    // zero is still read correctly. The view points into the caller's record and must not outlive
    // it.
    return std::string_view(field, strnlen(field, sizeof field));
}

// Accepts the codes 32 to 126 only. The cast gives the same outcome whether char is signed or not:
// byte 0xE9 is seen as 233 and refused. An empty text passes, so callers test for emptiness
// themselves.
bool printableAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 32 && u <= 126;
    });
}

// Replaces target with a text that is neither null nor empty.
void takeText(UnicodeString& target, const char16_t* text)
{
    // As an empty text counts as "not given", an entry that has been set cannot be cleared through
    // this helper.
    if (text && *text)
        target = PdfToUnicodeString(text);
}

void takeInfoTexts(PdfInfoRecord& info, const char16_t* author, const char16_t* creator,
    const char16_t* title, const char16_t* subject, const char16_t* keywords)
{
    takeText(info.author, author);
    takeText(info.creator, creator);
    takeText(info.title, title);
    takeText(info.subject, subject);
    takeText(info.keywords, keywords);
}

} // namespace

// Switching on always takes effect. Switching off is silently ignored once an object stream has
// content waiting or a cross-reference entry has type 2, which marks an object stored inside an
// object stream. Such entries can only be written in a cross-reference stream, so going back to
// the classic form would leave those objects unreachable.
void C_Pdf::setObjectStreams(bool on)
{
    const auto waiting = [](const auto& group) { return !group.second.empty(); };
    const auto member = [](const PdfXrefEntry& entry) { return entry.type == 2; };
    if (!on
        && (std::any_of(fileStructure().objectStreams.begin(), fileStructure().objectStreams.end(), waiting)
            || std::any_of(fileStructure().objects.xref.begin(), fileStructure().objects.xref.end(), member)))
        return;
    options.objectStreams = on;
}

void pl_SetObjOpt(C_Pdf* doc, bool on)
{
    // Object streams exist from PDF 1.5 on; below that the call does nothing, whichever value is
    // passed.
    if (doc->document.version >= 5)
        doc->setObjectStreams(on);
}

void pl_PutCompressOpt(C_Pdf* doc, PL_CompressOptionTD* options)
{
    if (!options)
        return;
    auto& compress = doc->options.compress;
    const int32_t method = adjustedImageMethod(options->method, doc->document.version);
    // One method and one quality serve all image classes here, while the monochrome setting in
    // compress.value stays as it was. At version 4, method 4 with quality 120 is stored as code 1
    // with quality 100.
    const int32_t quality = clampQuality(options->quality);
    // Method 5 has no code of its own here.
    const int32_t code = method == 5 ? 0 : imageCompressionCode(method);
    for (auto& group : compress.classes) {
        group.method = code;
        // Methods 2 and -1 leave the earlier quality in place, so it is still there if a later
        // call selects another method without going through this branch.
        if (method != 2 && method != -1)
            group.quality = quality;
    }
    compress.flag = options->compressText;
}

void pl_PutCompressOpt2(C_Pdf* doc, const PL_CompressOption2TD& options)
{
    // Class 0 holds colour and class 1 gray. Unlike pl_PutCompressOpt, this stores the quality for
    // every method and lets method 5 through as code 5.
    auto& compress = doc->options.compress;
    const int32_t version = doc->document.version;
    compress.classes[0].method
        = imageCompressionCode(adjustedImageMethod(options.colorMethod, version));
    compress.classes[0].quality = clampQuality(options.colorQuality);
    compress.classes[1].method
        = imageCompressionCode(adjustedImageMethod(options.grayMethod, version));
    compress.classes[1].quality = clampQuality(options.grayQuality);
    compress.value = monochromeCode(options.monoMethod);
    compress.flag = options.compressText;
}

void pl_PutDownSampling(C_Pdf* doc, const PL_ImgDownSampleTD& sampling)
{
    auto& compress = doc->options.compress;
    // The lengths come from the source arrays, so each destination array must be at least as long
    // as its counterpart in PL_ImgDownSampleTD.
    std::copy(std::begin(sampling.color), std::end(sampling.color), compress.classes[0].sampling);
    std::copy(std::begin(sampling.gray), std::end(sampling.gray), compress.classes[1].sampling);
    std::copy(std::begin(sampling.mono), std::end(sampling.mono), compress.sampling);
}

void pl_PutASCIIFilter(C_Pdf* doc, bool on)
{
    doc->options.asciiFilter = on;
}

void pl_SetImgCompOpt(C_Pdf* doc, PL_ImageCompModeE mode)
{
    doc->options.imageCompression = mode;
}

void pl_SetTransImgProcMode(C_Pdf* doc, PL_ImgProcModeE mode)
{
    doc->options.transImageMode = mode;
}

void pl_SetNoPassOpt(C_Pdf* doc, PL_GSTypeE kinds)
{
    // The caller's bits are kept and more are added by version: with 0 passed, version 3 gives
    // 0x30, version 4 gives 0x10 and version 5 gives 0. The version is read now, so a later change
    // of it does not alter the stored flags.
    uint32_t value = static_cast<uint32_t>(kinds);
    if (doc->document.version < 4)
        value |= 0x20;
    if (doc->document.version < 5)
        value |= 0x10;
    doc->options.versionFlags = value;
}

void pl_SetNoBitConvOpt(C_Pdf* doc, bool on)
{
    doc->options.noBitConv = on;
}

void pl_SetCSConvOpt(C_Pdf* doc, PL_ImgCSSrcE source, PL_ImgCSDstE target)
{
    auto& convert = doc->options.csConvert;
    // Switching off leaves the stored source and destination kinds alone; a later call with an
    // unlisted value falls back on them.
    if (source == PL_ImgCSSrc_Off) {
        convert.on = false;
        return;
    }
    convert.on = true;
    // The raster service's kinds; values outside these lists keep the
    // earlier kind.
    static constexpr std::pair<int32_t, int32_t> kSources[]
        = {{1, 1}, {2, 3}, {3, 5}, {4, 11}, {5, 6}, {6, 9}, {11, 111}};
    static constexpr std::pair<int32_t, int32_t> kTargets[]
        = {{1, 1}, {2, 3}, {3, 5}, {5, 6}};
    // Source and target are looked up separately, so one can change while the other stays. For
    // example, 4 is a known source and gives 11, but as a target it is not listed and keeps the
    // earlier destination.
    mapKind(kSources, source, convert.source);
    mapKind(kTargets, target, convert.destination);
}

void pl_PutEncodeOpt(C_Pdf* doc, bool on)
{
    doc->options.encode = on;
}

void pl_PutMissGlyphOpt(C_Pdf* doc, bool on)
{
    doc->options.missGlyph = on;
}

void pl_PutPageModeOpt(C_Pdf* doc, PL_PageModeE mode)
{
    doc->document.viewer.settings[PdfViewerSettings::kPageMode] = mode;
}

void pl_PutPageLayoutOpt(C_Pdf* doc, PL_PageLayoutE layout)
{
    doc->document.viewer.settings[PdfViewerSettings::kPageLayout] = layout;
}

PL_ERROR pl_PutViewPreferences(C_Pdf* doc, PL_ViewPrefTD* preferences)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!preferences)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        // The order of this list is the order of the slots from kPreferences on; a new preference
        // must be added at the matching position and counted in kPreferenceCount.
        const int32_t values[PdfViewerSettings::kPreferenceCount] = { preferences->flags,
            preferences->nonFullScreenPageMode, preferences->direction, preferences->viewArea,
            preferences->viewClip, preferences->printArea, preferences->printClip };
        std::copy(std::begin(values), std::end(values),
            doc->document.viewer.settings.begin() + PdfViewerSettings::kPreferences);
        // The values are already stored when this check runs, so its result reports on the new
        // state.
        return doc->checkViewPreferenceConformance();
    });
}

PL_ERROR pl_PutPageLabelOpt(
    C_Pdf* doc, int page, PL_PageLabelE style, const char16_t* prefix, int start)
{
    return PdfGuarded(doc, [&] {
        PdfPageLabel label;
        label.page = page;
        label.style = style;
        label.prefix = PdfToUnicodeString(prefix);
        label.start = start;
        // The page number is the key, so a second label for the same page replaces the first.
        doc->document.pageLabels.insert_or_assign(page, std::move(label));
        return PL_OK;
    });
}

PL_ERROR pl_SetBaseUri(C_Pdf* doc, const icu::UnicodeString& uri)
{
    return PdfGuarded(doc, [&] {
        // An empty URI keeps the earlier one.
        if (!uri.isEmpty())
            doc->document.baseUri = uri;
        return PL_OK;
    });
}

PL_ERROR pl_SetDocumentLang(C_Pdf* doc, const char* language)
{
    return PdfGuarded(doc, [&] {
        // Only null is skipped here; an empty string is assigned, unlike in pl_SetBaseUri.
        if (language)
            doc->document.language = language;
        return PL_OK;
    });
}

void pl_PutOpenAction(C_Pdf* doc, PL_DestTD* destination)
{
    if (!destination)
        return;
    runSetter(doc, [&] { doc->convertDest(doc->document.viewer.openAction, *destination, false); });
}

void pl_PutOpenActionByName(C_Pdf* doc, const unsigned char* name)
{
    if (!name)
        return;
    // The name is read as UTF-8; ICU puts U+FFFD in place of malformed sequences instead of
    // failing.
    runSetter(doc, [&] {
        doc->document.viewer.openActionName
            = UnicodeString::fromUTF8(reinterpret_cast<const char*>(name));
    });
}

PL_ERROR pl_PutOpenActionByHandle(C_Pdf* doc, unsigned int handle)
{
    return PdfGuarded(doc, [&] {
        // The handle is stored before useAction is called, and the caller gets the result of
        // useAction.
        doc->document.viewer.openActionHandle = static_cast<int32_t>(handle);
        return doc->useAction(handle);
    });
}

PL_ERROR pl_PutEncryptOpt(C_Pdf* doc, PL_EncryptOptionTD* request)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!request)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        // Both passwords are checked before anything is stored, so a refused password leaves the
        // earlier encryption options untouched. Equality is tested only for a non-empty user
        // password, which lets a request with both fields empty through.
        const std::string_view user = passwordOf(request->userPassword);
        const std::string_view master = passwordOf(request->masterPassword);
        if (!user.empty()) {
            if (user == master)
                return doc->raise(PL_ERR_SAME_PASSWORDS);
            if (!printableAscii(user))
                return doc->raise(PL_ERR_INVALID_USER_PASSWORD);
        }
        if (!master.empty() && !printableAscii(master))
            return doc->raise(PL_ERR_INVALID_MASTER_PASSWORD);

        PdfOutputOptions& options = doc->options;
        // An empty password field keeps the password from an earlier call.
        if (!user.empty())
            options.userPassword = user;
        if (!master.empty())
            options.masterPassword = master;

        // Bits the caller does not choose: 7 to 32 for revision 2; 7, 8
        // and 13 to 32 from revision 3 on.
        const auto withBits = [](int32_t p, uint32_t bits) {
            return static_cast<int32_t>(static_cast<uint32_t>(p) | bits);
        };
        const int32_t version = doc->document.version;
        int32_t revision = 2;
        // Below version 4 the revision stays 2. At version 4 a request for 2 is kept and anything
        // else becomes 3. From 5 to 7 a request of 2 to 5 is kept; other values, first turned into
        // 0, become 4, or 5 at version 7. So asking for 9 gives 3 at version 4, 4 at version 6 and
        // 5 at version 7.
        if (version >= 4 && version <= 7) {
            const int32_t asked = request->revision;
            revision = asked >= 2 && asked <= 5 ? asked : 0;
            if (version == 4 && revision != 2)
                revision = 3;
            else if (revision == 0)
                revision = version == 7 ? 5 : 4;
        }
        if (revision == 2) {
            options.permissions = withBits(request->permissions, 0xFFFFFFC0u);
            options.keyLength = 40;
        } else {
            options.permissions = withBits(request->permissions, 0xFFFFF0C0u);
            // RC4 keys over 128 bits cannot be checked by readers (the
            // key derivation keeps 16 bytes), so such a request gets 128.
            const int32_t length = request->keyLength;
            // Only revision 3 looks at the requested length: 64 is kept, while 100 (not a multiple
            // of 8) and 256 (too long) both become 128.
            options.keyLength = revision == 5                      ? 256
                : revision == 4                                    ? 128
                : length >= 40 && length <= 128 && length % 8 == 0 ? length
                                                                   : 128;
        }
        // The metadata choice is taken over only for revisions 4 and 5; otherwise cryptFlag keeps
        // its value.
        if (version >= 5 && (revision == 4 || revision == 5))
            options.cryptFlag = request->encryptMetadata;
        options.cryptMethod = revision;
        options.cryptState = 0;
        return doc->checkEncryptionConformance();
    });
}

PL_ERROR pl_SetPdfXOpt(C_Pdf* doc, PL_InvalidPdfXActionE option)
{
    doc->options.pdfxAction = option;
    return PL_OK;
}

PL_ERROR pl_SetPdfAOpt(C_Pdf* doc, PL_InvalidPdfAActionE option)
{
    doc->options.pdfaAction = option;
    return PL_OK;
}

PL_ERROR pl_SetPdfXCSConvOpt(C_Pdf* doc, bool on)
{
    doc->options.pdfxCsConvert = on;
    return PL_OK;
}

PL_ERROR pl_SetPdfACSConvOpt(C_Pdf* doc, bool on)
{
    doc->options.pdfaCsConvert = on;
    return PL_OK;
}

void pl_SetTaggedPdfMode(C_Pdf* doc, bool on)
{
    doc->document.tagged = on;
}

PL_ERROR pl_SetTaggedPdfOpt(C_Pdf* doc, PL_InvalidTaggedPDFActionE option)
{
    doc->options.taggedAction = option;
    return PL_OK;
}

PL_ERROR pl_SetDocInfo(C_Pdf* doc, PL_InfoTD* info)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!info)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        // Texts that are null or empty leave their entries alone, so a call can update a single
        // entry. The conformance check afterwards sees the merged record.
        takeInfoTexts(doc->fileStructure().objects.info, info->author, info->creator, info->title, info->subject,
            info->keywords);
        return doc->checkInformationConformance();
    });
}

void PdfTakeInfo2(PdfInfoRecord& target, const PL_Info2TD& info)
{
    takeInfoTexts(target, info.author, info.creator, info.title, info.subject, info.keywords);
    takeText(target.producer, info.producer);
    // 1 means "False" and 2 means "True"; other values change neither the text nor trappedSet.
    if (info.trapped == 1 || info.trapped == 2) {
        target.trapped = info.trapped == 2 ? "True" : "False";
        target.trappedSet = true;
    }
    // A date that is not valid leaves its entry as it was.
    PdfFormatDate(info.creationDate, target.creationDate, false);
    PdfFormatDate(info.modDate, target.modDate, false);
    // The modification date is formatted twice, once for the information entry and once in the
    // form for XMP, so both come from the same input.
    PdfFormatDate(info.modDate, target.xmpDate, true);
}

PL_ERROR pl_SetDocInfo2(C_Pdf* doc, PL_Info2TD* info)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!info)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        PdfTakeInfo2(doc->fileStructure().objects.info, *info);
        return doc->checkInformationConformance();
    });
}

PL_ERROR pl_SetXMPData(C_Pdf* doc, std::istream& in)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        std::string bytes;
        // The stream is read into a local string first, so a failed read or an empty stream leaves
        // the earlier XMP data in place.
        if (PL_ERROR e = doc->readStreamInto(in, bytes))
            return e;
        if (!bytes.empty())
            doc->conformance().xmpData = std::move(bytes);
        return PL_OK;
    });
}

void pl_SetXMPData(C_Pdf* doc, const char* bytes, int length)
{
    // The length must be tested before the cast below, since a negative value would turn into a
    // huge size_t. The bytes are copied by count, so zeros among them are kept.
    if (!bytes || length <= 0)
        return;
    runSetter(doc, [&] { doc->conformance().xmpData.assign(bytes, static_cast<size_t>(length)); });
}

