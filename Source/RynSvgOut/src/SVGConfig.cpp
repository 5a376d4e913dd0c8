/*
 * Keeps the options of SVG writing together with the state that builds up meanwhile: pending
 * errors, open streams, created files and generated image names. init sets the defaults, setters
 * turn option values into stored settings, and adjustConfig has to run after them to settle values
 * that depend on each other. Streams from createOStream stay registered until a releaseOStream
 * call deletes them. Problems are stacked as errors, which drainErrors hands over oldest first.
 */
#include <RynSvgOut/SVGConfig.h>

#include "SvgNativePath.h"

#include <RynSvgOut/SVGConfigFill.h>
#include <RynSvgOut/SvgMessages.h>

#include <RynCommon/RyUri.h>
#include <RynGraphic/RyGraphicImage.h>
#include <RynGraphic/RyGraphicType.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwValue.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace RynSvgOutNS {

namespace {

// Marks an option as not set: isBogus tells it from a text set to empty, while isEmpty is true for
// both.
UnicodeString noValue()
{
    UnicodeString s;
    s.setToBogus();
    return s;
}

// The code of a keyword in a table, 0 for an unknown name.
template <size_t N>
int32_t keywordCode(const KwCommonNS::KwName& name, const std::pair<const char16_t*, int32_t> (&table)[N])
{
    const UnicodeString& text = name.toString();
    for (const auto& [keyword, code] : table)
        if (text == keyword)
            return code;
    return 0;
}

// The size of a file, or -1 when there is none.
int64_t fileSize(const std::string& path)
{
    std::error_code ec;
    // The error_code overloads report failure without throwing. A directory gives -1 like a
    // missing file, while an empty file gives 0.
    if (!std::filesystem::is_regular_file(path, ec))
        return -1;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<int64_t>(size);
}

} // namespace

SVGConfig::SVGConfig()
{
    init();
}

SVGConfig::SVGConfig(const SVGConfig& o)
{
    copyFrom(o);
}

SVGConfig& SVGConfig::operator=(const SVGConfig& o)
{
    if (this != &o) {
        if (ownsUri_)
            delete svgUri_;
        // Cleared before copying, so that the destructor does not delete the old URI again if
        // copyFrom throws.
        svgUri_ = nullptr;
        ownsUri_ = false;
        copyFrom(o);
    }
    return *this;
}

SVGConfig::~SVGConfig()
{
    if (ownsUri_)
        delete svgUri_;
}

// Fields are copied one by one, so a new member has to be added here as well. A borrowed URI is
// shared by pointer and has to outlive both configurations.
void SVGConfig::copyFrom(const SVGConfig& o)
{
    creatorInfo_ = o.creatorInfo_;
    svgType_ = o.svgType_;
    svgVersion_ = o.svgVersion_;
    gzip_ = o.gzip_;
    imageProcName_ = o.imageProcName_;
    imageProcType_ = o.imageProcType_;
    format_ = o.format_;
    embedAllFonts_ = o.embedAllFonts_;
    embedFonts_ = o.embedFonts_;
    errorOnEmbedFault_ = o.errorOnEmbedFault_;
    imageConvName_ = o.imageConvName_;
    imageConvMode_ = o.imageConvMode_;
    jpegQuality_ = o.jpegQuality_;
    comment_ = o.comment_;
    baseUriInput_ = o.baseUriInput_;
    imageCopyPath_ = o.imageCopyPath_;
    streamOut_ = o.streamOut_;
    localOut_ = o.localOut_;
    svgFile_ = o.svgFile_;
    multiplePage_ = o.multiplePage_;
    rasterizeResolution_ = o.rasterizeResolution_;
    encoding_ = o.encoding_;
    dmx_ = o.dmx_;
    dmxParams_ = o.dmxParams_;
    downsamplingDPI_ = o.downsamplingDPI_;
    downsamplingMaxPixel_ = o.downsamplingMaxPixel_;
    downsamplingMethod_ = o.downsamplingMethod_;
    imageRename_ = o.imageRename_;
    imagePrefix_ = o.imagePrefix_;
    singlePageNumber_ = o.singlePageNumber_;
    imageNumber_ = o.imageNumber_;
    // An owned URI is copied, so that each configuration deletes its own.
    ownsUri_ = o.ownsUri_ && o.svgUri_;
    svgUri_ = ownsUri_ ? new RynCommon::RyUri(*o.svgUri_) : o.svgUri_;
    singlefileMaxHeight_ = o.singlefileMaxHeight_;
    singleFileMaxPages_ = o.singleFileMaxPages_;
    errors_ = o.errors_;
    streamByName_ = o.streamByName_;
    nameByStream_ = o.nameByStream_;
    createdFiles_ = o.createdFiles_;
    imageNames_ = o.imageNames_;
    imageNameByOriginal_ = o.imageNameByOriginal_;
}

