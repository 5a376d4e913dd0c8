// The page import object: opening, security, page selection, the page
// geometry, the page content and the settings.

#include <RynPageImport/PageImport.h>

#include "DestFile.h"
#include "ObjectBase.h"
#include "PageLoad.h"
#include "SourceFile.h"
#include "StreamType.h"
#include "rynpageimport_findingvalue/MatchList.h"
#include "rynpageimport_findingvalue/PageImportErrors.h"
#include "rynpageimport_findingvalue/ValueCollector.h"
#include "rynpageimport_findingvalue/ValueFunctions.h"

#include <Codec/Pcrypt.h>


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace RynPageImportNS {

namespace {

// Without a NUL, find gives npos and substr returns the whole text.
std::string upToNul(const std::string& text)
{
    return text.substr(0, text.find('\0'));
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The codec's answer for a filter it does not decode.
constexpr int kUnsupportedFilter = 5;

} // namespace

// A null name becomes an empty one. A file that does not open is not reported here: the stream is
// then not good, and init answers 1000.
CRynPageImport::CRynPageImport(const char* fileName, const std::string& password)
    : sourceName(fileName ? fileName : ""), sourcePassword(password)
{
    ownStream = std::make_unique<std::ifstream>(sourceName, std::ios::binary);
    // Points into ownStream, which must therefore stay in place as long as sourceStream is used.
    sourceStream = ownStream.get();
}

// The stream is borrowed, not owned, so the caller must keep it alive at least until init has read
// from it.
CRynPageImport::CRynPageImport(std::istream& in, const std::string& password)
    : sourceStream(&in), sourcePassword(password)
{
}

CRynPageImport::~CRynPageImport() = default;

// Must succeed before the queries have anything to report. It returns 0, the code openSource gave,
// 8001 for a catalog that does not copy, 1000 for a stream or file error, or 6000 for another
// standard exception.
int CRynPageImport::init()
{
    try {
        if (!sourceStream || !sourceStream->good())
            return 1000;
        sourceFile = std::make_unique<CSourFile>(*sourceStream);
        if (sourceFile->fail())
            return 1000;
        // Set before openSource, which may already need it to decrypt what it reads.
        sourceFile->password = sourcePassword;
        const int opened = sourceFile->openSource();
        if (opened != 0)
            return opened;
        if (!catalogCopies())
            return 8001;
        afterOpening();
        return 0;
    } catch (const CFileError&) {
        return 1000;
    } catch (const std::exception&) {
        return 6000;
    }
}

bool CRynPageImport::catalogCopies() const
{
    // The catalog must copy, or no page of the source could.
    const ObjKey root = sourceFile->fileInfo.rootRef;
    CObj catalog(root.objNum, root.genNum, 0);
    // A scratch output: the copy is made only to learn whether it succeeds, and its text is thrown
    // away.
    CDestFile out;
    const bool copied = catalog.copyObject(out, *sourceFile);
    sourceFile->clear();
    return copied;
}

// Refreshes what is derived from an opened source, both after init and after a reopening with a
// new password. The password check comes before the intents because it leaves the file key that
// their strings are decrypted with.
void CRynPageImport::afterOpening()
{
    sourceVersion = sourceFile->pdfVersion;
    const CFileID& id = sourceFile->fileInfo.fileId;
    // Both identifiers are joined, each cut at its first NUL byte. getFileKey later writes this
    // text in hexadecimal.
    fileIdText = upToNul(id.first) + upToNul(id.second);
    SetSourcePassword();
    loadOutputIntents();
}

bool CRynPageImport::isMarked() const
{
    return sourceFile && sourceFile->catalog.markInfo.marked;
}

// The return value is 0 in each case; the outcome is in type. For an encrypted source the password
// check is run again, so the answer follows the password set last.
int CRynPageImport::getSecurity(PASSWORD_TYPE& type, int& permissions) const
{
    type = PASSWORD_NONE;
    permissions = -4;
    if (!sourceFile || sourceFile->fileInfo.encrypt.handlerKind == 0)
        return 0;
    // A dictionary written in the trailer is checked like one of its own.
    permissions = sourceFile->fileInfo.encrypt.permissions;
    switch (SetSourcePassword()) {
    case PWD_OTHER_HANDLER:
    case PWD_WRONG:
    case PWD_NONE_NOT_OWNER: type = PASSWORD_REFUSED; break;
    case PWD_OWNER:
    case PWD_USER: type = PASSWORD_OPENED; break;
    // A source that turns out to need no password keeps PASSWORD_NONE, though its permissions are
    // still those of the encryption dictionary.
    default: break;
    }
    return 0;
}

// Checks the stored password against the opened source. Although const, it can change
// sourceFile->security, because checkPassword writes the file key there.
PassWordTypeOU CRynPageImport::SetSourcePassword() const
{
    if (!sourceFile)
        return PWD_NOT_ENCRYPTED;
    const CEncrypt& encrypt = sourceFile->fileInfo.encrypt;
    // No handler was recognised. A positive passwordState still marks the source as encrypted in a
    // way that is not handled here.
    if (encrypt.handlerKind == 0)
        return sourceFile->security.passwordState > 0 ? PWD_OTHER_HANDLER : PWD_NOT_ENCRYPTED;
    if (encrypt.handlerKind == 3 || !encrypt.read)
        return PWD_OTHER_HANDLER;
    if (!encrypt.opensWithoutPassword && !encrypt.needsPassword)
        return PWD_NOT_ENCRYPTED;
    // A successful check leaves the file key computed from the password.
    const int32_t result
        = checkPassword(encrypt, sourceFile->fileInfo.fileId.first, sourcePassword, sourceFile->security);
    // The cast relies on checkPassword returning the numeric values of PassWordTypeOU; the two
    // must be kept in step.
    return static_cast<PassWordTypeOU>(result);
}

// Unlike init, this reports a failed reopening by throwing the int code. The returned state is
// that of the check made before the source is read again.
PassWordTypeOU CRynPageImport::SetSourcePassword(const std::string& password)
{
    sourcePassword = password;
    const PassWordTypeOU result = SetSourcePassword();
    // Without an opened source the password is only stored, and a later init will use it.
    if (!sourceFile)
        return result;
    // The source is read again with the password: strings of the catalog,
    // the information dictionary and the intents are decrypted with it.
    sourceFile->password = password;
    const int reopened = sourceFile->openSource();
    if (reopened != 0)
        throw reopened;
    if (!catalogCopies())
        throw 8001;
    afterOpening();
    return result;
}

int CRynPageImport::setEncryptKey(const unsigned char* key, int keyBytes, int revision)
{
    // The key must have 5 to 32 bytes, that is 40 to 256 bits. A refused key leaves the earlier
    // settings as they were.
    if (!key || keyBytes < 5 || keyBytes > 32)
        return 8003;
    outputKey.assign(reinterpret_cast<const char*>(key), static_cast<size_t>(keyBytes));
    outputRevision = revision;
    // Revision and length must agree for kinds 2 and 3: revision 4 with 16 bytes gives 2 and
    // revision 6 with 32 bytes gives 3. Other pairs, such as revision 3 with 16 bytes, give 1.
    if (revision == 4 && keyBytes == 16)
        outputCipherKind = 2;
    else if (revision >= 5 && keyBytes == 32)
        outputCipherKind = 3;
    else
        outputCipherKind = 1;
    return 0;
}

// Builds a key that tells source files apart, from identifiers, content digest, length, page count
// and a hash of the document information. Without a source the key is all zero.
CFileKey CRynPageImport::getFileKey() const
{
    CFileKey key{};
    if (!sourceFile)
        return key;
    // The identifiers in hexadecimal (a line feed before every 80th byte),
    // then the MD5 of the file's bytes: two files without /ID of one
    // length, page count and information are still told apart.
    std::string text;
    static const char* digits = "0123456789abcdef";
    for (size_t i = 0; i < fileIdText.size(); ++i) {
        if (i > 0 && i % 80 == 0)
            text += '\n';
        const auto c = static_cast<uint8_t>(fileIdText[i]);
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    std::string digest;
    pcrypt::md5String(sourceFile->text(), digest, 16);
    text += '\n';
    for (const char c : digest.substr(0, 16)) {
        text += digits[static_cast<uint8_t>(c) >> 4];
        text += digits[static_cast<uint8_t>(c) & 15];
    }
    // Keeps the last 255 characters, so a long identifier loses its beginning and never the digest
    // at the end. An identifier of 160 bytes gives 321 characters with its line feed, the digest
    // adds 33, and the first 99 of the 354 are cut.
    text = text.substr(text.size() > 255 ? text.size() - 255 : 0);
    std::snprintf(key.keyText, sizeof key.keyText, "%s", text.c_str());
    key.fileLength = static_cast<int32_t>(sourceFile->size());
    key.pageCount = getPageCount();
    const CInfo& info = sourceFile->fileInfo.info;
    uint32_t h = 0;
    // The hash runs on through the six strings without a separator, so changing their order
    // changes the result.
    for (const std::string* part : {&info.title, &info.author, &info.creator, &info.creationDate, &info.modDate,
                                    &info.producer})
        for (const char c : *part) {
            // Going through signed char gives the same hash whether plain char is signed or not:
            // byte 0xE9 counts as -23 on either platform. "Ab" gives 0x41, then 0x410 + 0x62 =
            // 0x472.
            h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
            if (const uint32_t high = h & 0xF0000000u) {
                // The top four bits are folded into bits 4 to 7 and then cleared, so h stays below
                // 2^28 and the next shift by four loses nothing.
                h ^= high >> 24;
                h &= ~high;
            }
        }
    key.infoHash = h;
    return key;
}

int CRynPageImport::getPageCount() const
{
    return sourceFile ? static_cast<int>(sourceFile->pageList.size()) : 0;
}

bool CRynPageImport::GetSourceFileInfo(SFileInfo& info) const
{
    // Clearing with memset requires SFileInfo to stay a plain structure without members such as
    // std::string.
    std::memset(&info, 0, sizeof info);
    info.pageCount = getPageCount();
    // Stays -1 unless an encryption dictionary was read.
    info.permissions = -1;
    if (sourceFile && sourceFile->fileInfo.encrypt.read) {
        const CEncrypt& encrypt = sourceFile->fileInfo.encrypt;
        info.permissions = encrypt.permissions;
        info.opensWithoutPassword = encrypt.opensWithoutPassword;
        info.needsPassword = encrypt.needsPassword;
    }
    // The header's version, without its "%".
    const std::string version = sourceVersion.empty() ? std::string() : sourceVersion.substr(1);
    // An empty version is handled above because substr(1) would throw on it. Text longer than the
    // field is cut, with its closing NUL kept.
    std::snprintf(info.versionText, sizeof info.versionText, "%s", version.c_str());
    return true;
}

CSourFile* CRynPageImport::getSourceFile() const
{
    return sourceFile.get();
}

void CRynPageImport::setObjStreamFlag(bool on)
{
    objStreamFlag = on;
}

// The setting lives in the source reader, so it has no effect before init has created one. The
// same holds for the form setting and the page matrix below.
void CRynPageImport::setAnnotsEnable(RynPageImportNS_AnnotsEnableE enable)
{
    if (sourceFile)
        sourceFile->annotsEnable = enable;
}

void CRynPageImport::setAcroFormsEnable(RynPageImportNS_AcroFormsEnableE enable)
{
    if (sourceFile)
        sourceFile->acroFormsEnable = enable;
}

// Selects a page and loads it, which fills the reader's collections that getPageContents and the
// later import steps work from. Pages count from 1, and choosing the current page again does
// nothing.
int CRynPageImport::setPageNo(int page)
{
    if (page == pageNo)
        return 0;
    // The object numbering and length records belong to the page selected before and must not leak
    // into the new one.
    objectMap.clear();
    lengthObjects.clear();
    lengthFilterDone = false;
    pageNo = page;
    if (sourceFile)
        sourceFile->currentPage = page;
    // The page count is 0 without a source, so every number is refused then, and the code after
    // this block can use sourceFile without testing it.
    if (page < 1 || page > getPageCount()) {
        // Nothing is selected, so that asking again fails again.
        pageNo = 0;
        if (sourceFile)
            sourceFile->currentPage = 0;
        return 8000;
    }
    try {
        // The page load fills the reader's page collections.
        const ObjKey& key = sourceFile->pageList[static_cast<size_t>(page - 1)];
        CPage pageObject(key.objNum, key.genNum, key.flags);
        pageObject.kindFlags |= OBJ_INDIRECT;
        pageObject.loadObject(*sourceFile);
        sourceFile->clear();
    } catch (int code) {
        // Loading may throw an int that already is an error code; it is handed on unchanged.
        return code;
    } catch (const std::exception&) {
        return 6000;
    }
    return 0;
}

namespace {

constexpr float kTiny = 0.00001f;

// The rectangle the size queries measure for a box value: a named box
// itself; for BOX_CROP_CLIPPED (and any other value) the crop box, or the
// media box when the crop box has no area, clipped to the media box for
// BOX_CROP_CLIPPED.
PageBox measuredBox(const PageRecord& r, int box)
{
    switch (box) {
    case BOX_MEDIA: return r.mediaBox;
    case BOX_CROP: return r.cropBox;
    case BOX_BLEED: return r.bleedBox;
    case BOX_TRIM: return r.trimBox;
    case BOX_ART: return r.artBox;
    default: break;
    }
    PageBox b = r.cropBox;
    // A box that is too thin in either direction, or whose corners are reversed, counts as having
    // no area.
    if (b[2] - b[0] <= kTiny || b[3] - b[1] <= kTiny)
        b = r.mediaBox;
    if (box == BOX_CROP_CLIPPED) {
        // A crop box of -10 0 700 800 in a media box of 0 0 612 792 comes out as 0 0 612 792.
        b[0] = std::max(b[0], r.mediaBox[0]);
        b[1] = std::max(b[1], r.mediaBox[1]);
        b[2] = std::min(b[2], r.mediaBox[2]);
        b[3] = std::min(b[3], r.mediaBox[3]);
    }
    return b;
}

bool isTinySize(float width, float height)
{
    // Both sides must be tiny. A box of width 0 and height 500 still passes as a size.
    return std::fabs(width) < kTiny && std::fabs(height) < kTiny;
}

void setBox(const PageBox& b, float& x1, float& y1, float& x2, float& y2)
{
    x1 = b[0];
    y1 = b[1];
    x2 = b[2];
    y2 = b[3];
}

} // namespace

bool CRynPageImport::hasPages() const
{
    return sourceFile && !sourceFile->pageList.empty();
}

// Null when there is no source, the number is out of range or the page has no record. The pointer
// leads into the reader's map, so it must not be kept across a reopening of the source.
const PageRecord* CRynPageImport::pageRecord(int page) const
{
    if (!sourceFile || page < 1 || page > getPageCount())
        return nullptr;
    const ObjKey& key = sourceFile->pageList[static_cast<size_t>(page - 1)];
    const auto it = sourceFile->pageRecords.find({key.objNum, key.genNum});
    return it == sourceFile->pageRecords.end() ? nullptr : &it->second;
}

int CRynPageImport::getPageRotate(int& rotate) const
{
    // Without pages rotate is left as the caller set it, whereas the overload with a page number
    // sets it to 0 first.
    if (!hasPages())
        return 0;
    return getPageRotate(pageNo, rotate);
}

int CRynPageImport::getPageRotate(int page, int& rotate) const
{
    rotate = 0;
    if (!hasPages())
        return 0;
    const PageRecord* r = pageRecord(page);
    if (!r)
        return 8000;
    rotate = r->rotate;
    return 0;
}

int CRynPageImport::getPageBox(EBox box, float& x1, float& y1, float& x2, float& y2) const
{
    // No pages or an unknown box is answered with 0 and untouched coordinates, so callers should
    // initialise them.
    if (!hasPages() || box < BOX_MEDIA || box > BOX_CROP_CLIPPED)
        return 0;
    const PageRecord* r = pageRecord(pageNo);
    if (!r) {
        x1 = y1 = x2 = y2 = 0;
        return 8000;
    }
    setBox(measuredBox(*r, box), x1, y1, x2, y2);
    return 0;
}

int CRynPageImport::getPageBox(int page, EBox box, float& x1, float& y1, float& x2, float& y2) const
{
    if (!hasPages())
        return 0;
    x1 = y1 = x2 = y2 = 0;
    const PageRecord* r = pageRecord(page);
    if (!r)
        return 8000;
    // This overload accepts boxes up to BOX_ART and reports others with 1006, after the
    // coordinates have been zeroed.
    if (box < BOX_MEDIA || box > BOX_ART)
        return 1006;
    setBox(measuredBox(*r, box), x1, y1, x2, y2);
    return 0;
}

int CRynPageImport::getPageSize(float& width, float& height) const
{
    if (!hasPages())
        return 0;
    return getPageSize(pageNo, width, height, boxOption);
}

int CRynPageImport::getPageSize(int page, float& width, float& height, EBox box) const
{
    width = height = 0;
    if (!hasPages())
        return 0;
    if (page < 1 || page > getPageCount())
        return 8000;
    const PageRecord* r = pageRecord(page);
    // A page in range but without a record is no error: the size stays 0 by 0 and the result is 0.
    if (!r)
        return 0;
    const PageBox b = measuredBox(*r, box);
    width = b[2] - b[0];
    height = b[3] - b[1];
    // An odd number of quarter turns swaps the sides: 612 by 792 turned by 90 or 270 degrees is
    // reported as 792 by 612, while 180 changes nothing.
    if ((r->rotate / 90) % 2 != 0)
        std::swap(width, height);
    return isTinySize(width, height) ? 8000 : 0;
}

// Gives the origin and size of the selected page's box as written in the file. The page's rotation
// is not applied here, unlike in getPageSize.
int CRynPageImport::getPageSizeEx(float& x, float& y, float& width, float& height) const
{
    if (!hasPages())
        return 0;
    x = y = width = height = 0;
    const PageRecord* r = pageRecord(pageNo);
    if (!r)
        return pageNo < 1 || pageNo > getPageCount() ? 8000 : 0;
    const PageBox b = measuredBox(*r, boxOption);
    x = b[0];
    y = b[1];
    width = b[2] - b[0];
    height = b[3] - b[1];
    return isTinySize(width, height) ? 8000 : 0;
}

int CRynPageImport::setBoxOption(EBox box)
{
    boxOption = box;
    return 0;
}

int CRynPageImport::setPageCm(const PgCmTD& m)
{
    if (sourceFile)
        sourceFile->pageMatrix = {m.a, m.b, m.c, m.d, m.e, m.f};
    return 0;
}


// Joins the decoded content streams of the selected page, so setPageNo must come first. The text
// handed out is the object's own buffer and is overwritten by the next call. On a filter error the
// function returns early and leaves the caller's pointer unset.
int CRynPageImport::getPageContents(const std::string** text)
{
    contentsText.clear();
    if (!sourceFile) {
        if (text)
            *text = &contentsText;
        return 0;
    }
    CSourFile& source = *sourceFile;
    for (const ObjKey& ref : source.contentStreams) {
        CDestFile out;
        out.outputSecurity = OutputSecurity{};
        // References stay as in the source, so that a parameter dictionary
        // given by reference is found there.
        out.keepNumbers = true;
        CObj stream(ref.objNum, ref.genNum, ref.flags);
        stream.copyObject(out, source);
        source.clear();
        const std::string& s = out.outputText();
        // The copied object is taken apart as text. Data starts behind the first "stream", six
        // bytes long; without that keyword i is the end of the text and the data is empty.
        const size_t keyword = s.find("stream");
        size_t i = keyword == std::string::npos ? s.size() : keyword + 6;
        // Searched from the back because the data itself may contain this word. If the match lies
        // before the data, the range is made empty instead of negative.
        const size_t last = s.rfind("endstream");
        size_t j = last == std::string::npos || last < i ? i : last;
        const size_t filter = s.find("/Filter");
        // A match behind the start of the data is only part of the stream's bytes, not a
        // dictionary key.
        if (filter != std::string::npos && filter < i) {
            CSourFile dictionary(s.substr(0, i), &source.mainReader());
            // Seven is the length of "/Filter", so reading starts at the key's value.
            dictionary.seek(static_cast<int64_t>(filter + 7));
            CStreamType parsed(ref.objNum, ref.genNum, ref.flags);
            while (i < j && isLineEnd(s[i]))
                ++i;
            while (j > i && isLineEnd(s[j - 1]))
                --j;
            if (!parsed.readFilters(dictionary, 0))
                return kUnsupportedFilter;
            std::string data = s.substr(i, j - i);
            const int result = parsed.applyFilters(data);
            if (result != 0)
                return result;
            contentsText += data;
        } else {
            contentsText.append(s, i, j - i);
        }
        // Separates the streams, so that the last operator of one cannot run together with the
        // first of the next.
        contentsText.push_back('\r');
    }
    if (text)
        *text = &contentsText;
    return 0;
}

void CRynPageImport::next(ObjectMap::iterator& it)
{
    ++it;
}

void CRynPageImport::next(ObjectMap::const_iterator& it)
{
    ++it;
}



std::vector<Old2NewPair> CRynPageImport::getOld2NewObjectVector() const
{
    // Pairs known from before come first, followed by those added since.
    std::vector<Old2NewPair> pairs(knownPairs.begin(), knownPairs.end());
    pairs.insert(pairs.end(), newPairs.begin(), newPairs.end());
    return pairs;
}

void CRynPageImport::setOld2NewObjectVector(const std::vector<Old2NewPair>& pairs)
{
    // Taken over by the next numbering.
    pendingPairs = pairs;
}

// Finds a key at the top of a dictionary's text and returns the text of its value. Only /P,
// /Resources, /AcroForm and /Annots can give a result; other keys, a missing key or a value of the
// wrong kind give an empty string.
std::string CRynPageImport::getKeyValue(const std::string& dictionary, const std::string& key)
{
    const char* begin = dictionary.data();
    const char* end = begin + dictionary.size();
    const auto [start, stop] = getDictionaryRange(begin, end);
    if (start == stop)
        return std::string();
    // The key may be given with or without its slash.
    const std::string name = key.empty() || key[0] == '/' ? key : "/" + key;
    const char* p = nullptr;
    // The first match wins if a key is repeated; p then stands right behind the key.
    for (const Match& m : listDictionaryKeys(start, stop, false))
        if (m.text() == name) {
            p = m.end;
            break;
        }
    if (!p)
        return std::string();
    const std::string_view rest(p, static_cast<size_t>(end - p));
    // The value is cut at the next slash, or just behind a closing bracket if that comes first.
    // From "/P 12 0 R /S" this returns " 12 0 R " with its blanks. With neither character the rest
    // is returned whole.
    if (name == "/P") {
        const size_t slash = rest.find('/');
        const size_t bracket = rest.find(']');
        if (bracket == std::string_view::npos)
            return std::string(rest.substr(0, slash));
        if (slash != std::string_view::npos && slash < bracket)
            return std::string(rest.substr(0, slash));
        return std::string(rest.substr(0, bracket + 1));
    }
    // The value itself, when it is of the kind the key holds.
    const EValueType wanted = name == "/Resources" || name == "/AcroForm" ? VT_DICTIONARY
        : name == "/Annots"                                            ? VT_ARRAY
                                                                       : VT_NONE;
    if (wanted == VT_NONE || classifyValue(p, stop) != wanted)
        return std::string();
    return getValueText(p, stop, wanted);
}

} // namespace RynPageImportNS
