/*
 * Two tests build small PDF files and compare the verdicts, file keys and decrypted data of the
 * pcrypt code with what command-line tools print. A few text-search helpers pull objects, strings
 * and numbers straight out of the file bytes, and readEncryption joins them into the record that
 * authenticate takes. In the first test qpdf writes the file and pcrypt reads it; in the second
 * setUpEncryption and encryptObject produce it, the tools read it, and pcrypt reads it back. Both
 * tests draw on the kEncryptions table and skip themselves when qpdf is not installed. The helpers
 * rely on a plain layout: a classic trailer, generation 0 and direct stream lengths.
 */
#include <Codec/Pcrypt.h>
#include <Codec/PcryptSecurity.h>

#include "NumberedPdf.h"
#include "PcryptTestUtil.h"
#include "ScratchDir.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <optional>
#include <vector>

// The security handler against qpdf in both directions: files that qpdf
// encrypts open here with qpdf's verdict and key, and files encrypted here
// open in qpdf and poppler.

namespace {

using PcryptTest::bytes;
using PcryptTest::hex;
using PcryptTest::unhex;

// ---------------------------------------------------------------- Files

void writeFile(const std::string& path, const std::string& data)
{
    // The temporary stream is destroyed at the end of this statement, so the data is flushed and
    // the file closed before a tool opens it. Binary mode keeps line ends and encrypted bytes
    // unchanged.
    std::ofstream(path, std::ios::binary) << data;
}

// The text of object number from "N 0 obj" to its "endobj".
std::string objectText(const std::string& file, int number)
{
    // The leading newline ties the match to the start of a line; without it, looking for object 4
    // would also match inside "14 0 obj". The generation is fixed at 0 here, as it is in the calls
    // that derive object keys.
    const std::string head = "\n" + std::to_string(number) + " 0 obj";
    const size_t at = file.find(head);
    if (at == std::string::npos)
        return {};
    const size_t end = file.find("endobj", at);
    return file.substr(at + head.size(), end - at - head.size());
}

// Gives the position of the first non-blank character after the name /key, or npos if the name is
// absent. A match followed by a letter, digit or underscore is passed over, so "O" does not stop
// at /OE, nor "P" at /Perms. Nesting is ignored: a key inside an inner dictionary is found too if
// it comes first.
size_t valueStart(const std::string& text, const std::string& key)
{
    for (size_t at = text.find("/" + key); at != std::string::npos; at = text.find("/" + key, at + 1)) {
        size_t p = at + key.size() + 1;
        if (p < text.size() && (std::isalnum(static_cast<unsigned char>(text[p])) || text[p] == '_'))
            continue; // a longer name
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
            ++p;
        return p;
    }
    return std::string::npos;
}

// A string at p: <hex> or (literal) with its escapes.
std::optional<std::string> stringAt(const std::string& text, size_t p)
{
    // valueStart can return the text's size when nothing follows the key, so the position is
    // checked before it is read.
    if (p >= text.size())
        return std::nullopt;
    if (text[p] == '<') {
        std::string digits;
        for (++p; p < text.size() && text[p] != '>'; ++p)
            if (std::isxdigit(static_cast<unsigned char>(text[p])))
                digits += text[p];
        // An odd last digit counts as if a zero followed it: <ABC> gives the bytes AB C0. Blanks
        // between digits were already dropped by the loop above.
        if (digits.size() % 2)
            digits += '0';
        return unhex(digits);
    }
    if (text[p] != '(')
        return std::nullopt;
    std::string out;
    // The depth starts at 1 for the opening parenthesis already seen. Balanced inner parentheses
    // are kept as data, and only the one that brings the depth back to 0 ends the string.
    int depth = 1;
    for (++p; p < text.size(); ++p) {
        char c = text[p];
        if (c == '\\' && p + 1 < text.size()) {
            c = text[++p];
            switch (c) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            // A backslash before a line end continues the string on the next line and adds
            // nothing; CR LF counts as a single line end.
            case '\n': break;
            case '\r':
                if (p + 1 < text.size() && text[p + 1] == '\n')
                    ++p;
                break;
            default:
                if (c >= '0' && c <= '7') {
                    // Up to three octal digits make one byte: \101 gives 1*64 + 0*8 + 1 = 65, the
                    // letter A. The loop stops one past the last digit, so p steps back to let the
                    // outer loop's increment land on the next unread character.
                    int value = 0;
                    for (int k = 0; k < 3 && p < text.size() && text[p] >= '0' && text[p] <= '7'; ++k, ++p)
                        value = value * 8 + (text[p] - '0');
                    --p;
                    out += static_cast<char>(value);
                } else {
                    out += c;
                }
            }
            // Skipping the depth checks below is what makes \( and \) plain data that cannot open
            // or close a level.
            continue;
        }
        if (c == '(')
            ++depth;
        if (c == ')' && --depth == 0)
            break;
        out += c;
    }
    return out;
}

