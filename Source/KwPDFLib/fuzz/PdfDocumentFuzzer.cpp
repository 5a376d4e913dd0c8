// Whole documents: the bytes as a file after a first byte that chooses the
// password (empty, the user password "u", the owner password "o", a wrong
// one), whether linearized access is asked for and whether the input's
// length is known. The document is opened, then asked for its page count,
// every page by number and, on a second document, by getNextPage from no
// page to the last, and every object of its cross-reference map by
// number; then the document-level readers, the outline, the named
// destinations and the embedded files' tree. Errors of the library
// (KwPDFError) are answers; nothing may
// crash, hang or read outside its buffers. The walks are bounded so that
// one input stays quick.

#include "document/KwPDFImpl.h"
#include "document/KwPDFNameTree.h"
#include "document/KwPDFNavigationRecords.h"
#include "document/KwPDFPageTree.h"
#include "object/KwPDFObjectImpl.h"

#include <KwPDFLib/KwPDFAction.h>
#include <KwPDFLib/KwPDFDestination.h>
#include <KwPDFLib/KwPDFDocumentInfo.h>
#include <KwPDFLib/KwPDFError.h>
#include <KwPDFLib/KwPDFFileRecords.h>
#include <KwPDFLib/KwPDFNameEnum.h>
#include <KwPDFLib/KwPDFOutline.h>
#include <KwPDFLib/KwPDFViewerPreferences.h>

#include <KwCommon/KwLang.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace KwPDFNS;

constexpr int32_t kMaxPages = 2000;
constexpr size_t kMaxObjects = 4000;
constexpr int kMaxNames = 200;

// The document-level questions, the outline and the name trees.
void askDocument(KwPDFImpl& document)
{
    document.readDocumentInfo();
    document.getLanguage();
    document.getOpenAction();
    document.getPageLayout();
    document.getPageMode();
    document.getOCProperties();
    document.readViewerPreferences(document.catalog().get());
    if (KwPtr<KwPDFDocumentOutline> outline = document.readDocumentOutline(document.catalog().get())) {
        for (const auto& [key, item] : outline->record().items)
            if (auto* goTo = KwCommonNS::kw_cast<KwPDFActionGoTo>(item->getAction()))
                if (auto* target = KwCommonNS::kw_cast<KwPDFExplicitDestination>(goTo->getDestination()))
                    target->getPageNumber(&document);
    }
    int asked = 0;
    const KwPtr<KwPDFNameTreeMap> dests = document.getNameTreeMap(KwPDFName(KPN_Dests));
    for (const auto& [text, entry] : dests->entries) {
        if (++asked > kMaxNames)
            break;
        document.resolveNamedDestination(text);
    }
    document.resolveNamedDestination(u"Chapter1");
    asked = 0;
    const KwPtr<KwPDFNameTreeMap> files = document.getNameTreeMap(KwPDFName(KPN_EmbeddedFiles));
    for (const auto& [text, entry] : files->entries) {
        if (++asked > kMaxNames)
            break;
        document.getEmbeddedFile(text);
    }
}

const char16_t* const kPasswords[] = { u"", u"u", u"o", u"wrong" };

void walk(const std::string& bytes, uint8_t choice, bool byNumber)
{
    std::istringstream input(bytes);
    KwPDFImpl document;
    if (choice & 4)
        document.setFlags(document.flags() | KwPDFImpl::FlagLinearizedAccess);
    const int64_t length = (choice & 8) ? -1 : static_cast<int64_t>(bytes.size());
    try {
        KwPDFErrorCode result = document.openStream(input, (choice & 16) != 0, length, kPasswords[choice & 3]);
        if (result == PDFN_PasswordRequired)
            result = document.setPassword(u"u");
        if (result != PDF_Success)
            return;
        const int32_t count = document.getPageCount();
        KwPDFPageImpl page;
        for (int32_t n = 1; n <= count && n <= kMaxPages; ++n) {
            KwPDFPageImpl next;
            if (!(byNumber ? document.getPage(next, n) : document.getNextPage(next, n == 1 ? nullptr : &page)))
                break;
            page = next;
            if (page.record.dictionary)
                document.getPageNumber(static_cast<int32_t>(page.record.dictionary->getObjectId().getObjectNumber()));
        }
        if (!byNumber) {
            askDocument(document);
            return;
        }
        std::vector<int32_t> numbers;
        for (const auto& [number, entry] : document.xrefMap()) {
            if (numbers.size() == kMaxObjects)
                break;
            numbers.push_back(number);
        }
        for (int32_t number : numbers)
            document.resolve(static_cast<uint32_t>(number), 0);
    } catch (const KwPDFError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    walk(bytes, data[0], true);
    walk(bytes, data[0], false);
    return 0;
}
