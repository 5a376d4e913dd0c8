// The security handler against qpdf, over the encrypted files of the
// corpus and over fixtures that qpdf encrypts in every revision: for the
// user password, the owner password and a wrong one, the handler's user
// and owner answers equal qpdf's, and its key qpdf's; opened, every string
// and stream of the file decrypts to qpdf's values and stream data.

#include "document/KwPDFPasswordBytes.h"
#include "document/KwPDFSecurityHandler.h"

#include "ObjectCompare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace KwPDFNS;

namespace {

bool quietListener(const KwPDFError&, void*)
{
    return false;
}

// The objects qpdf prints, read by a parser without a document.
KwPDFObjectPtr qpdfObject(const std::string& path, const std::string& password, const std::string& which)
{
    // Both arguments pass through a shell, so the password and path are quoted.
    KwPDFTest::CommandRun shown = KwPDFTest::runCommand("qpdf --show-object=" + which + " --password="
        + KwPDFTest::shellQuoted(password) + " " + KwPDFTest::shellQuoted(path) + " 2>/dev/null");
    // qpdf exits with 3 when it succeeded with warnings, and its output is then still usable.
    if (shown.exitCode != 0 && shown.exitCode != 3)
        return KwPDFObjectPtr();
    try {
        KwPDFLexer lexer(shown.output);
        KwPDFParser parser(nullptr, lexer);
        int64_t position = 0;
        return parser.readObject(position);
    } catch (const KwPDFError&) {
        // A parse failure becomes null like a failed command, so callers have a single case to
        // check.
        return KwPDFObjectPtr();
    }
}

KwPDFObjectPtr entry(const KwPDFObjectDictionary& d, KwPDFNameEnum key)
{
    return d.lookup(KwPDFName(key).toKwName());
}

// Like the two readers below, treats an entry of the wrong type as a missing one, so a damaged
// dictionary gives the fallback instead of an error.
int32_t integerEntry(const KwPDFObjectDictionary& d, KwPDFNameEnum key, int32_t fallback)
{
    KwPDFObjectPtr value = entry(d, key);
    return value && value->isInteger() ? value->getInteger() : fallback;
}

std::string stringEntry(const KwPDFObjectDictionary& d, KwPDFNameEnum key)
{
    KwPDFObjectPtr value = entry(d, key);
    return value && value->isString() ? value->getString() : std::string();
}

KwPDFName nameEntry(const KwPDFObjectDictionary& d, KwPDFNameEnum key, KwPDFName fallback)
{
    KwPDFObjectPtr value = entry(d, key);
    return value && value->isName() ? value->getPDFName() : fallback;
}

// The handler filled from the trailer's /ID and the encryption dictionary
// as the opening fills it; false when the file is not encrypted with the
// standard handler.
bool fillFromFile(KwPDFSecurityHandler& handler, const std::string& path, const std::string& password,
    std::string& encryptId)
{
    KwPDFObjectPtr trailer = qpdfObject(path, password, "trailer");
    auto* t = trailer ? KwCommonNS::kw_cast<KwPDFObjectDictionary>(trailer.get()) : nullptr;
    if (!t)
        return false;
    // Just an indirect /Encrypt is accepted, because its object number is needed both to fetch the
    // dictionary and to name the object to the comparison.
    auto* reference = KwCommonNS::kw_cast<KwPDFObjectIndirect>(entry(*t, KPN_Encrypt).get());
    if (!reference)
        return false;
    // Object number and generation separated by a space, such as "12 0".
    encryptId = std::to_string(reference->getTarget().getObjectNumber()) + " "
        + std::to_string(reference->getTarget().getGeneration());
    if (auto* id = KwCommonNS::kw_cast<KwPDFObjectArray>(entry(*t, KPN_ID).get()))
        for (int i = 0; i < 2 && i < id->size(); ++i)
            handler.fileIdentifier[i] = id->getElement(i)->getString();
    KwPDFObjectPtr encrypt = qpdfObject(path, password, std::to_string(reference->getTarget().getObjectNumber()));
    auto* e = encrypt ? KwCommonNS::kw_cast<KwPDFObjectDictionary>(encrypt.get()) : nullptr;
    if (!e || nameEntry(*e, KPN_Filter, KwPDFName()) != KPN_Standard)
        return false;
    handler.filter = KPN_Standard;
    handler.version = integerEntry(*e, KPN_V, 0);
    handler.revision = integerEntry(*e, KPN_R, 0);
    // Counted in bytes, while /Length counts bits: the default 40 gives 5 and 128 gives 16. From
    // revision 5 on the file key has 32 bytes whatever the dictionary says.
    handler.keyLength = handler.revision >= 5 ? 32 : integerEntry(*e, KPN_Length, 40) / 8;
    handler.permissions = integerEntry(*e, KPN_P, -4);
    // If the entry is missing or not a boolean, the handler's own default stays.
    if (KwPDFObjectPtr metadata = entry(*e, KPN_EncryptMetadata); metadata && metadata->isBoolean())
        handler.encryptMetadata = metadata->isTrue();
    handler.ownerEntry = stringEntry(*e, KPN_O);
    handler.userEntry = stringEntry(*e, KPN_U);
    handler.ownerKeyEntry = stringEntry(*e, KPN_OE);
    handler.userKeyEntry = stringEntry(*e, KPN_UE);
    handler.permsEntry = stringEntry(*e, KPN_Perms);
    // Crypt filters exist from version 4 on; for older versions the three filters keep their
    // initial values.
    if (handler.version >= 4) {
        if (auto* filters = KwCommonNS::kw_cast<KwPDFObjectDictionary>(entry(*e, KPN_CF).get()))
            for (const auto& [name, value] : filters->entries())
                if (auto* f = KwCommonNS::kw_cast<KwPDFObjectDictionary>(value.get())) {
                    KwPDFCryptFilter& filter = handler.cryptFilters[name.toUTF8()];
                    filter.method = nameEntry(*f, KPN_CFM, KPN_None);
                    filter.authEvent = nameEntry(*f, KPN_AuthEvent, KPN_DocOpen);
                    filter.length = integerEntry(*f, KPN_Length, 0);
                }
        // Finds a filter by the name that /StmF, /StrF or /EFF gives. A name without an entry in
        // /CF, as Identity normally is, gives a default-constructed filter.
        auto named = [&](KwPDFName name) {
            KwPDFCryptFilter filter;
            auto found = handler.cryptFilters.find(name.toString());
            if (found != handler.cryptFilters.end())
                filter = found->second;
            return filter;
        };
        const KwPDFName stream = nameEntry(*e, KPN_StmF, KPN_Identity);
        handler.streamFilter = named(stream);
        handler.stringFilter = named(nameEntry(*e, KPN_StrF, KPN_Identity));
        // Embedded files use the stream filter unless /EFF names another, which is why the stream
        // name was kept.
        handler.embeddedFileFilter = named(nameEntry(*e, KPN_EFF, stream));
    }
    return true;
}

struct QpdfAnswer {
    bool user = false;
    bool owner = false;
    std::string key; // hex, when the password opens the file
};

// Asks qpdf twice, since the match flags are read from its JSON and the key from its plain
// listing.
QpdfAnswer qpdfAnswer(const std::string& path, const std::string& password)
{
    QpdfAnswer answer;
    const std::string quoted = KwPDFTest::shellQuoted(password) + " " + KwPDFTest::shellQuoted(path);
    KwPDFTest::CommandRun json = KwPDFTest::runCommand("qpdf --json=2 --json-key=encrypt --password=" + quoted + " 2>/dev/null");
    // The output is searched as text, not parsed. When qpdf prints no such line, as when it
    // rejects the password, the answer is false.
    answer.user = json.output.find("\"userpasswordmatched\": true") != std::string::npos;
    answer.owner = json.output.find("\"ownerpasswordmatched\": true") != std::string::npos;
    KwPDFTest::CommandRun shown = KwPDFTest::runCommand("qpdf --show-encryption-key --show-encryption --password=" + quoted
        + " 2>/dev/null");
    const size_t at = shown.output.find("Encryption key = ");
    // 17 is the length of the label searched for, so the key runs from just after it to the end of
    // the line.
    if (at != std::string::npos)
        answer.key = shown.output.substr(at + 17, shown.output.find('\n', at) - at - 17);
    return answer;
}

// A file with all the passwords to try on it; the test expects agreement with qpdf for the wrong
// one too.
struct Encrypted {
    KwPDFTest::CorpusFile file;
    // The texts tried: the file's passwords and one that is neither.
    std::vector<std::string> passwords;
};

// Fixtures encrypted by qpdf: each revision and method, an empty user
// password, a password longer than the 32 bytes revisions 2 to 4 count,
// metadata left in clear, and a password beyond ASCII.
struct QpdfSetup {
    const char* name;
    const char* user;
    const char* options; // the key length and what follows it
};

constexpr QpdfSetup kQpdfSetups[] = {
    { "rc4-40", "user", "40" },
    { "rc4-128", "user", "128 --use-aes=n" },
    { "rc4-128-v4", "user", "128 --use-aes=n --force-V4" },
    { "aes-128", "user", "128 --use-aes=y" },
    { "aes-128-clear-metadata", "user", "128 --use-aes=y --cleartext-metadata" },
    { "aes-256-r5", "user", "256 --force-R5" },
    { "aes-256-r6", "user", "256" },
    { "aes-256-empty-user", "", "256" },
    { "rc4-128-empty-user", "", "128 --use-aes=n" },
    { "rc4-128-long", "a user password longer than thirty-two bytes", "128 --use-aes=n" },
    { "aes-128-latin", "\xc3\xa6\xc3\xb8\xc3\xa5", "128 --use-aes=y" },
    { "aes-256-latin", "\xc3\xa6\xc3\xb8\xc3\xa5", "256" },
};

// Collects the encrypted corpus files, then adds those made from two plain fixtures. The folder is
// the caller's because the returned paths lie in it and are read after this function ends.
std::vector<Encrypted> encryptedFiles(KwPDFTest::FixtureFolder& folder)
{
    std::vector<Encrypted> files;
    for (const KwPDFTest::CorpusFile& file : KwPDFTest::corpusAndFixtures()) {
        // With --is-encrypted, qpdf exits with 0 for an encrypted file, so any other code skips
        // it.
        if (KwPDFTest::runCommand("qpdf --is-encrypted " + KwPDFTest::shellQuoted(file.path)).exitCode != 0)
            continue;
        Encrypted e { file, { file.userPassword, file.ownerPassword, "not the password" } };
        // The text its author gives, which opens it in its SASLprep form.
        if (file.name == "saslprep-r6.pdf")
            e.passwords.push_back("S\xc2\xaaSL\xc2\xadprep");
        files.push_back(std::move(e));
    }
    // mkdtemp overwrites the X's in place, so this must be a writable array. If it fails, the
    // corpus files alone are returned.
    char dir[] = "/tmp/kwpdf-encrypted-XXXXXX";
    if (!mkdtemp(dir))
        return files;
    folder.path = dir;
    for (const KwPDFTest::CorpusFile& plain : KwPDFTest::fixtureFiles()) {
        if (plain.name != "objects.pdf" && plain.name != "content.pdf")
            continue;
        for (const QpdfSetup& s : kQpdfSetups) {
            // objects.pdf goes through all twelve setups and content.pdf through two, one for
            // AES-128 and one for AES-256, which bounds the number of qpdf runs.
            if (plain.name == "content.pdf" && std::string(s.name) != "aes-128" && std::string(s.name) != "aes-256-r6")
                continue;
            const std::string out = folder.path + "/" + s.name + "-" + plain.name;
            // Strings inside an object stream are not encrypted one by one, so object streams are
            // disabled to have each string go through the string filter. The weak-crypto option
            // lets qpdf write the RC4 setups. Error output is kept for the failure message.
            KwPDFTest::CommandRun made = KwPDFTest::runCommand("qpdf --object-streams=disable --allow-weak-crypto --encrypt "
                + KwPDFTest::shellQuoted(s.user) + " owner " + s.options + " -- " + KwPDFTest::shellQuoted(plain.path) + " "
                + KwPDFTest::shellQuoted(out) + " 2>&1");
            EXPECT_EQ(made.exitCode, 0) << s.name << ": " << made.output;
            // A setup that fails is reported above and left out, and the others still run.
            if (made.exitCode == 0)
                files.push_back({ { out, std::string(s.name) + "-" + plain.name, s.user, "owner" },
                    { s.user, "owner", "not the password" } });
        }
    }
    return files;
}

} // namespace