// Empty both when the key is absent and when its value is not a string, so callers supply one
// fallback for the two cases.
std::optional<std::string> stringValue(const std::string& text, const std::string& key)
{
    const size_t p = valueStart(text, key);
    return p == std::string::npos ? std::nullopt : stringAt(text, p);
}

// strtol stops at the first character that is not a digit, so a reference such as "7 0 R" yields
// its object number 7. The tests use this to follow Encrypt and Info from the trailer. A value
// that is not a number gives 0, not an empty result.
std::optional<long> numberValue(const std::string& text, const std::string& key)
{
    const size_t p = valueStart(text, key);
    if (p == std::string::npos)
        return std::nullopt;
    return std::strtol(text.c_str() + p, nullptr, 10);
}

// Takes the text that objectText returns, and the caller must have checked that it contains
// "stream". The data starts after the 6-letter keyword and its line end, and its size comes from
// Length, which must be a direct number. Length is looked up only in the part before the keyword,
// so bytes of the data cannot be taken for the key.
std::string streamData(const std::string& objText)
{
    const size_t at = objText.find("stream");
    size_t p = at + 6;
    if (objText[p] == '\r')
        ++p;
    if (objText[p] == '\n')
        ++p;
    return objText.substr(p, size_t(numberValue(objText.substr(0, at), "Length").value_or(0)));
}

// The encryption dictionary of a file as a reader copies it.
pcrypt::PDFEncryptionTD readEncryption(const std::string& file, const std::string& trailer)
{
    pcrypt::PDFEncryptionTD record;
    std::string dict = objectText(file, int(numberValue(trailer, "Encrypt").value_or(0)));
    // The crypt filters have a Length of their own: read the method, then
    // leave them out.
    record.cryptMethod = dict.find("/AESV3") != std::string::npos   ? 3
                         : dict.find("/AESV2") != std::string::npos ? 2
                                                                    : 1;
    // Cuts the whole CF value by counting brackets. For "<< /StdCF << ... >> >>" the depth runs 1,
    // 2, 1, 0, and the loop stops with end on the first character of the last ">>", hence the 2
    // added when erasing. The extra steps of end move over a bracket's second character, so ">>>>"
    // counts as two closings and not three.
    if (const size_t cf = valueStart(dict, "CF"); cf != std::string::npos) {
        size_t end = cf;
        for (int depth = 0; end + 1 < dict.size(); ++end) {
            if (dict.compare(end, 2, "<<") == 0) {
                ++depth;
                ++end;
            } else if (dict.compare(end, 2, ">>") == 0) {
                if (--depth == 0)
                    break;
                ++end;
            }
        }
        dict.erase(cf, end + 2 - cf);
    }
    // Entries that a revision does not have, such as OE, UE and Perms below revision 5, become
    // empty strings.
    record.O = stringValue(dict, "O").value_or("");
    record.U = stringValue(dict, "U").value_or("");
    record.OE = stringValue(dict, "OE").value_or("");
    record.UE = stringValue(dict, "UE").value_or("");
    record.Perms = stringValue(dict, "Perms").value_or("");
    record.P = static_cast<int32_t>(numberValue(dict, "P").value_or(0));
    record.R = static_cast<int32_t>(numberValue(dict, "R").value_or(0));
    record.V = static_cast<int32_t>(numberValue(dict, "V").value_or(0));
    // A dictionary without Length means a 40-bit key. This lookup is only right after the CF value
    // is gone, since a filter's Length of 16 could otherwise be found in place of 128.
    record.Length = static_cast<int32_t>(numberValue(dict, "Length").value_or(40));
    record.encryptMetadata = dict.find("/EncryptMetadata false") == std::string::npos;
    // Only the first of the two identifier strings is read, because that is the one that enters
    // the key computation.
    const size_t id = trailer.find('[', valueStart(trailer, "ID"));
    record.ID = stringAt(trailer, trailer.find_first_not_of(" \r\n", id + 1)).value_or("");
    return record;
}

