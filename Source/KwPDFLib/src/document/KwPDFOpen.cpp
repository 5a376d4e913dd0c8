// Opening a document: the header and its version, startxref, the chain of
// cross-reference sections, the encryption dictionary with the password
// steps, and the catalog.

#include "document/KwPDFImpl.h"

#include "document/KwPDFLinearization.h"
#include "document/KwPDFObjectStore.h"
#include "document/KwPDFPasswordBytes.h"
#include "document/KwPDFSecurityHandler.h"
#include "object/KwPDFLexer.h"
#include "object/KwPDFMessageText.h"
#include "object/KwPDFObjectImpl.h"
#include "object/KwPDFParser.h"

#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUri.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <cctype>
#include <istream>

namespace KwPDFNS {

namespace {

// Sets the lexer's noted position back as its pending position on every
// way out, holding the lexer's lock meanwhile.
using OpeningGuard = KwPDFLexerPositionGuard;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The header line's form: "%PDF-", digits, ".", a digit, up to a LF.
bool isValidHeaderLine(const std::string& line)
{
    if (line.size() < 8 || line.compare(0, 5, "%PDF-") != 0 || line.back() != '\n' || !isDigit(line[5]))
        return false;
    size_t i = 5;
    while (i < line.size() && isDigit(line[i]))
        ++i;
    // For "%PDF-1.4" with its LF, i stops at 6 on the dot, line[7] is the digit and 8 < 9 holds.
    // For "%PDF-14" with its LF, i stops at 7 and 9 < 8 fails before anything past the end is
    // read.
    return i + 2 < line.size() && line[i] == '.' && isDigit(line[i + 1]);
}

} // namespace

KwPDFErrorCode KwPDFImpl::openUri(const KwCommonNS::KwUri& uri, const UnicodeString& password)
{
    KwCommonNS::KwMutex guard(documentLock_);
    checkNotBegun();
    // checkNotBegun tests FlagBegun, not FlagBeginCalled. openLocked sets FlagBegun only once the
    // cross-references and the encryption dictionary are read, so an attempt that failed earlier
    // does not block a new one.
    setFlags(flags() | FlagOwnsStream | FlagBeginCalled);
    if (uri.toString().isEmpty())
        reportAt(PDFE_UriEmpty, 0);
    uri_ = std::make_unique<KwCommonNS::KwUri>(uri);
    UnicodeString reason;
    ownedInput_ = uri.getIStream(nullptr, &reason, false);
    // The lines below use ownedInput_ unchecked, so they count on a PDFE_ report not returning.
    // The PDFN_ and PDFW_ reports in this file do return, and the opening goes on after them.
    if (!ownedInput_)
        reportWithTexts(PDFE_CannotCreateInputStream, 0, uri.toString(), reason);
    // -1 stands for an unknown length. Only file URIs are measured, as this needs a seek to the
    // end.
    int64_t length = -1;
    if (uri.isFile()) {
        ownedInput_->seekg(0, std::ios::end);
        length = ownedInput_->fail() ? -1 : static_cast<int64_t>(ownedInput_->tellg());
        // A failed seek leaves the fail bit set, and the seek back to the start would then do
        // nothing.
        ownedInput_->clear();
        ownedInput_->seekg(0);
    }
    attachInput(ownedInput_.get());
    return open(length, password);
}

KwPDFErrorCode KwPDFImpl::openStream(std::istream& stream, bool useDirectly, int64_t length, const UnicodeString& password)
{
    KwCommonNS::KwMutex guard(documentLock_);
    // Before anything is replaced: a begun document keeps its input.
    checkNotBegun();
    setFlags(flags() | FlagBeginCalled);
    std::istream* input = &stream;
    if (!useDirectly) {
        // The copy is made at once, so the caller's stream may go as soon
        // as this returns.
        setFlags(flags() | FlagOwnsStream);
        auto copy = std::make_unique<KwCommonNS::KwMemStream>();
        char block[65536];
        // The last read usually comes up short and fails, yet gcount still holds its bytes. With
        // 70000 bytes the blocks are 65536 and 4464; the next read on the failed stream counts 0
        // and ends the loop.
        while (stream.read(block, sizeof block) || stream.gcount() > 0)
            copy->writeStr(std::string_view(block, static_cast<size_t>(stream.gcount())));
        copy->clear();
        copy->seekg(0);
        ownedInput_ = std::move(copy);
        input = ownedInput_.get();
    }
    // With useDirectly this is the caller's own stream, which then has to live as long as the
    // document reads from it.
    attachInput(input);
    return open(length, password);
}

KwPDFErrorCode KwPDFImpl::open(int64_t length, const UnicodeString& password)
{
    KwPDFLexer& lexer = store_->lexer();
    OpeningGuard guard(lexer, 0);
    return openLocked(length, password);
}

KwPDFErrorCode KwPDFImpl::openLocked(int64_t length, const UnicodeString& password)
{
    KwPDFLexer& lexer = store_->lexer();

    // The header, looked for in the first window only.
    lexer.fill(0);
    const int header = lexer.findInBuffer("%PDF-", 0);
    if (header < 0)
        reportAt(PDFE_NotPDF, 0);
    if (header > 0) {
        if (flags() & FlagStrictCheck)
            reportAt(PDFN_HeaderNotAtTop, header);
        // Moving the origin makes offsets count from "%PDF-" instead of the first byte. With 12
        // bytes in front, the origin grows by 12 and offset 0 is the percent sign. The window was
        // filled under the old origin, so it is filled again.
        lexer.setOrigin(lexer.getOrigin() + header);
        lexer.fill(0);
    }
    lexer.seek(0);
    const std::string line = lexer.readLine(1024);
    if (!isValidHeaderLine(line))
        reportWithTexts(PDFE_InvalidHeader, 0, UnicodeString::fromUTF8(line), UnicodeString());
    size_t end = line.size();
    while (end > 0 && KwPDFLexer::charClass(static_cast<unsigned char>(line[end - 1])) == 0)
        --end;
    headerLine_ = line.substr(0, end);
    // The header check made sure of "%PDF-" and a digit after it, so the text from 5 on starts
    // with the major number.
    parseVersion(headerLine_.c_str() + 5);

    const int64_t firstPageSection = readLinearization(length, header);
    // 0 means that no first-page section was found, and the file is then entered from its end
    // through startxref.
    int64_t start = firstPageSection;
    if (start == 0)
        start = findStartxref();

    // The newest section is read in any case (at 0 after a rebuild, which
    // reads only the trailer); for a linearized file only the first page's.
    sectionOffsets_.clear();
    const int64_t prev = readXrefSection(start);
    if (linearization_) {
        noteLinearizedSection();
        // The rest of the chain is not read now; its offset is kept for later. Other files have
        // their whole chain followed at once.
        linearization_->pendingOffset = prev;
    } else {
        continueXrefChain(prev);
    }

    readEncryption();
    if (encryptTrailer_) {
        // FlagBegun is set before any password is tried, so a document that still waits for one
        // counts as begun but not ready. setPassword can then finish the opening later.
        setFlags(flags() | FlagBegun | FlagEncrypted);
        return decidePasswords(password);
    }
    // Without encryption there is nothing to prove, so the caller gets owner rights.
    setFlags(flags() | FlagBegun | FlagOwner);
    return finishOpening();
}

int64_t KwPDFImpl::findStartxref()
{
    KwPDFLexer& lexer = store_->lexer();
    KwPDFParser& parser = store_->parser();
    const int64_t size = lexer.seekToEnd();
    // Only the end of a large file is loaded, so both markers must lie within that last window. A
    // file that fits the window is loaded whole.
    if (size > KwPDFLexer::kWindowSize)
        lexer.loadTail();
    else
        lexer.fill(0);
    const int window = lexer.getWindowLength();
    const int eof = lexer.findBackward("%%EOF", window);
    if (eof < 0)
        reportWithTexts(PDFW_MissingEOF, 0, u"%%EOF", UnicodeString());
    // Searching backward from the last "%%EOF" finds the startxref of the newest update, since
    // updates are appended. Without an end marker the word is not looked for, and the table is
    // rebuilt.
    const int word = eof < 0 ? -1 : lexer.findBackward("startxref", eof);
    if (word < 0) {
        if (!reconstructXref())
            reportWithTexts(PDFE_MissingStartxref, 0, nameText(KPN_startxref), UnicodeString());
        reportWithTexts(PDFW_MissingStartxref, 0, nameText(KPN_startxref), UnicodeString());
        return 0;
    }
    // "startxref" has 9 letters, so reading goes on right behind it.
    lexer.setBufferOffset(word + 9);
    int64_t at = lexer.tell();
    KwPDFObjectPtr value = parser.readObject(at);
    parser.clearOperands();
    if (value && value->isInteger())
        return value->getInteger();
    // A value that is no integer is handled like a missing word: a successful rebuild turns the
    // error into a warning, and 0 tells openLocked that the table was rebuilt.
    if (!reconstructXref())
        reportWithTexts(PDFE_InvalidStartxrefOffset, at, nameText(KPN_startxref), UnicodeString());
    reportWithTexts(PDFW_InvalidStartxrefOffset, at, nameText(KPN_startxref), UnicodeString());
    return 0;
}

void KwPDFImpl::parseVersion(const char* text)
{
    const char* p = text;
    int64_t major = 0, minor = 0;
    bool majorDigits = false, minorDigits = false;
    // Stopping at 1000 keeps the number at 9999 or below however many digits follow, so it cannot
    // overflow.
    while (isDigit(*p) && major < 1000) {
        major = major * 10 + (*p++ - '0');
        majorDigits = true;
    }
    // One character is skipped as the separator, whatever it is, but never the terminating null.
    if (*p)
        ++p;
    while (isDigit(*p) && minor < 1000) {
        minor = minor * 10 + (*p++ - '0');
        minorDigits = true;
    }
    // Versions 1.0 to 1.7 pass. "1.4" gives major 1 and minor 4, kept as 104; "2.0" is refused for
    // its major number.
    if (!majorDigits || !minorDigits || major != 1 || minor > 7)
        reportWithTexts(PDFE_UnsupportedVersion, 0, UnicodeString::fromUTF8(text), UnicodeString());
    version_ = static_cast<int32_t>(100 + minor);
    if ((flags() & FlagStrictCheck) && minor <= 2)
        reportWithTexts(PDFW_UnsupportedVersion, 0, UnicodeString::fromUTF8(text), UnicodeString());
}

// Passwords.

bool KwPDFImpl::passesOwner(const UnicodeString& password)
{
    // A password may have several byte forms depending on the revision; the first that passes
    // wins. The user password recovered on the way is kept only on success.
    for (const std::string& bytes : passwordCandidates(password, security_->revision)) {
        std::string user;
        if (security_->authenticateOwner(bytes, &user)) {
            derivedUserPassword_ = user;
            return true;
        }
    }
    return false;
}

bool KwPDFImpl::passesUser(const UnicodeString& password)
{
    for (const std::string& bytes : passwordCandidates(password, security_->revision))
        if (security_->authenticateUser(bytes))
            return true;
    return false;
}

bool KwPDFImpl::passesUserCheckOnly(const UnicodeString& password) const
{
    // The key goes into a local and is dropped. This test is for a document that the owner
    // password has already opened.
    std::string key;
    for (const std::string& bytes : passwordCandidates(password, security_->revision))
        if (security_->checkUserPassword(bytes, key))
            return true;
    return false;
}

KwPDFErrorCode KwPDFImpl::decidePasswords(const UnicodeString& password)
{
    // The empty password: owner first (it also yields the user password),
    // then user, which leaves the key for decryption.
    if (!passesOwner(UnicodeString()))
        setFlags(flags() | FlagOwnerPassword);
    if (passesUser(UnicodeString())) {
        if (flags() & FlagOwnerPassword) {
            if (!password.isEmpty()) {
                // PDF_Success counts as false here, so only a failure leaves early. A wrong
                // password is reported even though the empty user password would open the
                // document.
                if (KwPDFErrorCode result = setPassword(password))
                    return result;
            }
        } else {
            setFlags(flags() | FlagOwner);
        }
        return finishOpening();
    }
    // With skipDecryption the document opens although the empty user password failed, but a
    // password that was given must still be right.
    if (security_->skipDecryption) {
        if (!password.isEmpty()) {
            if (KwPDFErrorCode result = setPassword(password))
                return result;
        }
        return finishOpening();
    }
    setFlags(flags() | FlagUserPassword);
    // The document stays begun but not ready until setPassword succeeds.
    if (password.isEmpty())
        return PDFN_PasswordRequired;
    return setPassword(password);
}

KwPDFErrorCode KwPDFImpl::setPassword(const UnicodeString& password)
{
    // decidePasswords gets here with this lock already held by openUri or openStream, so the lock
    // must let the same thread in again.
    KwCommonNS::KwMutex guard(documentLock_);
    const bool locked = (flags() & FlagEncrypted) && !(flags() & FlagReady);
    if (!locked && !security_->embeddedFilesLocked)
        return PDF_Success;
    // Owner rights are taken away first and given back only by a branch that proves them.
    setFlags(flags() & ~FlagOwner);
    const bool userFlag = flags() & FlagUserPassword;
    const bool ownerFlag = flags() & FlagOwnerPassword;
    if (!userFlag && !ownerFlag) {
        setFlags(flags() | FlagOwner);
    } else if (userFlag && !ownerFlag) {
        // The owner password is empty here, so whoever passes the user test gets owner rights as
        // well.
        if (!passesUser(password))
            return PDFN_PasswordIncorrect;
        setFlags(flags() | FlagOwner);
    } else if (!userFlag && ownerFlag) {
        if (passesOwner(password))
            setFlags(flags() | FlagOwner);
        else if (!password.isEmpty())
            return PDFN_PasswordIncorrect;
    } else {
        if (passesOwner(password)) {
            setFlags(flags() | FlagOwner);
            // One password that passes both tests means that the owner password gives no more than
            // the user password, so the document no longer counts as having a separate one.
            if (passesUserCheckOnly(password))
                setFlags(flags() & ~FlagOwnerPassword);
            // The owner test leaves the file key too.
        } else if (!passesUser(password)) {
            return PDFN_PasswordIncorrect;
        }
    }
    return finishOpening();
}

KwPDFErrorCode KwPDFImpl::setOwnerPassword(const UnicodeString& password)
{
    KwCommonNS::KwMutex guard(documentLock_);
    // Before the document is ready this is an ordinary password step. Afterwards it only raises
    // the rights and does not run the opening again.
    if (!(flags() & FlagReady))
        return setPassword(password);
    if ((!(flags() & FlagEncrypted) || (flags() & FlagOwner)) && !security_->embeddedFilesLocked)
        return PDF_Success;
    // A wrong password changes no flags here, so the rights held so far remain.
    if (!passesOwner(password))
        return PDFN_PasswordIncorrect;
    setFlags(flags() | FlagOwner);
    return PDF_Success;
}

// The end of the opening, also reached by a successful password step.
KwPDFErrorCode KwPDFImpl::finishOpening()
{
    // decidePasswords calls this again after a setPassword that has already finished the opening;
    // the second call must do nothing.
    if (flags() & FlagReady)
        return PDF_Success;
    if (store_) {
        KwPDFLexerPositionGuard guard(store_->lexer());
        if (linearization_)
            decideLinearizedAccess();
    }
    if (rootTrailer_) {
        KwPDFObjectPtr root = lookupResolved(rootTrailer_.get(), KPN_Root);
        catalog_ = KwPtr<KwPDFObjectDictionary>(kw_cast<KwPDFObjectDictionary>(root.get()));
    }
    if (!catalog_)
        reportAt(PDFE_MissingCatalog, 0);
    KwPDFObjectPtr type = lookupResolved(catalog_.get(), KPN_Type);
    // A missing or wrong /Type is only a warning, and the dictionary is used as the catalog all
    // the same.
    if (!type || !type->isName() || type->getPDFName() != KwPDFName(KPN_Catalog))
        reportWithTexts(PDFW_InvalidDictionaryEntry, catalog_->getOffset(), nameText(KPN_Type), nameText(KPN_Catalog));
    KwPDFObjectPtr version = lookupResolved(catalog_.get(), KPN_Version);
    if (version && version->isName()) {
        std::string text;
        version->getKwName().toString().toUTF8String(text);
        parseVersion(text.c_str());
    }
    // With linearized access the page tree is not set up at this point.
    if (!isLinearizedAccess())
        setUpPageTree();
    // Set last, so a failure in the steps above leaves the document not ready, and a later call
    // goes through them again.
    setFlags(flags() | FlagReady);
    return PDF_Success;
}

void KwPDFImpl::checkNotBegun()
{
    if (flags() & FlagBegun)
        reportAt(PDFE_BeginAlreadyCalled, 0);
}

void KwPDFImpl::checkBeginFinished()
{
    if (!(flags() & FlagBegun))
        reportAt(PDFE_BeginNotFinished, 0);
}

void KwPDFImpl::checkAuthenticated()
{
    // An unencrypted document passes even before it is ready; whether the opening has come far
    // enough is for checkBeginFinished to test.
    if ((flags() & FlagEncrypted) && !(flags() & FlagReady))
        reportAt(PDFE_PasswordRequired, 0);
}

} // namespace KwPDFNS
