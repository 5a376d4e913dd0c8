// Arbitrary bytes as the passwords, options and document information of an
// encrypted document written to memory: the first bytes choose the version,
// revision, key length, permissions and metadata flag; then come the user
// and owner passwords and the information texts, separated by zero bytes.
// Refusals are result codes; a document that opens must close, carry an
// encryption dictionary exactly when one was asked, and show neither
// password. With bit 4 of the fifth byte the document is PDF/A-1b instead,
// unencrypted, and its XMP packet must be well-formed XML.

#include <RynPdfOut/PdfColorProfileLib.h>
#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfNavigationLib.h>
#include <RynPdfOut/PdfOptionTypes.h>
#include <RynPdfOut/PdfOptions.h>
#include <RynPdfOut/PdfPageLib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <libxml/parser.h>

namespace {

// The field at index of the zero-separated parts of text.
std::string fieldOf(const std::vector<std::string>& parts, size_t index)
{
    return index < parts.size() ? parts[index] : std::string();
}

// Bytes as UTF-16 units, two by two (a lone surrogate too).
std::u16string unitsOf(const std::string& bytes)
{
    std::u16string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
    return out;
}

// Writes the small document with the given protection; false when the
// writer refuses the request or the version.
bool writeDocument(PL_Version version, PL_EncryptOptionTD* request, bool objectStreams, const std::u16string& title,
    const std::u16string& author, const std::u16string& outline, std::string& pdf)
{
    C_Pdf* doc = nullptr;
    if (pl_Initial(&doc, 2) != 0)
        return false;
    std::ostringstream out;
    bool opened = false;
    if (pl_SetPdfVersion(doc, version) == 0 && (!request || pl_PutEncryptOpt(doc, request) == 0)) {
        pl_SetObjOpt(doc, objectStreams);
        PL_Info2TD info {};
        info.title = title.c_str();
        info.author = author.c_str();
        pl_SetDocInfo2(doc, &info);
        if (pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 200, 200) == 0) {
            opened = true;
            if (pl_IsPDFA(version)) {
                unsigned intent = 0;
                PL_OI_PropTD props {};
                if (pl_LoadGenOutputIntent(doc, pl_LoadSRGBColorProfile(doc), props, intent, true) != 0
                    || pl_SetOutputIntent(doc, intent, PL_OutputIntent_PDFA) != 0)
                    std::abort();
            }
            if (pl_CreatePages(doc) == 0 && pl_CreatePage(doc) == 0) {
                pl_Rect(doc, 10, 10, 50, 50);
                pl_Paint(doc, PL_Op_f, 0);
                pl_ClosePage(doc, false, false);
                pl_ClosePages(doc);
            }
            pl_AddOutline(doc, nullptr, outline.c_str(), true);
            if (pl_ClosePdf(doc) != 0)
                std::abort();
        }
    }
    pl_Finish(&doc);
    pdf = out.str();
    return opened;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    static constexpr PL_Version kVersions[] = { PL_PDF13, PL_PDF14, PL_PDF15, PL_PDF16, PL_PDF17 };
    const PL_Version version = kVersions[data[0] % 5];
    PL_EncryptOptionTD request {};
    request.revision = data[1] % 7;
    request.keyLength = data[2] * 2;
    // 0xFF: every permission; else restrictions from the byte's bits.
    request.permissions = data[3] == 0xFF ? -4 : static_cast<int32_t>(static_cast<uint32_t>(data[3]) << 2 | 0xFFFFF000u);
    request.encryptMetadata = data[4] & 1;
    const bool objectStreams = data[4] & 2;
    std::vector<std::string> parts(1);
    for (size_t i = 5; i < size; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    const std::string user = fieldOf(parts, 0).substr(0, 32), owner = fieldOf(parts, 1).substr(0, 32);
    std::memcpy(request.userPassword, user.data(), user.size());
    std::memcpy(request.masterPassword, owner.data(), owner.size());
    const std::u16string title = unitsOf(fieldOf(parts, 2)), author = unitsOf(fieldOf(parts, 3));
    const std::u16string outline = unitsOf(fieldOf(parts, 4));

    std::string pdf;
    if (data[4] & 4) {
        // The information goes through the XMP packet of a PDF/A file.
        if (!writeDocument(PL_PDFA1b, nullptr, false, title, author, outline, pdf))
            std::abort();
        const size_t begin = pdf.find("<?xpacket begin");
        const size_t end = pdf.find("<?xpacket end=\"w\"?>", begin);
        if (begin == std::string::npos || end == std::string::npos)
            std::abort();
        const std::string packet = pdf.substr(begin, end + 19 - begin);
        xmlDocPtr parsed = xmlReadMemory(packet.data(), static_cast<int>(packet.size()), "xmp.xml", nullptr,
            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!parsed)
            std::abort();
        xmlFreeDoc(parsed);
        return 0;
    }
    if (!writeDocument(version, &request, objectStreams, title, author, outline, pdf))
        return 0;
    // A password always asks for protection and no request asks for none;
    // restrictions alone may restrict nothing at the chosen revision (which
    // reads only some of the bits), so they decide nothing here.
    const bool encrypted = pdf.find("/Encrypt ") != std::string::npos;
    if ((!user.empty() || !owner.empty()) && !encrypted)
        std::abort();
    if (user.empty() && owner.empty() && request.permissions == -4 && encrypted)
        std::abort();
    // The passwords are secrets: a long one never shows in the file. Only a
    // password with a byte outside ASCII is looked for: ASCII text such as
    // "/Size 14 /Index[0 " is also what the file's own syntax may say, while
    // twelve such bytes in coded data by chance are out of reach.
    for (const std::string* password : { &user, &owner }) {
        const bool distinctive = std::any_of(password->begin(), password->end(),
            [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
        if (distinctive && password->size() >= 12 && pdf.find(*password) != std::string::npos)
            std::abort();
    }
    return 0;
}