// Takes the last trailer in the file, up to and including the first ">>" that ends a line. The
// result is empty if the file has no such keyword.
std::string fileTrailer(const std::string& file)
{
    const size_t at = file.rfind("trailer");
    return at == std::string::npos ? std::string() : file.substr(at, file.find(">>\n", at) + 2 - at);
}

// ------------------------------------------------------------------ qpdf

struct QpdfView {
    bool opened = false;
    bool userMatched = false;
    bool ownerMatched = false;
    std::string key; // hex
};

// Runs qpdf twice, since the verdicts come from its JSON output and the key from its text output.
// Any exit code but 0, warnings included, counts as not opened. Password and path stand in single
// quotes on the command line, so neither may contain one.
QpdfView qpdfView(const std::string& path, const std::string& password)
{
    QpdfView view;
    const ToolRun json = runTool("qpdf", "--password='" + password + "' --json=2 --json-key=encrypt '" + path + "'");
    view.opened = json.exitCode == 0;
    view.userMatched = json.output.find("\"userpasswordmatched\": true") != std::string::npos;
    view.ownerMatched = json.output.find("\"ownerpasswordmatched\": true") != std::string::npos;
    const ToolRun key =
        runTool("qpdf", "--password='" + password + "' --show-encryption-key --show-encryption '" + path + "'");
    const size_t at = key.output.find("Encryption key = ");
    // 17 is the length of "Encryption key = ". With the label at 0 and the line end at 49, 49 - 0
    // - 17 = 32 hex digits remain, a 16-byte key. Without the label the key stays empty.
    if (at != std::string::npos)
        view.key = key.output.substr(at + 17, key.output.find('\n', at) - at - 17);
    return view;
}

bool haveQpdf()
{
    return haveTool("qpdf");
}

struct Encryption {
    const char* name;
    // Null in the rows that the writing test adds for itself. Those rows must stay out of
    // kEncryptions, because the reading test builds std::string values from both option fields.
    const char* qpdfOptions;   // before the encryption options
    const char* qpdfBits;      // the key length and its options
    int32_t R;
    int32_t V;
    // In bits, unlike the Length inside a crypt filter, which the writing test gives in bytes.
    int32_t Length;
    // 1 is RC4, 2 is AES with a 128-bit key and 3 is AES with a 256-bit key, the same numbers that
    // readEncryption derives from the filter names.
    int32_t cryptMethod;
    const char* cryptFilter;   // CFM of the writing test, or null
};

constexpr Encryption kEncryptions[] = {
    {"R2", "--allow-weak-crypto", "40", 2, 1, 40, 1, nullptr},
    {"R3", "--allow-weak-crypto", "128 --use-aes=n", 3, 2, 128, 1, nullptr},
    {"R4", "", "128 --use-aes=y", 4, 4, 128, 2, "AESV2"},
    {"R5", "", "256 --force-R5", 5, 5, 256, 3, "AESV3"},
    {"R6", "", "256", 6, 5, 256, 3, "AESV3"},
};

// The writing test searches pdftotext's output for the words in parentheses, so the two must
// change together.
const char* kPlainContent = "BT /F1 24 Tf 20 100 Td (Hello secret world) Tj ET";