// Resets the options and the image names, but leaves the URI, the pending errors, the stream maps
// and the created files alone.
void SVGConfig::init()
{
    creatorInfo_.remove();
    svgType_ = SVG_FULL;
    svgVersion_ = u"1.1";
    gzip_ = false;
    setImageProcessingType(KwCommonNS::KwName(u"embed-all"));
    format_ = u"1";
    embedAllFonts_ = false;
    embedFonts_.clear();
    errorOnEmbedFault_ = true;
    setImageConversion(KwCommonNS::KwName(u"auto"));
    jpegQuality_ = 80;
    comment_ = noValue();
    baseUriInput_ = noValue();
    imageCopyPath_ = u"./";
    streamOut_ = true;
    localOut_ = false;
    svgFile_ = noValue();
    multiplePage_ = false;
    rasterizeResolution_ = 108;
    encoding_.remove();
    dmx_ = false;
    dmxParams_.remove();
    downsamplingDPI_ = 0;
    // No limit: a limit of one pixel would make every downsampled image one
    // pixel wide.
    downsamplingMaxPixel_ = 0;
    downsamplingMethod_ = DOWNSAMPLING_AVERAGE;
    imageRename_ = false;
    imagePrefix_.remove();
    singlePageNumber_ = false;
    singlefileMaxHeight_ = 0;
    singleFileMaxPages_ = 5000;
    initImageName();
}

// An unknown name is still stored as given, while the type becomes code 0.
void SVGConfig::setImageProcessingType(const KwCommonNS::KwName& name)
{
    static const std::pair<const char16_t*, int32_t> kTable[] = {
        {u"embed-all", IMG_EMBED_ALL}, {u"link", IMG_LINK}, {u"copy-all", IMG_COPY_ALL}, {u"copy", IMG_COPY}};
    imageProcName_ = name;
    imageProcType_ = static_cast<IMG_PROC_TYPE>(keywordCode(name, kTable));
}

void SVGConfig::setImageConversion(const KwCommonNS::KwName& name)
{
    static const std::pair<const char16_t*, int32_t> kTable[] = {
        {u"auto", IMG_CONV_AUTO},         {u"jpeg", IMG_CONV_JPEG},       {u"jpg", IMG_CONV_JPEG},
        {u"png", IMG_CONV_PNG},           {u"jpg-all", IMG_CONV_JPEG_ALL}, {u"png-all", IMG_CONV_PNG_ALL}};
    imageConvName_ = name;
    imageConvMode_ = static_cast<IMG_CONV_MODE>(keywordCode(name, kTable));
}

void SVGConfig::setFormat(const UnicodeString& f)
{
    format_ = f.isEmpty() ? UnicodeString(u"1") : f;
}

// Replaces the earlier list. Each round drops a leading comma or cuts off the text before the next
// one, so empty entries vanish: "A, ,B C," gives A and B C.
void SVGConfig::setEmbedFonts(const UnicodeString& list)
{
    embedFonts_.clear();
    UnicodeString rest(list);
    for (rest.trim(); !rest.isEmpty(); rest.trim()) {
        if (rest.charAt(0) == u',') {
            rest.remove(0, 1);
            continue;
        }
        int32_t comma = rest.indexOf(u',');
        if (comma < 0)
            comma = rest.length();
        UnicodeString entry(rest, 0, comma);
        rest.remove(0, comma);
        entry.trim();
        if (!entry.isEmpty())
            embedFonts_.insert(entry);
    }
}

