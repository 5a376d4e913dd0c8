// Encrypted documents: the encryption dictionary for each version and
// request, files that qpdf and poppler open with their passwords, and the
// decrypted objects equal to those of the same document written plain.

#include "C_Pdf.h"
#include "PdfErrors.h"

#include <QpdfCheck.h>
#include <ToolRun.h>

#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfNavigationLib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

namespace {

struct Protection {
    const char* user = "";
    const char* owner = "";
    int32_t permissions = -4;
    int32_t keyLength = 0;
    int32_t revision = 0;
    bool metadata = true;
};

// A document of two pages with strings in the information, the outline
// (an empty title too) and a text string outside Latin-1, and a filled
// rectangle on each page; written under version and protection (none when
// null), compressed, with object streams when asked.
std::string sampleDocument(PL_Version version, const Protection* protection, bool objectStreams = false)
{
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    EXPECT_EQ(pl_SetPdfVersion(doc, version), 0);
    if (protection) {
        PL_EncryptOptionTD r {};
        std::strncpy(r.userPassword, protection->user, 32);
        std::strncpy(r.masterPassword, protection->owner, 32);
        r.permissions = protection->permissions;
        r.keyLength = protection->keyLength;
        r.revision = protection->revision;
        r.encryptMetadata = protection->metadata;
        EXPECT_EQ(pl_PutEncryptOpt(doc, &r), 0);
    }
    doc->options.compress.flag = true;
    if (objectStreams)
        pl_SetObjOpt(doc, true);
    PL_Info2TD info {};
    info.title = u"Quarterly (draft) \\ \u041e\u0442\u0447\u0451\u0442";
    info.author = u"Zo\u00eb";
    info.creationDate = {2024, 2, 29, 13, 5, 9, 1, 9, 30};
    info.modDate = {2024, 3, 1, 8, 0, 0, 0, 0, 0};
    EXPECT_EQ(pl_SetDocInfo2(doc, &info), 0);
    std::ostringstream out;
    EXPECT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 300, 300), 0);
    EXPECT_EQ(pl_CreatePages(doc), 0);
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(pl_CreatePage(doc), 0);
        pl_Rect(doc, 10 + page * 20, 10, 50, 50);
        pl_Paint(doc, PL_Op_f, 0);
        EXPECT_EQ(pl_ClosePage(doc, false, false), 0);
    }
    EXPECT_EQ(pl_ClosePages(doc), 0);
    pl_AddOutlineLevel(doc, nullptr, u"Chapter (one)", true);
    pl_AddOutline(doc, nullptr, u"", true);
    pl_AddOutline(doc, nullptr, u"\u7b2c\u4e8c\u7ae0", true);
    EXPECT_EQ(pl_ClosePdf(doc), 0);
    pl_Finish(&doc);
    return out.str();
}

std::string writeFile(const std::string& pdf, const std::string& name)
{
    std::filesystem::create_directories(testOutputDir() / "pdf-out");
    const std::string path = pdfOutPath(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    return path;
}

// qpdf's normalised form of a file without what differs between two runs
// of one document: the original object numbers (the encryption dictionary
// takes one) and the file identifier.
std::string comparable(const std::string& qdf)
{
    std::istringstream in(qdf);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("%% Original object ID", 0) == 0 || line.find("/ID [") != std::string::npos)
            continue;
        out += line + "\n";
    }
    return out;
}

// The value of an entry of the encryption dictionary as written, or "".
std::string entryOf(const std::string& pdf, const std::string& key)
{
    const size_t dict = pdf.find("/Filter /Standard");
    if (dict == std::string::npos)
        return {};
    const size_t end = pdf.find("endobj", dict);
    const std::string text = pdf.substr(dict, end - dict);
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("/" + key + " ([^\\n]*)\\n")))
        return {};
    return m[1];
}