// Files that qpdf encrypted: authenticate's verdicts beside qpdf's, the
// same key, and every stream and the title string decrypted as qpdf shows
// them.
TEST(PcryptQpdfTest, ReadsFilesThatQpdfEncrypted)
{
    if (!haveQpdf())
        GTEST_SKIP() << "qpdf is not installed";
    ScratchDir dir;
    const std::string plainPath = dir / "plain.pdf";
    // The references are written by hand and follow the order of this list: 4 is the content
    // stream, 5 the font and 6 the information dictionary. The content is the only stream, which
    // the count further down depends on. The title's parentheses exercise the escapes in stringAt.
    writeFile(plainPath, numberedObjectsPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R "
                                   "/Resources << /Font << /F1 5 0 R >> >> >>",
                                   pdfStreamObject("", kPlainContent),
                                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                                   "<< /Title (A title \\(with parentheses\\)) >>"},
                                  "/Root 1 0 R /Info 6 0 R"));

    // For each password given: our result, and what qpdf says (opened, user
    // matched, owner matched). qpdf refuses a wrong password even when the
    // empty user password would open the file, where ours answers 6.
    struct Given {
        const char* password;
        int32_t result;
        int32_t resultR6;
        bool opened, user, owner;
    };
    const struct {
        const char* user;
        Given given[3];
    } users[] = {
        {"user",
         {{"user", pcrypt::kAuthUser, pcrypt::kAuthUser, true, true, false},
          {"owner", pcrypt::kAuthOwner, pcrypt::kAuthOwner, true, false, true},
          {"wrong", pcrypt::kAuthRefused, pcrypt::kAuthRefused, false, false, false}}},
        {"",
         {{"", pcrypt::kAuthEmptyUser, pcrypt::kAuthEmptyUser, true, true, false},
          {"owner", pcrypt::kAuthOwnerEmptyUser, pcrypt::kAuthOwnerEmptyUser, true, false, true},
          {"wrong", pcrypt::kAuthEmptyUser, pcrypt::kAuthEmptyUser, false, false, false}}},
    };

    for (const Encryption& e : kEncryptions) {
        for (const auto& u : users) {
            const std::string label = std::string(e.name) + (u.user[0] ? "" : " empty user");
            const std::string path = dir / (std::string(e.name) + (u.user[0] ? "" : "-empty") + ".pdf");
            // Object streams are disabled so that every object stands in the file as plain "N 0
            // obj" text and a classic trailer is written; objectText and fileTrailer find nothing
            // otherwise.
            const ToolRun made = runTool("qpdf", std::string(e.qpdfOptions) + " --object-streams=disable --encrypt '" +
                                                     u.user + "' owner " + e.qpdfBits + " -- '" + plainPath +
                                                     "' '" + path + "'");
            ASSERT_EQ(made.exitCode, 0) << label << ": " << made.output;
            const std::string file = readFile(path);
            const std::string trailer = fileTrailer(file);
            const pcrypt::PDFEncryptionTD entries = readEncryption(file, trailer);
            // Confirms that qpdf chose the intended revision before the expected results for that
            // revision are applied.
            ASSERT_EQ(entries.R, e.R) << label;

            std::string ownerKey;
            for (const Given& g : u.given) {
                // authenticate stores the key in the record it is given, so each password starts
                // from a fresh copy and cannot profit from the key of the one before.
                pcrypt::PDFEncryptionTD record = entries;
                const int32_t result = pcrypt::authenticate(record, g.password);
                EXPECT_EQ(result, e.R == 6 ? g.resultR6 : g.result) << label << " given '" << g.password << "'";
                const QpdfView qpdf = qpdfView(path, g.password);
                EXPECT_EQ(qpdf.opened, g.opened) << label << " given '" << g.password << "'";
                EXPECT_EQ(qpdf.userMatched, g.user) << label << " given '" << g.password << "'";
                EXPECT_EQ(qpdf.ownerMatched, g.owner) << label << " given '" << g.password << "'";
                const bool ownerByUs = result == pcrypt::kAuthOwner || result == pcrypt::kAuthOwnerEmptyUser ||
                                       result == pcrypt::kAuthOwnerAndUser;
                EXPECT_EQ(ownerByUs, qpdf.ownerMatched) << label << " given '" << g.password << "'";
                // The keys are compared only if qpdf accepted the password. For "wrong" with an
                // empty user password, authenticate still opens the file while qpdf refuses it, so
                // there is no qpdf key to compare with.
                if (qpdf.opened) {
                    EXPECT_EQ(hex(record.fileKey), qpdf.key) << label << " given '" << g.password << "'";
                }
                if (std::string(g.password) == "owner")
                    ownerKey = record.fileKey;
            }

            // Every stream, raw as qpdf gives it after decryption, and the
            // title string.
            pcrypt::PDFEncryptionTD record = entries;
            record.fileKey = ownerKey;
            const long size = numberValue(trailer, "Size").value_or(0);
            int streams = 0;
            // Size is one more than the highest object number, so the loop stops below it. Numbers
            // that are not found give an empty text and are skipped.
            for (int n = 1; n < size; ++n) {
                const std::string text = objectText(file, n);
                if (text.find("stream") == std::string::npos)
                    continue;
                std::string data = streamData(text);
                auto length = static_cast<int32_t>(data.size());
                // Decrypts in place and sets length to the size of the plain data, which for AES
                // is smaller because the vector and the padding drop out. Only the first length
                // bytes of data count afterwards.
                pcrypt::decryptObjectData(record, n, 0, bytes(data), length);
                // Raw stream data is decrypted but still compressed if qpdf compressed it, which
                // is the same stage that decryptObjectData reaches.
                const ToolRun raw = runTool("qpdf", "--password=owner --show-object=" + std::to_string(n) +
                                                        " --raw-stream-data '" + path + "'");
                EXPECT_EQ(hex(data.substr(0, size_t(length))), hex(raw.output)) << label << " stream " << n;
                ++streams;
            }
            // Without this count the loop would pass unnoticed if objectText found no stream at
            // all.
            EXPECT_EQ(streams, 1) << label;
            // qpdf may renumber objects when it writes, so the number is taken from the trailer
            // and not assumed to be 6. It must be the number in this file, as the object key
            // depends on it.
            const int info = int(numberValue(trailer, "Info").value_or(0));
            std::string title = stringValue(objectText(file, info), "Title").value_or("");
            auto length = static_cast<int32_t>(title.size());
            pcrypt::decryptObjectData(record, info, 0, bytes(title), length);
            const ToolRun shown =
                runTool("qpdf", "--password=owner --show-object=" + std::to_string(info) + " '" + path + "'");
            EXPECT_EQ(title.substr(0, size_t(length)), "A title (with parentheses)") << label;
            EXPECT_EQ(stringValue(shown.output, "Title").value_or("?"), "A title (with parentheses)") << label;
        }
    }
}