bool SVGConfig::isEmbedFont(const UnicodeString& name) const
{
    return embedAllFonts_ || embedFonts_.count(name) != 0;
}

void SVGConfig::setJPEGQuality(int32_t q)
{
    jpegQuality_ = q < 1 ? 1 : q > 100 ? 100 : q;
}

// Clamped to 70 through 500: 50 becomes 70 and 600 becomes 500.
void SVGConfig::setRasterizeResolution(int32_t dpi)
{
    rasterizeResolution_ = dpi < 70 ? 70 : dpi > 500 ? 500 : dpi;
}

void SVGConfig::setImageDownsamplingMethod(int32_t m)
{
    downsamplingMethod_ = m == 2 || m == 3 ? static_cast<DownsamplingMethod>(m) : DOWNSAMPLING_AVERAGE;
}

int32_t SVGConfig::getGsDownsamplingMethod() const
{
    switch (downsamplingMethod_) {
    case DOWNSAMPLING_BICUBIC: return 3;
    case DOWNSAMPLING_SUBSAMPLE: return 2;
    default: return 1;
    }
}

// Builds a URI that this object owns and deletes, which is also what renameOStream requires before
// it moves a file.
void SVGConfig::setSvgUri(const UnicodeString& text)
{
    if (ownsUri_)
        delete svgUri_;
    svgUri_ = new RynCommon::RyUri(text, KwCommonNS::KwUri::URISTR_URI);
    ownsUri_ = true;
}

// Borrows the URI without ever deleting it, so the caller keeps it alive while this configuration
// or a copy uses it.
void SVGConfig::setSvgUri(RynCommon::RyUri* uri)
{
    if (ownsUri_)
        delete svgUri_;
    svgUri_ = uri;
    ownsUri_ = false;
}

void SVGConfig::setSinglefileMaxHeight(const KwCommonNS::KwValue& v)
{
    singlefileMaxHeight_ = v.isEmpty() ? 0.0f : KwCommonNS::KwLength(v).getValue();
}

// Overrides earlier choices, so it has to run after the options are set: with dmx_ the image
// conversion becomes jpg-all whatever was chosen before.
void SVGConfig::adjustConfig()
{
    constexpr float kMaxHeight = 32768;
    // The negated test replaces NaN too, along with zero and negative heights.
    if (!(singlefileMaxHeight_ > 0))
        singlefileMaxHeight_ = kMaxHeight;
    // Only SVG_FULL may exceed the limit: 50000 stays there and becomes 32768 for the other types.
    if (svgType_ != SVG_FULL && singlefileMaxHeight_ > kMaxHeight)
        singlefileMaxHeight_ = kMaxHeight;
    if (dmx_)
        setImageConversion(KwCommonNS::KwName(u"jpg-all"));
}

// For the list "maxsize=200,errorsvg=a.svg" and the key maxsize, the needle ",maxsize=" is found
// at 0, the value starts at 9 and the next comma is at 12, which gives 200. A missing key and an
// empty value both give an empty string.
UnicodeString SVGConfig::findValue(const UnicodeString& list, const UnicodeString& key)
{
    if (list.isEmpty())
        return UnicodeString();
    // The added comma lets the first entry match like the others, and keeps the key size from
    // matching inside maxsize.
    const UnicodeString all = UnicodeString(u',').append(list);
    const UnicodeString needle = UnicodeString(u',').append(key).append(u'=');
    const int32_t at = all.indexOf(needle);
    if (at < 0)
        return UnicodeString();
    const int32_t start = at + needle.length();
    int32_t end = all.indexOf(u',', start);
    if (end < 0)
        end = all.length();
    return UnicodeString(all, start, end - start);
}

