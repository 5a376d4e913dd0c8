/*
 * Turns files, Base64 text, document nodes, memory blocks and streams into graphic objects. The
 * loadFrom methods wrap their source in a file info and pass it to loadGraphicFile, which decides
 * the type, creates the matching class, lets it read its header and checks the result. Graphics
 * with a key are kept in imageMap_ and failures in errorMap_, so a reference that failed once
 * yields the broken-image substitute instead of another attempt. Memory copies and PDF documents
 * have maps of their own, keyed by local path. Lookups and changes in the maps hold lock_, but
 * decoding runs without it.
 */
#include <RynGraphic/RyGraphicLoader.h>

#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicCheckBuff.h>
#include <RynGraphic/RyGraphicError.h>
#include <RynGraphic/RyGraphicFileInfo.h>
#include <RynGraphic/RyGraphicLimits.h>
#include <RynGraphic/RyGraphicMathML.h>
#include <RynGraphic/RyGraphicVectorFormats.h>
#include <RynGraphic/RyGraphicRasterFormats.h>

#include "RyGraphicDataCheck.h"
#include "RyGraphicSharedBytes.h"

#include <RynFont/RyFontManager.h>

#include <KwCommon/KwChar.h>
#include <KwCommon/KwDocument.h>
#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUri.h>
#include <KwCommon/KwUtil.h>

#include <algorithm>
#include <filesystem>

