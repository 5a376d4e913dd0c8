/*
 * Finds the graphic type of a resource from its media type, its file name or its content. Names go
 * through lookup tables that give a type number, and that number is only a hint for the content
 * check, which walks a fixed list of format checks over a RyGraphicCheckBuff. decideGraphicType()
 * weighs the reported type against the content-type property before it tries every format, and
 * notes a media type that didn't settle the matter. The checkFromFile() overloads prepare a file
 * info and pass it to checkGraphicFile(). Type 0 means unknown throughout.
 */
#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RyGraphicMathML.h>

#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicCheckBuff.h>
#include <RynGraphic/RyGraphicFileInfo.h>
#include <RynGraphic/RyGraphicRasterFormats.h>
#include <RynGraphic/RyGraphicVectorFormats.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUri.h>

#include <cstring>
#include <map>

namespace RynGraphic {

using KwCommonNS::KwError;
using KwCommonNS::KwLock;
using KwCommonNS::KwMutex;
using KwCommonNS::KwUri;

namespace {

// The name must be in lower case, because lookup() lowers the text it searches for. The type has
// to equal the RYGRAPHIC_ value in kChecks for the hint to pick out that format's check; 0 is kept
// for unknown.
struct NameRow {
    const char16_t* name;
    int32_t type;
};

constexpr NameRow kMediaTypes[] = {
    { u"image/bmp", 1 }, { u"image/x-bmp", 1 }, { u"image/x-ms-bmp", 1 }, { u"image/x-win-bitmap", 1 },
    { u"image/x-windows-bitmap", 1 }, { u"image/png", 2 }, { u"image/x-png", 2 }, { u"image/gif", 3 },
    { u"image/tif", 4 }, { u"image/tiff", 4 }, { u"image/tiff2", 4 }, { u"image/x-tif", 4 },
    { u"image/x-tiff", 4 }, { u"image/jpeg", 5 }, { u"image/x-jpeg", 5 }, { u"image/jpg", 5 },
    { u"image/x-jpg", 5 }, { u"image/pjpeg", 5 }, { u"image/pipeg", 5 }, { u"image/jpeg-cmyk", 5 },
    { u"image/wmf", 6 }, { u"image/x-wmf", 6 }, { u"image/x-wmz", 6 }, { u"image/x-windows-meta", 6 },
    { u"application/x-msmetafile", 6 }, { u"image/emf", 7 }, { u"image/x-emf", 7 }, { u"image/x-emz", 7 },
    { u"image/eps", 8 }, { u"image/x-eps", 8 }, { u"application/postscript", 8 }, { u"image/svg", 9 },
    { u"image/svg+xml", 9 }, { u"image/svg-xml", 9 }, { u"xml/svg", 9 }, { u"image/cgm", 10 },
    { u"image/x-cgm", 10 }, { u"application/mathml+xml", 11 }, { u"image/mathml+xml", 11 },
    { u"xml/mathml", 11 }, { u"application/pdf", 12 }, { u"application/x-pdf", 12 }, { u"image/jp2", 13 },
    { u"image/jpx", 14 }, { u"model/u3d", 16 }, { u"image/x-chartml", 32 },
    { u"application/x-chartml+xml", 32 }, { u"application/vnd.ms-excel", 34 }, { u"application/excel", 34 },
    { u"application/msexcel", 34 }, { u"application/x-excel", 34 }, { u"application/x-msexcel", 34 },
};

// Names include the dot, as getGraphicTypeByFile() passes the text from the last dot on.
constexpr NameRow kExtensions[] = {
    { u".bmp", 1 }, { u".png", 2 }, { u".gif", 3 }, { u".tif", 4 }, { u".tiff", 4 }, { u".jpg", 5 },
    { u".jpe", 5 }, { u".pjp", 5 }, { u".jfif", 5 }, { u".jpeg", 5 }, { u".pjpeg", 5 }, { u".wmf", 6 },
    { u".emf", 7 }, { u".eps", 8 }, { u".epsf", 8 }, { u".svg", 9 }, { u".cgm", 10 }, { u".mml", 11 },
    { u".pdf", 12 }, { u".jp2", 13 }, { u".jpx", 14 }, { u".j2k", 14 },
};

// A name table built on its first lookup; lookups hold its lock throughout.
class NameTable {
public:
    // N is taken from the array itself, so a table can grow without a count to update. Only a
    // pointer is kept, so the rows must outlive the table.
    template <size_t N>
    explicit NameTable(const NameRow (&rows)[N])
        : rows_(rows)
        , count_(N)
    {
    }