// One string or stream encrypted with its object's key, as the writers do:
// RC4 in place, AES behind a random vector.
std::string encryptObject(const pcrypt::PDFEncryptionTD& record, int object, const std::string& plain)
{
    std::string key;
    pcrypt::computeObjectKey(object, 0, record, key);
    if (record.cryptMethod < 2) {
        std::string data = plain;
        pcrypt::PDFEncryptionRC4().rc4String(data, static_cast<int32_t>(data.size()), key);
        return data;
    }
    uint8_t iv[16];
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(pcrypt::randomBytes(iv, sizeof iv));
    pcrypt::AesContext context;
    EXPECT_EQ(pcrypt::aesSetKey(context, pcrypt::kAesCbc, pcrypt::kAesEncrypt, bytes(key),
                                record.cryptMethod == 3 ? pcrypt::kAesKey256 : pcrypt::kAesKey128, iv),
              0);
    std::string data(reinterpret_cast<const char*>(iv), 16);
    // Leaves room for the vector, the text and up to one whole block of padding. The 12 bytes of
    // "Secret title" are padded to 16, so n is 16 and the result is cut from 44 to 32 bytes. A
    // negative n, meaning failure, is treated as 0 and leaves the vector alone.
    data.resize(16 + plain.size() + 16);
    const int32_t n =
        pcrypt::aesEncryptPadded(context, bytes(plain), static_cast<int32_t>(plain.size()), bytes(data) + 16);
    data.resize(16 + size_t(std::max(n, 0)));
    return data;
}

std::string hexString(const std::string& bytes)
{
    return "<" + hex(bytes) + ">";
}