namespace RynGraphic {

using KwCommonNS::KwError;
using KwCommonNS::KwMemStream;
using KwCommonNS::KwMutex;
using KwCommonNS::KwUri;
using KwCommonNS::makeKw;

namespace {

// The graphic class of a decided type; the formats not built yet have none.
KwPtr<RyGraphicImage> makeGraphicOfType(int32_t type)
{
    // An empty result makes loadGraphicFile raise RYGRAPHIC_UNKNOWN_FORMAT, so a new format cannot
    // load until it has a case here.
    switch (type) {
    case RYGRAPHIC_BMP:
        return KwPtr<RyGraphicImage>(new RyGraphicBMP());
    case RYGRAPHIC_PNG:
        return KwPtr<RyGraphicImage>(new RyGraphicPNG());
    case RYGRAPHIC_GIF:
        return KwPtr<RyGraphicImage>(new RyGraphicGIF());
    case RYGRAPHIC_TIFF:
        return KwPtr<RyGraphicImage>(new RyGraphicTIFF());
    case RYGRAPHIC_JPEG:
        return KwPtr<RyGraphicImage>(new RyGraphicJPEG());
    case RYGRAPHIC_JP2:
        return KwPtr<RyGraphicImage>(new RyGraphicJP2());
    case RYGRAPHIC_JPX:
        return KwPtr<RyGraphicImage>(new RyGraphicJPX());
    case RYGRAPHIC_MATHML:
        return KwPtr<RyGraphicImage>(new RyGraphicMathML());
    case RYGRAPHIC_SVG:
        return KwPtr<RyGraphicImage>(new RyGraphicSVG());
    case RYGRAPHIC_WMF:
        return KwPtr<RyGraphicImage>(new RyGraphicWMF());
    case RYGRAPHIC_EMF:
        return KwPtr<RyGraphicImage>(new RyGraphicEMF());
    case RYGRAPHIC_CGM:
        return KwPtr<RyGraphicImage>(new RyGraphicCGM());
    default:
        return KwPtr<RyGraphicImage>();
    }
}

// Copies the whole stream; false when it holds more than limit bytes.
bool copyAtMost(std::istream& in, std::string& out, int64_t limit)
{
    char chunk[65536];
    // A short last chunk is appended as usual; the next read then gets nothing and ends the loop.
    for (;;) {
        in.read(chunk, sizeof chunk);
        const std::streamsize n = in.gcount();
        if (n <= 0)
            return true;
        // Tested before appending, so out never grows past limit, while exactly limit bytes are
        // accepted. With a limit of 100000 a first full chunk of 65536 fits; a second would make
        // 131072 and is refused, leaving the first in out.
        if (int64_t(out.size()) + n > limit)
            return false;
        out.append(chunk, size_t(n));
    }
}

UnicodeString tooLarge(int64_t limit)
{
    return UnicodeString(u"The resource is larger than ") + KwCommonNS::KwUtil::toString(limit) + u" bytes.";
}

bool isRegularFile(const KwUri& uri)
{
    std::string path;
    uri.getLocalPath().toUTF8String(path);
    // The overload with an error code answers false for a path that cannot be examined, where the
    // other would throw.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

RyGraphicLoader::RyGraphicLoader(RynFont::RyFontManager* fontManager, uint32_t kinds)
    : fontManager_(fontManager)
    , kinds_(kinds)
{
}

RyGraphicLoader::~RyGraphicLoader() = default;

void RyGraphicLoader::setFontManager(RynFont::RyFontManager* fontManager)
{
    fontManager_ = KwPtr<RynFont::RyFontManager>(fontManager);
}

// Without all, only the graphics and the remembered errors go: failed references may then be tried
// again, while memory copies, PDF documents and printer marks stay.
void RyGraphicLoader::clear(bool all)
{
    // Released outside the lock: a graphic's destructor may take locks.
    std::map<UnicodeString, KwPtr<RyGraphicImage>> images;
    std::map<UnicodeString, KwPtr<KwRCObject>> copies;
    std::map<UnicodeString, KwPtr<KwRCObject>> pdfLibs;
    KwPtr<RyGraphicImage> marks;
    {
        KwMutex hold(lock_);
        images.swap(imageMap_);
        errorMap_.clear();
        if (all) {
            copies.swap(memStreamMap_);
            pdfLibs.swap(pdfLibMap_);
            pdfLibQueue_.clear();
            printerMarksName_.remove();
            marks = std::move(printerMarksImage_);
        }
    }
}

// Drops the graphics that nobody but the map refers to, each with a memory copy stored under an
// equal key. Graphics still in use elsewhere stay.
void RyGraphicLoader::abandonImage()
{
    // Declared before the lock on purpose: locals are destroyed in reverse order, so the collected
    // objects are released after the lock has been given up.
    std::vector<KwPtr<KwRCObject>> dropped;
    KwMutex hold(lock_);
    for (auto it = imageMap_.begin(); it != imageMap_.end();) {
        // A count of 1 is the map's own reference.
        if (it->second->getRefCount() == 1) {
            auto copy = memStreamMap_.find(it->first);
            if (copy != memStreamMap_.end()) {
                dropped.push_back(std::move(copy->second));
                memStreamMap_.erase(copy);
            }
            // Takes a second reference before the entry is erased; otherwise the erase would
            // destroy the graphic while the lock is held.
            dropped.push_back(KwPtr<KwRCObject>(it->second.get()));
            it = imageMap_.erase(it);
        } else {
            ++it;
        }
    }
}

// A source without a key cannot be recognised again, so its error is not kept. For a known key the
// newest error replaces the older one.
void RyGraphicLoader::rememberError(const UnicodeString& key, const KwError& e)
{
    if (key.isEmpty())
        return;
    KwMutex hold(lock_);
    errorMap_.insert_or_assign(key, e);
}

// The first failure was thrown to its caller. Later requests get the substitute with its errors
// cleared, so the same failure is not reported again.
KwPtr<RyGraphicImage> RyGraphicLoader::brokenForRemembered(const RYNParameters* params)
{
    RYNParameters copy(params);
    KwPtr<RyGraphicImage> broken = getBrokenImage(&copy);
    if (broken)
        broken->clrError();
    return broken;
}

// Has three outcomes: the graphic loaded earlier, the substitute for a reference that failed, or
// an empty pointer, which tells the caller to load. A stored graphic wins over a remembered error
// for the same key.
KwPtr<RyGraphicImage> RyGraphicLoader::rememberedFor(const UnicodeString& key, const RYNParameters* params)
{
    bool failedBefore = false;
    {
        KwMutex hold(lock_);
        auto found = imageMap_.find(key);
        if (found != imageMap_.end())
            return found->second;
        failedBefore = errorMap_.count(key) != 0;
    }
    // The substitute is asked for outside the lock, so that its first
    // creation never waits on the maps.
    return failedBefore ? brokenForRemembered(params) : KwPtr<RyGraphicImage>();
}

// The common last step of the loading methods. The info must not be null. One with an empty given
// name is loaded afresh on each call, and neither its graphic nor its error is recorded here.
KwPtr<RyGraphicImage> RyGraphicLoader::loadGraphicFile(
    RyGraphicFileInfo* infoRaw, const RYNParameters* params, const UnicodeString& contentType)
{
    KwPtr<RyGraphicFileInfo> info(infoRaw);
    const UnicodeString key = info->getGivenName();
    if (!key.isEmpty()) {
        if (KwPtr<RyGraphicImage> known = rememberedFor(key, params))
            return known;
    }
    try {
        KwPtr<RyGraphicImage> graphic;
        UnicodeString conflict;
        bool jpegComplete = true;
        {
            // The buffer lives only in this block, so it is gone before the raster check starts.
            RyGraphicCheckBuff buff(*info);
            TypeDecision decision = decideGraphicType(contentType, params, buff);
            graphic = makeGraphicOfType(decision.type);
            if (!graphic)
                info->raiseGraphicError(RYGRAPHIC_UNKNOWN_FORMAT, UnicodeString());
            conflict = decision.conflictMediaType;
            // Text formats are commonly served as some text type.
            if (graphic->isText() && conflict.startsWith(u"text/"))
                conflict.remove();
            // File info and parameters must be in place before setInfo, since a format may use
            // them while reading; MathML passes the parameters and base URI to its parser and
            // builds its errors through the file info.
            graphic->setFileInfo(info.get());
            graphic->setParam(RYNParameters(params));
            buff.setReadLimit(RyGraphicLimits::MAX_HEADER_BYTES);
            graphic->setInfo(buff, this);
            if (decision.type == RYGRAPHIC_JPEG) {
                // A complete JPEG ends with the end-of-image marker FF D9. Data shorter than two
                // bytes, or with other bytes after the marker, counts as incomplete.
                uint8_t tail[2] = {};
                buff.seek(-2, std::ios::end);
                jpegComplete = buff.read(tail, 2) == 2 && tail[0] == 0xFF && tail[1] == 0xD9;
            }
        }
        // Runs before the graphic enters the map, so one refused here by an exception is not
        // handed out later.
        checkRasterData(*graphic);
        if (!key.isEmpty()) {
            KwMutex hold(lock_);
            imageMap_.insert_or_assign(key, graphic);
        }
        // These two are warnings: the graphic is returned all the same. Only one is set, and a
        // media type conflict goes before a missing end marker.
        if (!conflict.isEmpty())
            graphic->setError(info->makeGraphicError(RYGRAPHIC_CONFLICT_MEDIA_TYPE, conflict, UnicodeString()));
        else if (!jpegComplete)
            graphic->setError(info->makeGraphicError(RYGRAPHIC_MISSING_JPEG_EOI, UnicodeString(), UnicodeString()));
        return graphic;
    } catch (const KwError& e) {
        // Only a KwError is remembered; other exceptions pass through without a record.
        rememberError(key, e);
        throw;
    }
}

// Local files are checked and left to the file info, while other URIs are read into a memory copy
// that later loads reuse. Failures in this preparation are remembered under the URI.
KwPtr<RyGraphicImage> RyGraphicLoader::loadFromFile(const UnicodeString& uri, const RYNParameters* params)
{
    auto info = makeKw<RyGraphicFileInfo>(uri);
    const KwUri& fileUri = info->getFileUri();
    // Thrown before the try block, so a reference without a file name leaves no entry in
    // errorMap_.
    if (fileUri.isEmpty() || fileUri.toString().isEmpty())
        throw makeGraphicError(RYGRAPHIC_NO_FILE_NAME, UnicodeString(), UnicodeString(), uri);
    {
        // Asked before any access, so a URI that failed is not opened or fetched again until clear
        // empties the error map.
        bool failedBefore;
        {
            KwMutex hold(lock_);
            failedBefore = errorMap_.count(uri) != 0;
        }
        if (failedBefore)
            return brokenForRemembered(params);
    }
    UnicodeString reported;
    try {
        if (fileUri.isFile()) {
            // Only regular files: a folder, a FIFO or a device is no graphic.
            if (!fileUri.isFileExists() || fileUri.toString().endsWith(u"/") || !isRegularFile(fileUri))
                info->raiseGraphicError(RYGRAPHIC_FILE_NOT_FOUND, UnicodeString());
            info->setLocalStream(nullptr, false);
        } else {
            KwPtr<KwRCObject> copy(getMemStreamFromMap(uri));
            if (!copy) {
                KwUri::ContentInfo content;
                UnicodeString reason;
                std::unique_ptr<std::istream> opened = fileUri.getIStream(&content, &reason, false);
                if (!opened)
                    info->raiseGraphicError(RYGRAPHIC_CANNOT_LOAD, reason);
                std::string bytes;
                if (!copyAtMost(*opened, bytes, RyGraphicLimits::MAX_MEMORY_COPY))
                    info->raiseGraphicError(RYGRAPHIC_CANNOT_LOAD, tooLarge(RyGraphicLimits::MAX_MEMORY_COPY));
                // Filled only when the data is fetched now. With a copy from the map it stays
                // empty, and the type is decided without a reported media type.
                reported = content.contentType;
                setMemStreamFromMap(uri, new RyGraphicMemoryFile(std::move(bytes)));
                // Read back because the map keeps an entry it already has: if another thread
                // stored a copy of the same URI meanwhile, both go on with that one.
                copy = KwPtr<KwRCObject>(getMemStreamFromMap(uri));
            }
            // An entry of another class cannot supply bytes and ends as a load failure.
            auto* file = KwCommonNS::kw_cast<RyGraphicMemoryFile>(copy.get());
            if (!file)
                info->raiseGraphicError(RYGRAPHIC_CANNOT_LOAD, UnicodeString());
            // A new stream for each load gives every graphic its own read position over the one
            // copy. The info owns the stream, as the true says.
            info->setLocalStream(new RySharedBytesIStream(file->bytes()), true);
        }
        info->setBaseUri(fileUri.getBaseString());
    } catch (const KwError& e) {
        rememberError(uri, e);
        throw;
    }
    // Stands outside the try block because loadGraphicFile records its own failures.
    return loadGraphicFile(info.get(), params, reported);
}

KwPtr<RyGraphicImage> RyGraphicLoader::loadFromBase64(const char16_t* text, int32_t count,
    const UnicodeString& baseUri, const RYNParameters* params, const UnicodeString& contentType, int32_t page)
{
    // The whole text serves as the key, so the same data in two places is decoded once. A negative
    // count is taken as empty text.
    const UnicodeString key(text, std::max(count, 0));
    if (KwPtr<RyGraphicImage> known = rememberedFor(key, params))
        return known;
    try {
        auto info = makeKw<RyGraphicFileInfo>();
        auto stream = std::make_unique<KwMemStream>(nullptr, 8192);
        // The page travels as a fragment, the way a URI would carry it: page 3 becomes "page=3".
        if (page > 0)
            info->setFragment(UnicodeString(u"page=") + KwCommonNS::KwUtil::toString(page));
        if (!KwCommonNS::KwUtil::decodeBase64(key.getBuffer(), key.length(), *stream, RyGraphicLimits::MAX_MEMORY_COPY)) {
            // The decoder reports only that it failed. A stream filled up to the limit tells
            // oversized data from malformed text.
            const bool large = stream->length() >= RyGraphicLimits::MAX_MEMORY_COPY;
            info->raiseGraphicError(RYGRAPHIC_CANNOT_LOAD,
                large ? tooLarge(RyGraphicLimits::MAX_MEMORY_COPY) : UnicodeString(u"The data is not valid Base64."));
        }
        stream->seekg(0);
        // Ownership passes from the unique pointer to the info here, so stream must not be used
        // below.
        info->setLocalStream(stream.release(), true);
        info->setBaseUri(baseUri);
        KwPtr<RyGraphicImage> graphic = loadGraphicFile(info.get(), params, contentType);
        // Taken only after loadGraphicFile has returned, since that method takes lock_ itself. The
        // entry is made here because the info was created without a URI and does not know the
        // text.
        KwMutex hold(lock_);
        imageMap_.insert_or_assign(key, graphic);
        return graphic;
    } catch (const KwError& e) {
        // Empty text is a reference too: it fails once, like any other.
        KwMutex hold(lock_);
        // Written directly because rememberError skips an empty key.
        errorMap_.insert_or_assign(key, e);
        throw;
    }
}

// A text node supplies its text, and another node is saved as markup by its document. A null node,
// or one without a document, leaves the stream empty, and the type decision has to deal with that.
KwPtr<RyGraphicImage> RyGraphicLoader::loadFromNode(
    KwCommonNS::KwNode* node, const UnicodeString& baseUri, const RYNParameters* params)
{
    auto info = makeKw<RyGraphicFileInfo>();
    auto stream = std::make_unique<KwMemStream>(nullptr, 8192);
    if (node && node->isText()) {
        UnicodeString text = node->getText();
        int32_t start = 0;
        // Markup may follow a line break and indentation in the text, but an XML declaration is
        // allowed only at the very start. The first character may be any white space KwChar knows;
        // after it only tab, line feed, carriage return and space are skipped. For a line feed and
        // two spaces before the markup, start goes from 1 to 3.
        if (!text.isEmpty() && KwCommonNS::KwChar::isEmptyOrWhitespace(text.char32At(0))) {
            start = text.moveIndex32(0, 1);
            while (start < text.length()
                && (text[start] == u'\t' || text[start] == u'\n' || text[start] == u'\r' || text[start] == u' '))
                ++start;
        }
        stream->writeStr(UnicodeString(text, start));
    } else if (node && node->getOwnerDocument()) {
        node->getOwnerDocument()->save(*stream, node, UnicodeString());
    }
    stream->seekg(0);
    info->setLocalStream(stream.release(), true);
    info->setBaseUri(baseUri);
    try {
        return loadGraphicFile(info.get(), params, UnicodeString());
    } catch (const KwError& e) {
        // Markup no loader reads is named by its element and namespace.
        if (e.getErrorCode() != RYGRAPHIC_UNKNOWN_FORMAT || !node || !node->isElementNode())
            throw;
        const UnicodeString ns = node->getNamespaceUri().toString();
        UnicodeString detail = u"element \"" + node->getNodeName() + u"\"";
        detail += ns.isEmpty() ? UnicodeString(u" in no namespace") : u" in the namespace \"" + ns + u"\"";
        throw makeGraphicError(RYGRAPHIC_UNKNOWN_FORMAT, detail, UnicodeString(), UnicodeString());
    }
}

KwPtr<RyGraphicImage> RyGraphicLoader::loadFromMemory(
    const void* data, size_t size, const UnicodeString& baseUri, const RYNParameters* params)
{
    auto info = makeKw<RyGraphicFileInfo>();
    // Tested before anything is written, so an oversized block costs no memory.
    if (int64_t(size) > RyGraphicLimits::MAX_MEMORY_COPY)
        info->raiseGraphicError(RYGRAPHIC_CANNOT_LOAD, tooLarge(RyGraphicLimits::MAX_MEMORY_COPY));
    auto stream = std::make_unique<KwMemStream>(nullptr, 8192);
    // With size 0 the pointer is not touched, so it may be null.
    if (size)
        stream->writeStr(std::string_view(static_cast<const char*>(data), size));
    stream->seekg(0);
    info->setLocalStream(stream.release(), true);
    info->setBaseUri(baseUri);
    return loadGraphicFile(info.get(), params, UnicodeString());
}

// The info does not own the stream, as the false says, so the caller must keep it alive for as
// long as the graphic may read from it.
KwPtr<RyGraphicImage> RyGraphicLoader::loadFromStream(std::istream& stream, const RYNParameters* params)
{
    auto info = makeKw<RyGraphicFileInfo>();
    info->setLocalStream(&stream, false);
    return loadGraphicFile(info.get(), params, UnicodeString());
}

// For a stream that goes away after the call: the graphic reads through a memory stream that draws
// on the source, and that source is detached before returning.
KwPtr<RyGraphicImage> RyGraphicLoader::loadFromTempStream(std::istream& stream, const RYNParameters* params)
{
    auto info = makeKw<RyGraphicFileInfo>();
    // The info owns this object, so the plain pointer stays valid after loading, and an exception
    // frees it together with the info.
    auto* copy = new KwMemStream(&stream, 8192, false);
    info->setLocalStream(copy, true);
    KwPtr<RyGraphicImage> graphic = loadGraphicFile(info.get(), params, UnicodeString());
    // Everything is copied before the caller drops its stream.
    copy->length();
    // Must follow length(), which has to reach the end of the source and so pulls in the rest;
    // detaching first would cut the data short.
    copy->rdbuf()->setSource(nullptr, false);
    return graphic;
}

KwPtr<RyGraphicImage> RyGraphicLoader::loadLocalFile(std::unique_ptr<std::istream> stream, const RYNParameters* params)
{
    auto info = makeKw<RyGraphicFileInfo>();
    // Unlike loadFromStream, the info takes over the stream and frees it.
    info->setLocalStream(stream.release(), true);
    return loadGraphicFile(info.get(), params, UnicodeString());
}

// Ignores its arguments and always throws, so callers get no graphic from here.
KwPtr<RyGraphicImage> RyGraphicLoader::makePDFImage(KwRCObject*, int32_t, float, float, const RYNParameters*)
{
    throw makeGraphicError(RYGRAPHIC_UNKNOWN_FORMAT, UnicodeString(), UnicodeString(), UnicodeString());
}

namespace {

// The key of memory copies and PDF documents: the URI's local path.
UnicodeString localKey(const UnicodeString& uri, bool withoutFragment)
{
    KwUri u(uri, KwUri::URISTR_URI);
    // Asked for by the PDF methods, so that a.pdf#page=1 and a.pdf#page=2 lead to one document.
    if (withoutFragment)
        u.removeFragment();
    return u.getLocalPath();
}

} // namespace

KwRCObject* RyGraphicLoader::getMemStreamFromMap(const UnicodeString& uri)
{
    const UnicodeString key = localKey(uri, false);
    KwMutex hold(lock_);
    auto found = memStreamMap_.find(key);
    return found == memStreamMap_.end() ? nullptr : found->second.get();
}

void RyGraphicLoader::setMemStreamFromMap(const UnicodeString& uri, KwRCObject* copy)
{
    // Takes a reference at once, so a new object passed in is freed even if it is not stored. It
    // is declared before the lock and therefore released after it.
    KwPtr<KwRCObject> held(copy);
    const UnicodeString key = localKey(uri, false);
    KwMutex hold(lock_);
    // emplace leaves an existing entry alone, so the first copy of a URI wins.
    memStreamMap_.emplace(key, held);
}

// A hit also moves the key to the back of the queue, which keeps the documents unused for longest
// at the front, where setKwPdfLib removes them.
KwRCObject* RyGraphicLoader::getKwPdfLib(const UnicodeString& uri)
{
    const UnicodeString key = localKey(uri, true);
    KwMutex hold(lock_);
    auto found = pdfLibMap_.find(key);
    if (found == pdfLibMap_.end())
        return nullptr;
    // Nothing has to move when the key is already the last one.
    if (pdfLibQueue_.empty() || pdfLibQueue_.back() != key) {
        auto at = std::find(pdfLibQueue_.begin(), pdfLibQueue_.end(), key);
        if (at != pdfLibQueue_.end())
            pdfLibQueue_.erase(at);
        pdfLibQueue_.push_back(key);
    }
    return found->second.get();
}

void RyGraphicLoader::setKwPdfLib(const UnicodeString& uri, KwRCObject* pdfLib)
{
    KwPtr<KwRCObject> held(pdfLib);
    // Receives the evicted document, so that it is destroyed after the lock has been released.
    KwPtr<KwRCObject> dropped;
    const UnicodeString key = localKey(uri, true);
    KwMutex hold(lock_);
    pdfLibMap_.emplace(key, held);
    pdfLibQueue_.push_back(key);
    // At most five documents stay. Storing a sixth takes the key at the front of the queue and
    // drops its document.
    if (pdfLibMap_.size() > 5 && !pdfLibQueue_.empty()) {
        const UnicodeString oldest = pdfLibQueue_.front();
        pdfLibQueue_.pop_front();
        auto found = pdfLibMap_.find(oldest);
        if (found != pdfLibMap_.end()) {
            dropped = std::move(found->second);
            pdfLibMap_.erase(found);
        }
    }
}

// abandonImage leaves the printer marks alone; clear drops them only when called with all.
void RyGraphicLoader::setPrinterMarks(const UnicodeString& name, RyGraphicImage* image)
{
    printerMarksName_ = name;
    printerMarksImage_ = KwPtr<RyGraphicImage>(image);
}

} // namespace RynGraphic