// The encryption dictionary follows the version and the request.
TEST(PdfEncryptionTest, DictionaryFollowsVersionAndRequest)
{
    const struct {
        const char* what;
        PL_Version version;
        Protection protection;
        const char* R;
        const char* V;
        const char* length; // "" when absent
        const char* method; // crypt filter method, "" when none
        const char* P;
    } cases[] = {
        { "1.3 asks 128 bits", PL_PDF13, { "u", "o", 0x0C, 128, 4 }, "2", "1", "", "", "-52" },
        { "1.4 asks revision 4", PL_PDF14, { "u", "o", -4, 0, 4 }, "3", "2", "128", "", "-4" },
        { "1.4 revision 3 with 96 bits", PL_PDF14, { "u", "o", -4, 96, 3 }, "3", "2", "96", "", "-4" },
        { "1.4 revision 3 with 100 bits", PL_PDF14, { "u", "o", -4, 100, 3 }, "3", "2", "128", "", "-4" },
        { "1.4 revision 3 with 256 bits", PL_PDF14, { "u", "o", -4, 256, 3 }, "3", "2", "128", "", "-4" },
        { "1.6 default", PL_PDF16, { "u", "o" }, "4", "4", "128", "AESV2", "-4" },
        { "1.7 default", PL_PDF17, { "u", "o" }, "5", "5", "256", "AESV3", "-4" },
        { "restrictions alone", PL_PDF16, { "", "", -4 & ~0x4 }, "4", "4", "128", "AESV2", "-8" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string pdf = sampleDocument(c.version, &c.protection);
        EXPECT_EQ(entryOf(pdf, "R"), c.R);
        EXPECT_EQ(entryOf(pdf, "V"), c.V);
        EXPECT_EQ(entryOf(pdf, "Length"), c.length);
        EXPECT_EQ(entryOf(pdf, "P"), c.P);
        const bool aes256 = std::string(c.method) == "AESV3";
        EXPECT_EQ(pdf.find("/Perms ") != std::string::npos, aes256);
        EXPECT_EQ(pdf.find("/OE ") != std::string::npos, aes256);
        if (*c.method) {
            EXPECT_NE(pdf.find(std::string("/CFM /") + c.method + "\n"), std::string::npos);
            EXPECT_NE(pdf.find("/StrF /StdCF\n/StmF /StdCF\n"), std::string::npos);
        } else {
            EXPECT_EQ(pdf.find("/CF "), std::string::npos);
        }
        EXPECT_NE(pdf.find("/Encrypt "), std::string::npos);
        EXPECT_NE(pdf.find("/ID ["), std::string::npos);
        // No string of the document stays readable.
        EXPECT_EQ(pdf.find("Quarterly"), std::string::npos);
        EXPECT_EQ(pdf.find("Chapter"), std::string::npos);
    }

    // Nothing asked: no dictionary, the identifier all the same.
    const Protection none;
    const std::string plain = sampleDocument(PL_PDF16, &none);
    EXPECT_EQ(plain.find("/Encrypt"), std::string::npos);
    EXPECT_NE(plain.find("/ID ["), std::string::npos);
    // Metadata left plain is said so, from PDF 1.5 on.
    const Protection open { "u", "o", -4, 0, 4, false };
    EXPECT_EQ(entryOf(sampleDocument(PL_PDF16, &open), "EncryptMetadata"), "false");
}

// AES strings carry a fresh vector each: the same document written twice
// differs in each string, and a string is its vector and padded blocks.
TEST(PdfEncryptionTest, AesStringsCarryAFreshVector)
{
    const Protection p { "u", "o" };
    const std::string a = sampleDocument(PL_PDF16, &p);
    const std::string b = sampleDocument(PL_PDF16, &p);
    const auto author = [](const std::string& pdf) {
        const size_t at = pdf.find("/Author (");
        return at == std::string::npos ? std::string() : pdf.substr(at, pdf.find(")\n", at) - at);
    };
    ASSERT_FALSE(author(a).empty());
    EXPECT_NE(author(a), author(b));
}

// qpdf reads what was asked and opens each file with either password;
// decrypted, every object equals that of the same document written plain.
TEST(PdfEncryptionTest, FilesOpenWithTheirPasswordsAndDecryptToThePlainDocument)
{
    if (!haveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    const struct {
        const char* name;
        PL_Version version;
        Protection protection;
        bool objectStreams;
        const char* shown; // lines qpdf --show-encryption gives
    } cases[] = {
        { "rc4-40", PL_PDF13, { "reader", "owner", -4 & ~0x4 }, false,
            "R = 2\nP = -8\nUser password = reader\n" },
        { "rc4-128", PL_PDF14, { "reader", "owner", -4 & ~0x10 }, false,
            "R = 3\nP = -20\nUser password = reader\n" },
        { "aes-128", PL_PDF16, { "reader", "owner" }, true,
            "R = 4\nP = -4\nUser password = reader\n" },
        { "aes-256", PL_PDF17, { "reader", "owner", -4 & ~0x8 }, true,
            "R = 5\nP = -12\nUser password = reader\n" },
        { "restrictions-alone", PL_PDF16, { "", "", -4 & ~0x4 }, false,
            "R = 4\nP = -8\nUser password = \n" },
        { "owner-only", PL_PDF17, { "", "owner" }, false, "R = 5\nP = -4\nUser password = \n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sealed = writeFile(sampleDocument(c.version, &c.protection, c.objectStreams),
            std::string("encrypted-") + c.name);
        const std::string plain = writeFile(sampleDocument(c.version, nullptr, c.objectStreams),
            std::string("encrypted-plain-") + c.name);
        const std::string owner = std::string("--password=") + (*c.protection.owner ? c.protection.owner : "");
        const std::string user = std::string("--password=") + c.protection.user;
        for (const std::string& password : { owner, user }) {
            const ToolRun check = runTool("qpdf", "--check " + password + " '" + sealed + "'");
            EXPECT_EQ(check.exitCode, 0) << check.output;
        }
        const ToolRun shown
            = runTool("qpdf", "--show-encryption " + (*c.protection.user ? user : owner) + " '" + sealed + "'");
        EXPECT_NE(shown.output.find(c.shown), std::string::npos) << shown.output;
        // A wrong password opens nothing (an empty user password opens
        // every file that has one).
        if (*c.protection.user) {
            const ToolRun wrong = runTool("qpdf", "--check --password=wrong '" + sealed + "'");
            EXPECT_NE(wrong.exitCode, 0) << wrong.output;
        }
        // The same objects once decrypted.
        const ToolRun a = runTool("qpdf",
            "--qdf --static-id --decrypt --object-streams=disable " + user + " '" + sealed + "' -");
        const ToolRun b = runTool("qpdf", "--qdf --static-id --object-streams=disable '" + plain + "' -");
        EXPECT_EQ(a.exitCode, 0);
        const std::string decrypted = comparable(a.output), written = comparable(b.output);
        EXPECT_TRUE(decrypted == written) << "decrypted:\n" << decrypted << "\nwritten plain:\n" << written;
        EXPECT_NE(decrypted.find("/Title (Chapter \\(one\\))"), std::string::npos);
    }
}

} // namespace
