// Encrypted sources: the encryption dictionary, the password answers, and
// the content read back with the password; against qpdf, which encrypts
// the fixture with each cipher.

#include "PdfAssembler.h"
#include "PdfOracle.h"
#include "SourceFile.h"

#include <RynPageImport/PageImport.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace RynPageImportNS {
namespace {

// A path that cannot be opened gives an empty string and no error, so a caller notices only by
// what it then does with the bytes.
std::string readAll(const std::string& path)
{
    // Binary mode keeps line-end translation away from the cipher bytes and from the offsets in
    // the cross-reference table.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every page's content, or "" when a page does not load.
std::string allContents(CRynPageImport& import)
{
    std::string out;
    for (int page = 1; page <= import.getPageCount(); ++page) {
        const std::string* text = nullptr;
        // Pages already read are thrown away too, so a document that fails halfway cannot pass for
        // a shorter one.
        if (import.setPageNo(page) != 0 || import.getPageContents(&text) != 0)
            return "";
        // The "|" closes each page, so text that moves to a neighbouring page changes the result:
        // "a" and "b" give "a|b|", while "ab" and an empty page give "ab||".
        out += *text + "|";
    }
    return out;
}

// The plain fixture is imported first for the expected text. Then qpdf encrypts it with each of
// the six option sets, once with a user password and once without, and all twelve files go through
// the password answers, the content, the permissions and the file information.
TEST(EncryptionTest, PasswordsAndContentOfEachCipher)
{
    if (!haveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    const ScratchDir dir;
    const std::string plain = dir / "plain.pdf";
    writeText(plain, fixtureDocument());
    std::string wanted;
    {
        std::ifstream in(plain, std::ios::binary);
        CRynPageImport import(in, "");
        ASSERT_EQ(import.init(), 0);
        // qpdf may write the line ends around unfiltered data anew.
        wanted = collapsedSpace(allContents(import));
        // allContents answers "" on failure, so without this check a plain import that fails would
        // agree with encrypted imports that fail as well.
        ASSERT_FALSE(wanted.empty());
    }
    // qpdf wants --allow-weak-crypto before it writes RC4 or R5, and its 40-bit form takes
    // --print=n where the longer keys take --print=none.
    const struct {
        const char* name;
        const char* bits;
        const char* options;    // of the whole run
        const char* encryption; // after the key length
    } ciphers[] = {
        {"RC4 40", "40", "--allow-weak-crypto", "--print=n"},
        {"RC4 128", "128", "--allow-weak-crypto", "--use-aes=n --print=none"},
        {"AES 128", "128", "", "--use-aes=y --print=none"},
        {"AES 256 R6", "256", "", "--print=none"},
        {"AES 256 R5", "256", "--allow-weak-crypto", "--force-R5 --print=none"},
        {"AES 128 with object streams", "128", "--object-streams=generate", "--use-aes=y --print=none"},
    };
    for (const auto& c : ciphers) {
        for (const bool emptyUser : {false, true}) {
            const std::string label = std::string(c.name) + (emptyUser ? ", empty user password" : "");
            const std::string path = dir / "encrypted.pdf";
            // The user password is either empty or has a space in it, so it must be quoted to stay
            // one argument; unquoted, the empty one would vanish and 'owner pw' would slide into
            // its place.
            const std::string user = emptyUser ? "" : "user pw";
            // The order is qpdf's: options of the whole run, then --encrypt with user password,
            // owner password and key length, then the cipher's own options up to "--", and the two
            // files last.
            const ToolRun made = runTool("qpdf", std::string(c.options) + " --encrypt " + shellQuoted(user)
                                                     + " 'owner pw' " + c.bits + " " + c.encryption + " -- "
                                                     + shellQuoted(plain) + " " + shellQuoted(path));
            // qpdf exits with 3 when it wrote the file but had warnings, which is good enough for
            // a fixture.
            ASSERT_TRUE(made.exitCode == 0 || made.exitCode == 3) << label << made.output;
            // The import reads from memory because the next round writes its file to the same
            // path.
            const std::string bytes = readAll(path);
            std::istringstream in(bytes);
            CRynPageImport import(in, "");
            ASSERT_EQ(import.init(), 0) << label;
            // The first type expected in both branches is PASSWORD_REFUSED, so starting from
            // another value shows that getSecurity really set it.
            PASSWORD_TYPE type = PASSWORD_NONE;
            int permissions = 0;
            if (emptyUser) {
                // Opens without a password, which is not the owner's.
                EXPECT_EQ(import.SetSourcePassword(), PWD_NONE_NOT_OWNER) << label;
                import.getSecurity(type, permissions);
                EXPECT_EQ(type, PASSWORD_REFUSED) << label;
                // The pages can be read although the type is still PASSWORD_REFUSED; here the type
                // changes after the owner's password.
                EXPECT_EQ(collapsedSpace(allContents(import)), wanted) << label;
                EXPECT_EQ(import.SetSourcePassword("owner pw"), PWD_NONE_AND_OWNER) << label;
                import.getSecurity(type, permissions);
                EXPECT_EQ(type, PASSWORD_NONE) << label;
            } else {
                // The four attempts run on one import, so they also show that a refused password
                // does not spoil a later correct one.
                EXPECT_EQ(import.SetSourcePassword(), PWD_WRONG) << label;
                import.getSecurity(type, permissions);
                EXPECT_EQ(type, PASSWORD_REFUSED) << label;
                EXPECT_EQ(import.SetSourcePassword("wrong"), PWD_WRONG) << label;
                EXPECT_EQ(import.SetSourcePassword("user pw"), PWD_USER) << label;
                import.getSecurity(type, permissions);
                EXPECT_EQ(type, PASSWORD_OPENED) << label;
                EXPECT_EQ(collapsedSpace(allContents(import)), wanted) << label;
                EXPECT_EQ(import.SetSourcePassword("owner pw"), PWD_OWNER) << label;
                // The content is read again because the owner's password leads to the file key by
                // another way than the user's does.
                EXPECT_EQ(collapsedSpace(allContents(import)), wanted) << label;
            }
            // The permissions qpdf wrote (printing refused).
            const ToolRun shown = runTool("qpdf", "--show-encryption --password='owner pw' " + shellQuoted(path));
            const size_t p = shown.output.find("P = ");
            ASSERT_NE(p, std::string::npos) << shown.output;
            // Skipping the four characters of "P = " leaves atoi at the sign: "P = -3904" would
            // give -3904. The value compared is from the last getSecurity call of the branch taken
            // above.
            EXPECT_EQ(permissions, std::atoi(shown.output.c_str() + p + 4)) << label;
            SFileInfo info;
            import.GetSourceFileInfo(info);
            // This describes the file and not the state of the import: it stays set although the
            // right password has been given by now.
            EXPECT_EQ(info.needsPassword != 0, !emptyUser) << label;
        }
    }
}

TEST(EncryptionTest, EncryptionDictionaries)
{
    const struct {
        const char* name;
        std::string dictionary;
        // As the rows show, 0 stands for data left plain, 1 for RC4, 2 for AESV2 and 3 for AESV3.
        int stringCipher;
        int streamCipher;
        int keyLength;
        // A dictionary without /P gives -1. An unsigned /P is taken as a signed 32-bit number:
        // 4294967292 is 2^32 - 4 and so becomes -4.
        int permissions;
    } cases[] = {
        {"AES-128 by its crypt filter", "/V 4 /R 4 /CF << /StdCF << /CFM /AESV2 >> >> /StmF /StdCF /StrF /StdCF", 2,
         2, 128, -1},
        {"RC4 crypt filter", "/V 4 /R 4 /CF << /StdCF << /CFM /V2 >> >> /StmF /StdCF /StrF /StdCF", 1, 1, 128, -1},
        {"strings left plain", "/V 4 /R 4 /CF << /StdCF << /CFM /AESV2 >> >> /StmF /StdCF /StrF /Identity", 0, 2,
         128, -1},
        {"a crypt filter of another name", "/V 4 /R 4 /CF << /Mine << /CFM /AESV2 >> >> /StmF /Mine /StrF /Mine", 2,
         2, 128, -1},
        {"a crypt filter by reference", "/V 4 /R 4 /CF 9 0 R /StmF /StdCF /StrF /StdCF /P -3904", 2, 2, 128, -3904},
        {"V 2 without a length", "/V 2 /R 3 /P 4294967292", 1, 1, 40, -4},
        {"V 5 without a length", "/V 5 /R 6 /CF << /StdCF << /CFM /AESV3 >> >> /StmF /StdCF /StrF /StdCF", 3, 3,
         256, -1},
    };
    for (const auto& c : cases) {
        PdfAssembler pdf = PdfAssembler::minimal();
        // One byte each is enough for /O and /U, as these cases look at how the dictionary is read
        // and try no password.
        pdf.objects[8] = "<< /Filter /Standard " + c.dictionary + " /O <00> /U <00> >>";
        // Each file carries this object, but only the case with "/CF 9 0 R" refers to it.
        pdf.objects[9] = "<< /StdCF << /CFM /AESV2 >> >>";
        std::istringstream in(pdf.classic("/Root 1 0 R /Encrypt 8 0 R /ID [<01> <02>]"));
        CRynPageImport import(in, "");
        ASSERT_EQ(import.init(), 0) << c.name;
        const CEncrypt& e = import.getSourceFile()->fileInfo.encrypt;
        EXPECT_TRUE(e.read) << c.name;
        EXPECT_EQ(e.handlerKind, 1) << c.name;
        EXPECT_EQ(e.stringCipher, c.stringCipher) << c.name;
        EXPECT_EQ(e.streamCipher, c.streamCipher) << c.name;
        EXPECT_EQ(e.keyLength, c.keyLength) << c.name;
        EXPECT_EQ(e.permissions, c.permissions) << c.name;
    }
    // Another handler, and a password longer than the revision reads.
    PdfAssembler other = PdfAssembler::minimal();
    other.objects[8] = "<< /Filter /Adobe.PubSec /V 4 /R 4 >>";
    std::istringstream in(other.classic("/Root 1 0 R /Encrypt 8 0 R"));
    CRynPageImport import(in, "");
    ASSERT_EQ(import.init(), 0);
    // A handler other than /Standard lets init succeed and shows up here, with an answer of its
    // own instead of PWD_WRONG.
    EXPECT_EQ(import.SetSourcePassword(), PWD_OTHER_HANDLER);
    EXPECT_EQ(usablePassword(CEncrypt(), std::string(40, 'a')).size(), 32u);
}

// Two files with the same identifier and the same length must still get different keys.
TEST(EncryptionTest, FileKeyTellsFilesApart)
{
    PdfAssembler a = PdfAssembler::minimal();
    PdfAssembler b = PdfAssembler::minimal();
    // The changed box keeps the object's length, which the fileLength check below confirms.
    b.objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 101] >>";
    std::istringstream inA(a.classic("/Root 1 0 R /ID [<0011aa> <bb>]"));
    std::istringstream inB(b.classic("/Root 1 0 R /ID [<0011aa> <bb>]"));
    CRynPageImport first(inA, "");
    CRynPageImport second(inB, "");
    ASSERT_EQ(first.init(), 0);
    ASSERT_EQ(second.init(), 0);
    const CFileKey ka = first.getFileKey();
    const CFileKey kb = second.getFileKey();
    EXPECT_EQ(ka.fileLength, kb.fileLength);
    // The identifier up to its zero byte (none here: it starts with one).
    EXPECT_EQ(std::string(ka.keyText).rfind("bb\n", 0), 0u) << ka.keyText;
    // The identifiers and lengths agree, so the difference has to come from the content of the
    // files.
    EXPECT_NE(std::string(ka.keyText), std::string(kb.keyText));
    EXPECT_EQ(ka.pageCount, 1);
}

} // namespace
} // namespace RynPageImportNS