    // Takes a copy because the text is lowered in place; ".PNG" and ".png" both give 2. Text that
    // is not in the table gives 0.
    int32_t lookup(UnicodeString text)
    {
        text.toLower();
        // Taken before the test for an empty map, so that two first lookups can't fill it at the
        // same time.
        KwMutex hold(lock_);
        if (map_.empty()) {
            for (size_t i = 0; i < count_; ++i)
                map_.emplace(UnicodeString(rows_[i].name), rows_[i].type);
        }
        auto it = map_.find(text);
        return it == map_.end() ? 0 : it->second;
    }

private:
    const NameRow* rows_;
    size_t count_;
    KwLock lock_;
    std::map<UnicodeString, int32_t> map_;
};

NameTable& mediaTypeTable()
{
    // A local static is made on the first call, and the language lets only one thread make it.
    static NameTable table(kMediaTypes);
    return table;
}

NameTable& extensionTable()
{
    static NameTable table(kExtensions);
    return table;
}

using Check = RyGraphicType (*)(RyGraphicCheckBuff&);

// The formats whose readers are not built yet recognise nothing, so their
// files are refused as of an unknown format rather than taken for another.
RyGraphicType notRecognisedYet(RyGraphicCheckBuff&) { return RYGRAPHIC_NONE; }

// One step of the content detection. The check answers its own type or RYGRAPHIC_NONE, which
// counts as 0 in checkFormatByContent().
struct FormatCheck {
    int32_t type;
    Check check;
    bool gzip; // the format may be gzip-compressed
};

// The order of the full detection: the gzip switch comes before the first
// format that may be compressed.
constexpr FormatCheck kChecks[] = {
    { RYGRAPHIC_BMP, &RyGraphicBMP::checkFormat, false },
    { RYGRAPHIC_JPEG, &RyGraphicJPEG::checkFormat, false },
    { RYGRAPHIC_PNG, &RyGraphicPNG::checkFormat, false },
    { RYGRAPHIC_GIF, &RyGraphicGIF::checkFormat, false },
    { RYGRAPHIC_TIFF, &RyGraphicTIFF::checkFormat, false },
    { RYGRAPHIC_EPS, &notRecognisedYet, false },
    { RYGRAPHIC_PDF, &notRecognisedYet, false },
    { RYGRAPHIC_JP2, &RyGraphicJP2::checkFormat, false },
    { RYGRAPHIC_JPX, &RyGraphicJPX::checkFormat, false },
    { RYGRAPHIC_CGM, &RyGraphicCGM::checkFormat, false },
    { RYGRAPHIC_WMF, &RyGraphicWMF::checkFormat, true },
    { RYGRAPHIC_EMF, &RyGraphicEMF::checkFormat, true },
    { RYGRAPHIC_SVG, &RyGraphicSVG::checkFormat, true },
    { RYGRAPHIC_MATHML, &RyGraphicMathML::checkFormat, true },
    { RYGRAPHIC_CHARTML, &notRecognisedYet, true },
    { RYGRAPHIC_EXCEL, &notRecognisedYet, true },
};

UnicodeString trimmed(UnicodeString text) { return text.trim(); }

// The media type a content-type property names, or empty.
UnicodeString mediaTypeOfProperty(const UnicodeString& property)
{
    // The property comes in three forms: "content-type: image/png" gives image/png,
    // "namespace-uri:" followed by the SVG or MathML namespace gives that format's media type, and
    // other text is taken as a media type itself.
    static const UnicodeString kContentType(u"content-type:");
    static const UnicodeString kNamespace(u"namespace-uri:");
    if (property.startsWith(kContentType))
        return trimmed(UnicodeString(property, kContentType.length()));
    if (property.startsWith(kNamespace)) {
        UnicodeString ns = trimmed(UnicodeString(property, kNamespace.length()));
        if (ns == u"http://www.w3.org/2000/svg")
            return UnicodeString(u"image/svg+xml");
        if (ns == u"http://www.w3.org/1998/Math/MathML")
            return UnicodeString(u"application/mathml+xml");
        // An unknown namespace gives an empty text, which decideGraphicType() treats like a
        // property that isn't set.
        return UnicodeString();
    }
    return trimmed(property);
}

} // namespace

int32_t RyGraphicLoader::getGraphicTypeByMime(const UnicodeString& mediaType)
{
    return mediaTypeTable().lookup(mediaType);
}

// Expects the leading dot. A null pointer becomes an empty text, which no row has, so the answer
// is 0.
int32_t RyGraphicLoader::getGraphicTypeByExt(const char* ext)
{
    return extensionTable().lookup(UnicodeString(ext ? ext : ""));
}

int32_t RyGraphicLoader::getGraphicTypeByFile(const char* fileName)
{
    // The last dot counts, so "a.tar.png" gives ".png" and type 2. A dot in a folder name does no
    // harm: "dir.v1/file" gives ".v1/file", which is in no row.
    const char* dot = fileName ? std::strrchr(fileName, '.') : nullptr;
    return dot ? getGraphicTypeByExt(dot) : 0;
}

// A hint found in kChecks tests that format alone, and its answer is final even when it is 0. Hint
// 0, or one without a row, runs the checks in order and takes the first that recognises the data.
int32_t RyGraphicLoader::checkFormatByContent(int32_t hint, RyGraphicCheckBuff& buff)
{
    for (const FormatCheck& c : kChecks) {
        if (c.type != hint)
            continue;
        // Must come before the check, so that it sees the content of a compressed file. Formats
        // without the flag are tested on the data as it is.
        if (c.gzip)
            buff.checkGzip();
        return c.check(buff);
    }
    for (const FormatCheck& c : kChecks) {
        // In the full walk this is first reached at WMF, after the formats that are never
        // compressed have had their turn.
        if (c.gzip)
            buff.checkGzip();
        if (int32_t type = c.check(buff))
            return type;
    }
    return 0;
}

// Tries the reported type, then the property, then every format. With image/png reported for JPEG
// data and no property set, the PNG check fails, image/png is noted as the conflict and the full
// detection finds JPEG.
RyGraphicLoader::TypeDecision RyGraphicLoader::decideGraphicType(
    const UnicodeString& reportedType, const RYNParameters* params, RyGraphicCheckBuff& buff)
{
    TypeDecision d;
    int32_t reportedValue = 0;
    if (!reportedType.isEmpty()) {
        reportedValue = getGraphicTypeByMime(reportedType);
        if (reportedValue) {
            d.type = checkFormatByContent(reportedValue, buff);
            if (d.type)
                return d;
        }
        // Reached when the reported type is unknown or the content doesn't bear it out. The note
        // stays even if a later step finds the type.
        d.conflictMediaType = reportedType;
    }
    if (params && !params->contentType.isEmpty() && params->contentType != u"auto") {
        UnicodeString derived = mediaTypeOfProperty(params->contentType);
        if (!derived.isEmpty()) {
            int32_t value = getGraphicTypeByMime(derived);
            // A property naming the same type as the report isn't tested again, as that check has
            // already failed. It is noted as a conflict, like a property whose media type is
            // unknown.
            if (value && value != reportedValue) {
                d.type = checkFormatByContent(value, buff);
                if (!d.type)
                    d.conflictMediaType = derived;
            } else {
                d.conflictMediaType = derived;
            }
        }
    }
    if (!d.type)
        d.type = checkFormatByContent(0, buff);
    return d;
}

// A nonzero hint takes precedence and the content type is then ignored. A content type is weaker
// than a hint: if its format doesn't match, the full detection still follows. A KwError during
// reading gives 0, while other exceptions pass through.
int32_t RyGraphicLoader::checkGraphicFile(
    RyGraphicFileInfo& info, const UnicodeString& contentType, int32_t hint)
{
    // The image and error maps of loaded graphics come with the loading of
    // graphics; until then there is nothing to find under the lock.
    try {
        RyGraphicCheckBuff buff(info);
        if (hint == 0 && !contentType.isEmpty()) {
            if (int32_t value = getGraphicTypeByMime(contentType)) {
                if (int32_t type = checkFormatByContent(value, buff))
                    return type;
            }
        }
        return checkFormatByContent(hint, buff);
    } catch (const KwError&) {
        return 0;
    }
}

// A local file is only tested for existence here and is read later through the info. Anything else
// is first copied into memory and handed over as the info's local stream.
int32_t RyGraphicLoader::checkFromFile(const UnicodeString& uri, int32_t hint)
{
    if (uri.isEmpty())
        return 0;
    try {
        auto info = KwCommonNS::makeKw<RyGraphicFileInfo>(uri);
        UnicodeString contentType;
        const KwUri& fileUri = info->getFileUri();
        if (fileUri.isFile()) {
            if (!fileUri.isFileExists())
                return 0;
        } else {
            KwUri::ContentInfo content;
            std::unique_ptr<std::istream> opened = fileUri.getIStream(&content, nullptr, false);
            if (!opened)
                return 0;
            auto copy = std::make_unique<KwCommonNS::KwMemStream>(nullptr, 8192);
            *copy << opened->rdbuf();
            if (copy->bad())
                return 0;
            // Writing left the copy to be read from its start; the checks need the first bytes.
            copy->seekg(0);
            // release() gives up the copy and true passes it to info. The overload below passes
            // false, as its stream stays the caller's.
            info->setLocalStream(copy.release(), true);
            // Only an opened resource reports a content type; for a local file it stays empty, so
            // hint and content decide.
            contentType = content.contentType;
        }
        info->setBaseUri(fileUri.getBaseString());
        return checkGraphicFile(*info, contentType, hint);
    } catch (const KwError&) {
        return 0;
    }
}

// Works on the caller's stream, which must stay alive during the call. uri only names the resource
// and isn't opened here.
int32_t RyGraphicLoader::checkFromFile(std::istream& stream, const UnicodeString& uri, int32_t hint)
{
    auto info = KwCommonNS::makeKw<RyGraphicFileInfo>(uri);
    info->setLocalStream(&stream, false);
    return checkGraphicFile(*info, UnicodeString(), hint);
}

} // namespace RynGraphic