// In kilobytes; 0 means no limit and is the answer when dmx_ is off or maxsize is absent.
int32_t SVGConfig::getMaxFileSize() const
{
    if (!dmx_)
        return 0;
    const UnicodeString v = findValue(dmxParams_, u"maxsize");
    return v.isEmpty() ? 0 : KwCommonNS::KwParser::parse(v).getIntegerValue();
}

UnicodeString SVGConfig::getMaxFileSizeErrorSvg() const
{
    return dmx_ ? findValue(dmxParams_, u"errorsvg") : UnicodeString();
}

// Replaces a file above the limit by the alternative SVG and stacks a notice with the page number.
// The size comes from the file system, so the file has to be flushed before this call.
void SVGConfig::checkMaxFileSize(const UnicodeString& file, int32_t pageNumber)
{
    const int32_t maxKb = getMaxFileSize();
    if (maxKb <= 0)
        return;
    const std::string alternative = nativePath(getMaxFileSizeErrorSvg());
    const int64_t alternativeSize = alternative.empty() ? -1 : fileSize(alternative);
    // Tested before the size of the file, so a missing alternative is reported even when the file
    // is within the limit.
    if (alternativeSize < 0) {
        pushError(svgWarning(SVGERR_NO_ALTERNATIVE_FILE));
        return;
    }
    const std::string path = nativePath(file);
    // A limit of 200 allows 200 * 1024 = 204800 bytes, and a file of exactly that size stays.
    const int64_t size = fileSize(path);
    // In 64 bits: a limit of 2 GB or more still compares as written.
    if (size < 0 || size <= static_cast<int64_t>(maxKb) * 1024)
        return;
    std::vector<char> bytes;
    {
        // Read before the removal, so the bytes are still at hand if both paths name the same
        // file.
        std::ifstream in(alternative, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(path.c_str());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    KwCommonNS::KwError info = svgInformation(SVGERR_MAX_FILE_SIZE);
    info.appendMessage(UnicodeString(u" (page no = ") + UnicodeString::fromUTF8(std::to_string(pageNumber)) +
                       UnicodeString(u")"));
    pushError(info);
}

KwCommonNS::KwError SVGConfig::popError()
{
    if (errors_.empty())
        return KwCommonNS::KwError();
    KwCommonNS::KwError e = errors_.back();
    errors_.pop_back();
    return e;
}

// Opens the file for writing, dropping its old content. Answers null when the path is no file or
// cannot be opened. Callers give the stream back through releaseOStream and do not delete it
// themselves.
std::ostream* SVGConfig::createOStream(const UnicodeString& path)
{
    const RynCommon::RyUri uri(path, KwCommonNS::KwUri::URISTR_FILEPATH);
    if (!uri.isFile())
        return nullptr;
    auto stream = std::make_unique<std::ofstream>(nativePath(uri.getLocalPath()), std::ios::binary | std::ios::trunc);
    if (!stream->is_open())
        return nullptr;
    std::ostream* s = stream.release();
    // A name registered before keeps its old stream in the reverse map, to
    // be released with the others.
    streamByName_[path] = s;
    nameByStream_[s] = path;
    return s;
}

void SVGConfig::releaseOStream(std::ostream* stream)
{
    const auto it = nameByStream_.find(stream);
    if (it == nameByStream_.end())
        return;
    // The name may by now belong to a newer stream of the same path; its entry then stays.
    const auto named = streamByName_.find(it->second);
    if (named != streamByName_.end() && named->second == stream)
        streamByName_.erase(named);
    nameByStream_.erase(it);
    delete stream;
}

void SVGConfig::releaseOStream()
{
    // Walks nameByStream_ because it also holds the streams whose name has passed to a newer one,
    // which streamByName_ no longer reaches.
    for (const auto& [stream, name] : nameByStream_)
        delete stream;
    nameByStream_.clear();
    streamByName_.clear();
}

// Copies the written content to a new file, removes the old one and answers the stream to go on
// with. A null answer means that the new file could not be opened; the old stream is closed by
// then. After a move the old stream object stays registered until it is released.
std::ostream* SVGConfig::renameOStream(std::ostream* stream, const UnicodeString& newPath)
{
    if (!ownsUri_)
        return stream;
    const auto it = nameByStream_.find(stream);
    if (it == nameByStream_.end() || it->second == newPath)
        return stream;
    const std::string oldPath =
        nativePath(RynCommon::RyUri(it->second, KwCommonNS::KwUri::URISTR_FILEPATH).getLocalPath());
    auto* file = static_cast<std::ofstream*>(stream);
    file->flush();
    // Closing writes out the buffered data, so that the copy below reads the complete file.
    file->close();
    std::ostream* moved = createOStream(newPath);
    if (!moved)
        return nullptr;
    {
        std::ifstream in(oldPath, std::ios::binary);
        *moved << in.rdbuf();
    }
    moved->flush();
    std::remove(oldPath.c_str());
    return moved;
}

void SVGConfig::entryCreatedFile(const UnicodeString& path)
{
    if (!streamOut_)
        createdFiles_.insert(path);
}

void SVGConfig::deleteEntryeFiles()
{
    if (streamOut_)
        return;
    for (const UnicodeString& f : createdFiles_)
        std::remove(nativePath(f).c_str());
    createdFiles_.clear();
}

void SVGConfig::initImageName()
{
    imageNames_.clear();
    imageNameByOriginal_.clear();
    imageNumber_ = 0;
}

// The generated name is recorded in any case, but only an image with a base name can be found
// again by its original name.
void SVGConfig::enterImageName(const UnicodeString& baseName, const UnicodeString& originalName,
                               const UnicodeString& generatedName)
{
    imageNames_.insert(generatedName);
    if (!baseName.isEmpty())
        imageNameByOriginal_.emplace(originalName, generatedName);
}

// An empty original name is not looked up, so images without one do not share a generated name.
UnicodeString SVGConfig::getEnteredImageName(const UnicodeString& originalName) const
{
    if (originalName.isEmpty())
        return UnicodeString();
    const auto it = imageNameByOriginal_.find(originalName);
    return it == imageNameByOriginal_.end() ? UnicodeString() : it->second;
}

// In link mode only PNG, JPEG and SVG images with an original file name stay outside; others are
// embedded. In copy mode the answer is the opposite of isCopyImage, so exactly one of the two
// holds.
bool SVGConfig::isEmbedImage(RynGraphic::RyGraphicImage* image) const
{
    switch (imageProcType_) {
    case IMG_LINK: {
        const RynGraphic::RyGraphicType t = image->getGraphicType();
        const bool linkable = t == RynGraphic::RYGRAPHIC_PNG || t == RynGraphic::RYGRAPHIC_JPEG ||
                              t == RynGraphic::RYGRAPHIC_SVG;
        return !(linkable && !image->getOrgFileName().isEmpty());
    }
    case IMG_COPY_ALL: return false;
    case IMG_COPY: return image->getOrgFileName().isEmpty();
    default: return true;
    }
}

bool SVGConfig::isCopyImage(RynGraphic::RyGraphicImage* image) const
{
    switch (imageProcType_) {
    case IMG_COPY_ALL: return true;
    case IMG_COPY: return !image->getOrgFileName().isEmpty();
    default: return false;
    }
}

// SVG viewers are required to support PNG, JPEG and SVG images, but not these formats.
bool SVGConfig::isConvertImageType(RynGraphic::RyGraphicType type)
{
    return type == RynGraphic::RYGRAPHIC_BMP || type == RynGraphic::RYGRAPHIC_GIF ||
           type == RynGraphic::RYGRAPHIC_TIFF || type == RynGraphic::RYGRAPHIC_JP2;
}

std::vector<KwCommonNS::KwError> drainErrors(SVGConfig& config)
{
    std::vector<KwCommonNS::KwError> out;
    while (config.hasError())
        out.push_back(config.popError());
    // popError takes from the back, so errors stacked as A, B, C arrive as C, B, A and are turned
    // round again.
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace RynSvgOutNS