TEST(KwPDFCorpusSecurity, HandlerAnswersAndDecryptsLikeQpdf)
{
    if (const std::string reason = KwPDFTest::oraclesMissing(); !reason.empty())
        GTEST_SKIP() << reason;
    KwPDFTest::FixtureFolder folder;
    size_t files = 0, answers = 0;
    KwPDFTest::Compared compared;
    for (const Encrypted& e : encryptedFiles(folder)) {
        const std::string open = KwPDFTest::openPassword(e.file);
        // Filled once to leave out files without the standard handler and to learn the revision,
        // on which the password's byte forms depend.
        KwPDFSecurityHandler entries;
        std::string encryptId;
        if (!fillFromFile(entries, e.file.path, open, encryptId))
            continue;
        ++files;
        std::string openedWith;
        for (const std::string& password : e.passwords) {
            const std::string where = e.file.name + " given '" + password + "': ";
            const QpdfAnswer qpdf = qpdfAnswer(e.file.path, password);
            bool user = false, owner = false;
            std::string key;
            // One text can have several byte forms; the password counts as accepted if any of them
            // is.
            for (const std::string& bytes : passwordCandidates(icu::UnicodeString::fromUTF8(password), entries.revision)) {
                // Each form gets a newly filled handler, so nothing an earlier attempt stored can
                // influence the next.
                KwPDFSecurityHandler handler;
                fillFromFile(handler, e.file.path, open, encryptId);
                std::string userKey;
                if (!user && handler.checkUserPassword(bytes, userKey)) {
                    user = true;
                    if (key.empty())
                        key = userKey;
                }
                // The owner check runs even when the user check succeeded, because qpdf reports
                // both matches separately. The key it recovers replaces a user key found earlier.
                if (!owner && handler.authenticateOwner(bytes)) {
                    owner = true;
                    key = handler.fileKey();
                }
            }
            ++answers;
            EXPECT_EQ(user, qpdf.user) << where << "user";
            EXPECT_EQ(owner, qpdf.owner) << where << "owner";
            // The key is compared only if qpdf opens the file, as it prints none otherwise.
            if (qpdf.user || qpdf.owner) {
                EXPECT_EQ(KwPDFTest::toHex(key), qpdf.key) << where << "key";
                if (openedWith.empty())
                    openedWith = password;
            }
        }
        // An empty openedWith means either that nothing opened the file or that the empty password
        // did, so this is a failure only for files with a user password. For an empty user
        // password, the loop above moves on to the owner password if qpdf accepts that.
        if (openedWith.empty() && !e.file.userPassword.empty()) {
            ADD_FAILURE() << e.file.name << ": no password opens it";
            continue;
        }

        KwPDFImpl document(quietListener, nullptr);
        std::string encryptIdAgain;
        // The document is not opened from the file here, so its handler is filled and the
        // encrypted flag set by hand.
        fillFromFile(document.securityHandler(), e.file.path, open, encryptIdAgain);
        bool opened = false;
        // Once a form succeeds, the short circuit stops further attempts, which leaves the handler
        // in the state that form produced.
        for (const std::string& bytes : passwordCandidates(icu::UnicodeString::fromUTF8(openedWith), entries.revision))
            opened = opened || document.securityHandler().authenticateOwner(bytes)
                || document.securityHandler().authenticateUser(bytes);
        // Ends the whole test, unlike the expectations above: without a key the comparison would
        // have nothing to decrypt with.
        ASSERT_TRUE(opened) << e.file.name;
        document.setFlags(KwPDFImpl::FlagEncrypted);
        KwPDFTest::compareWithQpdf(e.file, document, openedWith, true, compared, encryptId);
    }
    std::cout << files << " encrypted files, " << answers << " passwords; compared " << compared.objects << " objects, "
              << compared.values << " values, " << compared.streams << " streams (" << compared.decodedStreams
              << " decoded)\n";
    // Guards against a run that passes because no stream was compared.
    EXPECT_GT(compared.streams, 0u);
}
