/*
 * Keeps an opened source together with the caller's choices for the output. Both constructors end
 * in openSource, which keeps the source only when its check lets it be used; the getters answer
 * from that source, and requireSource throws when there is none. The setters store the choices in
 * members. Encryption has two record forms: the flag form is converted to the option form, and
 * setDestEncryptOption compares, completes and checks it, using the version set by then. Both
 * linearize forms insist on a target and a source.
 */
#include "LinearizerImpl.h"

#include "InfoText.h"
#include "LinearizerError.h"
#include "SourceFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <istream>
#include <string_view>

namespace RynLinearizer {

namespace {

constexpr size_t kMaxPassword = 32;

constexpr std::array<std::string_view, 8> kVersions = {
    "%PDF-1.0", "%PDF-1.1", "%PDF-1.2", "%PDF-1.3", "%PDF-1.4", "%PDF-1.5", "%PDF-1.6", "%PDF-1.7"};

// A name's index is cast to PDFPageLayout, so this order must stay that of the enum's values.
constexpr std::array<std::string_view, 6> kLayoutNames = {
    "SinglePage", "OneColumn", "TwoColumnLeft", "TwoColumnRight", "TwoPageLeft", "TwoPageRight"};

constexpr std::array<std::string_view, 6> kModeNames = {
    "UseNone", "UseOutlines", "UseThumbs", "FullScreen", "UseOC", "UseAttachments"};

template <size_t N>
int indexOfName(const std::array<std::string_view, N>& names, std::string_view name)
{
    // A name may carry its slash: "/OneColumn" and "OneColumn" both give 1. The match is exact,
    // case included.
    if (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The P bits of the permission flags, in the order of EncryptionTD's flags.
constexpr std::array<int32_t, 8> kPermissionBits = {4, 8, 16, 32, 256, 512, 1024, 2048};

// Same order as kPermissionBits, on which setEncryptionTD relies when it pairs flags and bits by
// index.
std::array<uint8_t, 8> flagsOf(const EncryptionTD& record)
{
    return {record.noPrint, record.noModify, record.noCopy, record.noAnnotate,
            record.noFillIn, record.noExtract, record.noAssemble, record.noPrintHighQuality};
}

void setFlags(EncryptionTD& record, int32_t permissions)
{
    uint8_t* flags[8] = {&record.noPrint, &record.noModify, &record.noCopy, &record.noAnnotate,
                         &record.noFillIn, &record.noExtract, &record.noAssemble,
                         &record.noPrintHighQuality};
    // A set bit allows what its flag forbids, so the flag is the bit's opposite: permissions 20 (4
    // + 16) clear noPrint and noCopy and set the other six.
    for (size_t i = 0; i < kPermissionBits.size(); ++i)
        *flags[i] = (permissions & kPermissionBits[i]) == 0 ? 1 : 0;
}

// Copies at most 32 bytes of text into a 33-byte area ended by a 0 byte.
int32_t copyPassword(char (&area)[33], std::string_view text)
{
    const size_t n = std::min(text.size(), kMaxPassword);
    std::memset(area, 0, sizeof area);
    std::memcpy(area, text.data(), n);
    return static_cast<int32_t>(n);
}

bool samePassword(const char (&a)[33], int32_t aLength, const char (&b)[33], int32_t bLength)
{
    if (aLength != bLength)
        return false;
    // The clamp keeps memcmp inside the 33-byte areas whatever length the caller's record holds;
    // equal lengths of 0 or less compare no bytes and count as the same password.
    const size_t n = std::clamp<int32_t>(aLength, 0, 33);
    return std::memcmp(a, b, n) == 0;
}

} // namespace

bool pageLayoutOfName(const std::string& name, PDFPageLayout& layout)
{
    const int i = indexOfName(kLayoutNames, name);
    if (i < 0)
        return false;
    layout = static_cast<PDFPageLayout>(i);
    return true;
}

bool pageModeOfName(const std::string& name, PDFPageMode& mode)
{
    const int i = indexOfName(kModeNames, name);
    if (i < 0)
        return false;
    mode = static_cast<PDFPageMode>(i);
    return true;
}

CLinearizerImpl::CLinearizerImpl(std::istream& source, const char* password)
{
    if (!source.good())
        fail(LINERR_BAD_DATA);
    // A password over 32 characters is left out here and password_ stays as it was; the path
    // constructor below keeps the first 32 characters instead.
    if (password != nullptr && std::strlen(password) <= kMaxPassword)
        password_ = password;
    openSource(std::make_unique<CSourFile>(source));
}

// The output's information starts as the source's, every text and both
// dates as they are (the loaded values are the source's already).
CLinearizerImpl::CLinearizerImpl(const char* path, const char* password)
{
    if (path == nullptr)
        fail(LINERR_BAD_DATA);
    sourcePath_ = path;
    if (password != nullptr)
        password_.assign(password, std::min(std::strlen(password), kMaxPassword));
    openSource(std::make_unique<CSourFile>(path));
}

void CLinearizerImpl::openSource(std::unique_ptr<CSourFile> source)
{
    // check() can answer that the password failed, so the password has to be in place before it
    // runs.
    source->password = password_;
    checkResult_ = source->check();
    switch (checkResult_) {
    case kCheckOutlinesBroken:
    case kCheckNotLinearized:
        state_ = PDFSTATE_OPENED;
        break;
    case kCheckLinearized:
        state_ = PDFSTATE_LINEARIZED;
        break;
    case kCheckBadVersion:
        state_ = PDFSTATE_BAD_VERSION;
        break;
    case kCheckPassword:
        state_ = PDFSTATE_PASSWORD;
        break;
    default: // 1000, 1005, and an encryption dictionary the handler cannot use
        state_ = PDFSTATE_UNREADABLE;
        break;
    }
    if (state_ == PDFSTATE_OPENED || state_ == PDFSTATE_LINEARIZED) {
        // Read before the move, after which source is null. In the other states source_ stays
        // empty and the file object is destroyed on return, while state_ and checkResult_ still
        // tell the reason.
        sourcePageCount_ = source->pageCount;
        source_ = std::move(source);
    }
}

CLinearizerImpl::~CLinearizerImpl() = default;

const CSourFile& CLinearizerImpl::requireSource() const
{
    if (!source_)
        fail(LINERR_BAD_DATA);
    return *source_;
}

// ---------------------------------------------------------------- Source

bool CLinearizerImpl::getSourceFileInfo(SFileInfo& info) const
{
    if (!source_)
        return false;
    const SourceEncryption encryption = sourceEncryption();
    info.pageCount = source_->pageCount;
    info.permissions = encryption.permissions;
    const PassWordTypeOU verdict = encryptState();
    info.ownerPasswordKnown = verdict == PW_OWNER_EMPTY_USER || verdict == PW_OWNER || verdict == PW_OWNER_AND_USER;
    info.userPasswordKnown = verdict == PW_USER || verdict == PW_EMPTY_USER || verdict == PW_OWNER_AND_USER
        || verdict == PW_OWNER_EMPTY_USER;
    const std::string& version = source_->versionText;
    std::memcpy(info.version, version.data(), std::min(version.size(), sizeof info.version));
    return true;
}

PassWordTypeOU CLinearizerImpl::encryptState() const
{
    return source_ ? source_->fileInfo.securityResult : PW_NOT_CHECKED;
}

bool CLinearizerImpl::getSourceInfoDic(PdfInfoDic& info) const
{
    if (!source_)
        return false;
    const PdfInfoDic& from = source_->infoExport;
    const uint32_t given = source_->infoExportGiven;
    const auto fromTexts = textsOf(from);
    const auto toTexts = textsOf(info);
    // Fields without a bit keep what the caller's record held. The bits follow textsOf: bit 3 is
    // the title, for example, and 8 to 10 are trapped and the dates.
    for (size_t i = 0; i < toTexts.size(); ++i)
        if (given & (1u << i))
            std::copy(std::begin(*fromTexts[i]), std::end(*fromTexts[i]), std::begin(*toTexts[i]));
    if (given & (1u << 8))
        info.trapped = from.trapped;
    if (given & (1u << 9))
        info.creationDate = from.creationDate;
    if (given & (1u << 10))
        info.modDate = from.modDate;
    // Works on the caller's copy, so infoExport stays as loaded and a second call gives the same
    // texts.
    readableSourceTexts(info);
    return true;
}

bool CLinearizerImpl::setDestInfoDic(const PdfInfoDic& info)
{
    if (!source_)
        return false;
    destInfo_ = std::make_unique<PdfInfoDic>(outputInfoFrom(info));
    return true;
}

// ------------------------------------------------------------ Encryption

SourceEncryption CLinearizerImpl::sourceEncryption() const
{
    SourceEncryption facts;
    if (!source_)
        return facts;
    const CFileInfo& file = source_->fileInfo;
    const CEncrypt& encrypt = file.encrypt;
    facts.encrypted = encrypt.objNum != 0;
    facts.encryptMetadata = encrypt.encryptMetadata;
    facts.usesAES = encrypt.usesAES;
    facts.noPasswordCheck = encrypt.noPasswordCheck;
    facts.keyLength = encrypt.keyLength;
    facts.permissions = encrypt.permissions;
    facts.revision = encrypt.revision;
    facts.ownerPassword = encrypt.ownerPasswordText;
    facts.userPassword = encrypt.userPasswordText;
    return facts;
}

bool CLinearizerImpl::getEncryptOption(EncryptOptionTD& option) const
{
    const SourceEncryption source = sourceEncryption();
    option.encryptMetadata = source.encryptMetadata ? 1 : 0;
    option.keyLength = source.keyLength;
    option.permissions = source.permissions;
    option.revision = source.revision;
    option.noPasswordCheck = source.noPasswordCheck ? 1 : 0;
    // AES wins over the plain encrypted case: 2 for AES, 1 for other encryption, 0 for none.
    option.cryptMethod = source.usesAES ? 2 : source.encrypted ? 1 : 0;
    // The fields above are filled even when this returns false; the passwords and their lengths
    // are then left alone.
    if (source.noPasswordCheck)
        return false;
    option.ownerPasswordLength = copyPassword(option.ownerPassword, source.ownerPassword);
    option.userPasswordLength = copyPassword(option.userPassword, source.userPassword);
    return true;
}

bool CLinearizerImpl::getEncryptionTD(EncryptionTD& option) const
{
    EncryptOptionTD source;
    if (!getEncryptOption(source))
        return false;
    option.keyLength = source.keyLength;
    setFlags(option, source.permissions);
    copyPassword(option.ownerPassword, std::string_view(source.ownerPassword, size_t(source.ownerPasswordLength)));
    copyPassword(option.userPassword, std::string_view(source.userPassword, size_t(source.userPasswordLength)));
    option.encryptMetadata = source.encryptMetadata > 0 ? 1 : 0;
    option.cryptMethod = source.cryptMethod;
    option.noPasswordCheck = source.noPasswordCheck;
    return true;
}

bool CLinearizerImpl::setDestEncryptOption(const EncryptOptionTD& option)
{
    EncryptOptionTD source;
    if (!getEncryptOption(source))
        return false;
    if (samePassword(option.ownerPassword, option.ownerPasswordLength, source.ownerPassword,
                     source.ownerPasswordLength)
        && samePassword(option.userPassword, option.userPasswordLength, source.userPassword,
                        source.userPasswordLength)
        && option.keyLength == source.keyLength && option.permissions == source.permissions
        && option.revision == source.revision && option.cryptMethod == source.cryptMethod)
        return true; // the output keeps the source's encryption

    // The record stays stored from here on, also when it is refused.
    encryptOptions_ = std::make_unique<EncryptOptionTD>(option);
    EncryptOptionTD& stored = *encryptOptions_;
    // A 0 byte is forced at the end because fixLength may run strlen over the area.
    stored.ownerPassword[32] = 0;
    stored.userPassword[32] = 0;
    if (stored.noPasswordCheck != 0)
        return false;
    auto fixLength = [](const char (&area)[33], int32_t& length) {
        // A length over 32 is cut to 32, and one of 0 or less is counted from the text: "abc" with
        // length 0 gets 3. An area that starts with a 0 byte keeps its capped length.
        length = std::min<int32_t>(length, int32_t(kMaxPassword));
        if (area[0] != 0 && length <= 0)
            length = static_cast<int32_t>(std::strlen(area));
    };
    fixLength(stored.ownerPassword, stored.ownerPasswordLength);
    fixLength(stored.userPassword, stored.userPasswordLength);
    // Equal owner and user passwords are refused unless a length is 0, so a record without
    // passwords passes.
    if (std::memcmp(stored.ownerPassword, stored.userPassword, 33) == 0 && stored.ownerPasswordLength != 0
        && stored.userPasswordLength != 0)
        return false;
    // Tested before the version sets its own length, so 512 is refused even where 256 would be put
    // in its place.
    if (stored.keyLength < 40 || stored.keyLength > 256)
        return false;
    // These two versions fix length, revision and method whatever the caller asked. The version is
    // read now: a later setPdfVersion does not change the stored record, so it has to be called
    // first.
    if (pdfVersion_ == "%PDF-1.6") {
        stored.keyLength = 128;
        stored.revision = 3;
        stored.cryptMethod = 2;
    } else if (pdfVersion_ == "%PDF-1.7") {
        stored.keyLength = 256;
        stored.revision = 5;
        stored.cryptMethod = 2;
    }
    return true;
}

bool CLinearizerImpl::setEncryptionTD(const EncryptionTD& option)
{
    EncryptOptionTD converted;
    if (option.noPasswordCheck == 0) {
        converted.keyLength = option.keyLength;
        converted.reusePasswords = 0;
        // This start value has the eight permission bits clear, so adding a bit sets it. With no
        // flag set the sum is 0xFFFFFFFC, which is -4; with noPrint alone, bit 4 is missing and
        // the result is -8.
        int32_t permissions = static_cast<int32_t>(0xFFFFF0C0u);
        const std::array<uint8_t, 8> flags = flagsOf(option);
        for (size_t i = 0; i < flags.size(); ++i)
            if (flags[i] == 0)
                permissions += kPermissionBits[i];
        converted.permissions = permissions;
        std::memcpy(converted.ownerPassword, option.ownerPassword, 33);
        std::memcpy(converted.userPassword, option.userPassword, 33);
        // Key length picks the revision: 256 gives 5, 128 gives 3, and any other length, such as
        // 40, gives 2.
        converted.revision = option.keyLength == 256 ? 5 : option.keyLength == 128 ? 3 : 2;
    }
    converted.encryptMetadata = option.encryptMetadata != 0 ? 1 : 0;
    converted.cryptMethod = option.cryptMethod;
    converted.noPasswordCheck = option.noPasswordCheck;
    if (converted.revision == 5) {
        converted.cryptMethod = 2;
        converted.keyLength = 256;
    }
    return setDestEncryptOption(converted);
}

// --------------------------------------------------------------- Catalog

bool CLinearizerImpl::getFirstPage(unsigned& page) const
{
    page = requireSource().openActionPage;
    return true;
}

bool CLinearizerImpl::setFirstPage(unsigned page)
{
    firstPage_ = page;
    return true;
}

bool CLinearizerImpl::getViewPrefer(ViewPreference& preference) const
{
    if (!source_)
        return false;
    preference = source_->viewPreference;
    return true;
}

bool CLinearizerImpl::setViewPrefer(const ViewPreference& p)
{
    const bool empty = !p.hideToolbar && !p.hideMenubar && !p.hideWindowUI && !p.fitWindow && !p.centerWindow
        && !p.displayDocTitle && !p.rightToLeft && p.viewArea == 0 && p.viewClip == 0 && p.printArea == 0
        && p.printClip == 0 && p.printScaling == 0 && p.duplex == 0 && p.pickTrayByPDFSize == 0
        && p.numCopies >= 2 && p.numCopies <= 5 && p.printPageRangeCount < 1 && p.nonFullScreenPageMode == 0;
    // Nothing is stored for an empty preference, and one stored earlier stays.
    if (empty)
        return true;
    viewPreference_ = std::make_unique<ViewPreference>(p);
    viewPreferenceRanges_.clear();
    if (p.printPageRangeCount >= 1 && p.printPageRanges != nullptr) {
        // The ranges are pairs, so a count of 2 copies 4 numbers. The stored record then points at
        // this copy, and the caller's array may go away after the call.
        viewPreferenceRanges_.assign(p.printPageRanges, p.printPageRanges + 2 * size_t(p.printPageRangeCount));
        viewPreference_->printPageRanges = viewPreferenceRanges_.data();
    } else {
        viewPreference_->printPageRanges = nullptr;
        viewPreference_->printPageRangeCount = 0;
    }
    return true;
}

DisplayPos& CLinearizerImpl::displayPosOfSource()
{
    // Called for its throw alone: it returns a const source, while this reference lets the caller
    // change the source's position and holds as long as source_ does.
    requireSource();
    return source_->openActionPos;
}

bool CLinearizerImpl::setDisplayPos(DisplayPos* pos)
{
    if (pos == nullptr)
        return false;
    // The pointer is kept, not a copy, so the caller's object must live as long as this one uses
    // it.
    displayPos_ = pos;
    return true;
}

bool CLinearizerImpl::getPageLayout(PDFPageLayout& layout) const
{
    if (!source_)
        return false;
    // The answer for a source that names no layout; a name that is not in kLayoutNames throws.
    layout = PL_SINGLE_PAGE;
    if (!source_->pageLayoutName.empty() && !pageLayoutOfName(source_->pageLayoutName, layout))
        fail(LINERR_BAD_DATA);
    return true;
}

void CLinearizerImpl::setPageLayout(PDFPageLayout layout)
{
    pageLayout_ = layout;
    pageLayoutSet_ = true;
}

bool CLinearizerImpl::getPageMode(PDFPageMode& mode) const
{
    if (!source_)
        return false;
    mode = PM_USE_NONE;
    if (!source_->pageModeName.empty() && !pageModeOfName(source_->pageModeName, mode))
        fail(LINERR_BAD_DATA);
    return true;
}

void CLinearizerImpl::setPageMode(PDFPageMode mode)
{
    pageMode_ = mode;
    pageModeSet_ = true;
}

bool CLinearizerImpl::getUriEntry(URIEntry& entry) const
{
    if (!source_)
        return false;
    // The pointer leads into the source's own string: it holds while that string is alive and
    // unchanged, and the text may contain 0 bytes, so length counts.
    entry.base = source_->uriBase.data();
    entry.length = static_cast<int32_t>(source_->uriBase.size());
    entry.hexForm = source_->uriHexForm;
    return true;
}

bool CLinearizerImpl::setUriEntry(const URIEntry& entry)
{
    if (entry.length <= 0 || entry.base == nullptr)
        return false;
    // Digits are checked for the hex form alone. A refused entry leaves the one set before in
    // place.
    if (entry.hexForm == 1 && !std::all_of(entry.base, entry.base + entry.length, isHexDigit))
        return false;
    uriBase_.assign(entry.base, entry.base + entry.length);
    uriHexForm_ = entry.hexForm;
    uriSet_ = true;
    return true;
}

// ---------------------------------------------------------------- Format

void CLinearizerImpl::setPdfVersion(const char* version)
{
    const std::string_view text = version != nullptr ? std::string_view(version) : std::string_view();
    // The whole header form must match: "%PDF-1.4" is taken, "1.4" is not. Null or an unknown text
    // clears the version, and setDestEncryptOption then forces no encryption values.
    if (std::find(kVersions.begin(), kVersions.end(), text) != kVersions.end())
        pdfVersion_ = text;
    else
        pdfVersion_.clear();
}

bool CLinearizerImpl::getObjectCompress() const
{
    return source_ && source_->hasXrefStreams;
}

// ------------------------------------------------------------------- Run

// The run (grouping, numbering and writing) comes with the later steps of
// the linearizer; without a source there is nothing to group.
PDFLinearizeState CLinearizerImpl::linearize(const char* path)
{
    // Both a null target and a missing source throw LINERR_BAD_DATA; they are not reported as a
    // state.
    if (path == nullptr)
        fail(LINERR_BAD_DATA);
    requireSource();
    destPath_ = path;
    return LIN_BAD_SOURCE;
}

PDFLinearizeState CLinearizerImpl::linearize(std::ostream* out)
{
    if (out == nullptr)
        fail(LINERR_BAD_DATA);
    requireSource();
    return LIN_BAD_SOURCE;
}

} // namespace RynLinearizer