// Files encrypted here: qpdf checks them with either password and finds
// our key, and pdftotext reads the page's text.
TEST(PcryptQpdfTest, QpdfOpensFilesEncryptedHere)
{
    if (!haveQpdf())
        GTEST_SKIP() << "qpdf is not installed";
    ScratchDir dir;
    std::vector<Encryption> cases(std::begin(kEncryptions), std::end(kEncryptions));
    // Revision 4 with RC4 reaches the cipher through a crypt filter named V2, and the next row
    // uses a key length between the usual 40 and 128 bits.
    cases.push_back({"R4 RC4", nullptr, nullptr, 4, 4, 128, 1, "V2"});
    cases.push_back({"R3 64 bits", nullptr, nullptr, 3, 2, 64, 1, nullptr});
    for (const Encryption& e : cases) {
        pcrypt::PDFEncryptionTD record;
        record.R = e.R;
        record.V = e.V;
        record.Length = e.Length;
        record.cryptMethod = e.cryptMethod;
        // The identifier must be in place before setUpEncryption, because up to revision 4 the
        // file key is computed from it, and the same bytes must go into the trailer below.
        record.ID.resize(16);
        ASSERT_TRUE(pcrypt::randomBytes(bytes(record.ID), 16));
        pcrypt::PDFPasswordTD passwords;
        passwords.userPassword = "user";
        passwords.ownerPassword = "owner";
        passwords.P = -1340; // no printing, no copying
        std::string error;
        ASSERT_TRUE(pcrypt::setUpEncryption(record, passwords, &error)) << e.name << ": " << error;

        std::string encrypt = "<< /Filter /Standard /V " + std::to_string(e.V) + " /R " + std::to_string(e.R) +
                              " /Length " + std::to_string(e.Length) + " /P " + std::to_string(record.P) +
                              " /O " + hexString(record.O) + " /U " + hexString(record.U);
        if (e.R >= 5)
            encrypt += " /OE " + hexString(record.OE) + " /UE " + hexString(record.UE) + " /Perms " +
                       hexString(record.Perms);
        // StmF and StrF both name StdCF, so streams and strings use the same cipher. Length is 32
        // or 16 bytes here, against 256 or 128 bits in the outer dictionary.
        if (e.cryptFilter)
            encrypt += std::string(" /CF << /StdCF << /AuthEvent /DocOpen /CFM /") + e.cryptFilter + " /Length " +
                       std::to_string(e.R >= 5 ? 32 : 16) + " >> >> /StmF /StdCF /StrF /StdCF";
        encrypt += " >>";

        // The name is built from the revision digit, the method and the key length, so the cases
        // do not overwrite each other: R4 gives ours-42128.pdf and R4 RC4 gives ours-41128.pdf.
        const std::string path = dir / (std::string("ours-") + e.name[1] + std::to_string(e.cryptMethod) +
                                        std::to_string(e.Length) + ".pdf");
        // The numbers 4 and 6 given to encryptObject must equal the positions of those objects in
        // the list, or readers derive a different object key. The encryption dictionary is object
        // 7, and its own strings are written without encryption.
        writeFile(path, numberedObjectsPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R "
                                  "/Resources << /Font << /F1 5 0 R >> >> >>",
                                  pdfStreamObject("", encryptObject(record, 4, kPlainContent)),
                                  "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                                  "<< /Title " + hexString(encryptObject(record, 6, "Secret title")) + " >>", encrypt},
                                 "/Root 1 0 R /Info 6 0 R /Encrypt 7 0 R /ID [" + hexString(record.ID) +
                                     hexString(record.ID) + "]"));

        for (const char* password : {"user", "owner"}) {
            const ToolRun check = runTool("qpdf", std::string("--password=") + password + " --check '" + path + "'");
            EXPECT_EQ(check.exitCode, 0) << e.name << " " << password << ":\n" << check.output;
            const QpdfView view = qpdfView(path, password);
            EXPECT_EQ(view.key, hex(record.fileKey)) << e.name << " " << password;
            EXPECT_EQ(view.userMatched, std::string(password) == "user") << e.name;
            EXPECT_EQ(view.ownerMatched, std::string(password) == "owner") << e.name;
        }
        EXPECT_FALSE(qpdfView(path, "wrong").opened) << e.name;
        const ToolRun title = runTool("qpdf", "--password=user --show-object=6 '" + path + "'");
        EXPECT_EQ(stringValue(title.output, "Title").value_or("?"), "Secret title") << e.name;
        const ToolRun text = runTool("pdftotext", "-upw user '" + path + "' -");
        // pdftotext is optional: without it only this check is left out, and the qpdf checks still
        // count.
        if (text.available) {
            EXPECT_NE(text.output.find("Hello secret world"), std::string::npos) << e.name << ": " << text.output;
        }

        // Reading our own file back.
        pcrypt::PDFEncryptionTD read = readEncryption(readFile(path), fileTrailer(readFile(path)));
        EXPECT_EQ(pcrypt::authenticate(read, "user"), pcrypt::kAuthUser) << e.name;
        EXPECT_EQ(hex(read.fileKey), hex(record.fileKey)) << e.name;
    }
}

} // namespace
