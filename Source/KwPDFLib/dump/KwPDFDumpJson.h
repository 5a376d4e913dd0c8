#pragma once

// What the library read of a document, as JSON in one fixed layout that
// tests/oracle/document_dump.py prints from qpdf and pikepdf too, so the
// two compare as text: the version, the objects in use of the
// cross-reference map, the trailer's /Root, /Info, /Encrypt and /ID, and
// the object number of every page in page order.

#include "document/KwPDFImpl.h"
#include "document/KwPDFPageTree.h"
#include "object/KwPDFObjectImpl.h"

#include <KwPDFLib/KwPDFNameEnum.h>

#include <cctype>
#include <string>

namespace KwPDFDump {

// The bytes in lower-case hexadecimal, as the hex string's writing gives
// them.
inline std::string hexOf(const std::string& bytes)
{
    std::string out = KwCommonNS::makeKw<KwPDFNS::KwPDFObjectHexString>(bytes)->serialize();
    out = out.substr(1, out.size() - 2);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A trailer entry that is a reference as "n g R", else null.
inline std::string referenceOf(const KwPDFNS::KwPDFObjectDictionary* trailer, KwPDFNS::KwPDFNameEnum key)
{
    if (!trailer)
        return "null";
    KwPDFNS::KwPDFObjectPtr value = trailer->lookup(KwPDFNS::KwPDFName(key).toKwName());
    auto* reference = KwCommonNS::kw_cast<KwPDFNS::KwPDFObjectIndirect>(value.get());
    if (!reference)
        return "null";
    return "\"" + std::to_string(reference->getTarget().getObjectNumber()) + " "
        + std::to_string(reference->getTarget().getGeneration()) + " R\"";
}

// The cross-reference part: one line per object in use.
inline std::string xrefJson(const KwPDFNS::KwPDFImpl& document)
{
    std::string out = "  \"xref\": [";
    bool first = true;
    for (const auto& [number, entry] : document.xrefMap()) {
        if (entry.offset == 0)
            continue;
        out += first ? "\n" : ",\n";
        first = false;
        if (entry.inObjectStream())
            out += "    [" + std::to_string(number) + ", \"compressed\", " + std::to_string(entry.generation) + ", "
                + std::to_string(entry.index) + "]";
        else
            out += "    [" + std::to_string(number) + ", \"uncompressed\", " + std::to_string(entry.offset) + ", "
                + std::to_string(entry.generation) + "]";
    }
    return out + (first ? "]" : "\n  ]");
}

// /Root and /Info of the newest trailers that hold them (as the library
// resolves them), /Encrypt and /ID of the newest trailer.
inline std::string trailerJson(const KwPDFNS::KwPDFImpl& document)
{
    std::string id = "null";
    if (const KwPDFNS::KwPDFObjectDictionary* newest = document.newestTrailer().get()) {
        KwPDFNS::KwPDFObjectPtr value = newest->lookup(KwPDFNS::KwPDFName(KwPDFNS::KPN_ID).toKwName());
        auto* array = KwCommonNS::kw_cast<KwPDFNS::KwPDFObjectArray>(value.get());
        if (array && array->size() >= 2 && array->getElement(0)->isString() && array->getElement(1)->isString())
            id = "[\"" + hexOf(array->getElement(0)->getString()) + "\", \"" + hexOf(array->getElement(1)->getString())
                + "\"]";
    }
    return "  \"trailer\": {\"Root\": " + referenceOf(document.rootTrailer().get(), KwPDFNS::KPN_Root)
        + ", \"Info\": " + referenceOf(document.infoTrailer().get(), KwPDFNS::KPN_Info)
        + ", \"Encrypt\": " + referenceOf(document.newestTrailer().get(), KwPDFNS::KPN_Encrypt) + ", \"ID\": " + id
        + "}";
}

// The pages by number, or by walking with getNextPage when walk is set.
inline std::string pagesJson(KwPDFNS::KwPDFImpl& document, bool walk)
{
    std::string out = "  \"pages\": [";
    const int32_t count = document.getPageCount();
    KwPDFNS::KwPDFPageImpl page;
    for (int32_t n = 1; n <= count; ++n) {
        KwPDFNS::KwPDFPageImpl next;
        const bool found = walk ? document.getNextPage(next, n == 1 ? nullptr : &page) : document.getPage(next, n);
        if (!found)
            break;
        page = next;
        out += (n == 1 ? "" : ", ") + std::to_string(page.record.dictionary->getObjectId().getObjectNumber());
    }
    return out + "]";
}

// The pages are found first, so the map shows what finding them read.
inline std::string documentJson(KwPDFNS::KwPDFImpl& document, bool walk = false)
{
    const std::string pages = pagesJson(document, walk);
    return "{\n  \"version\": " + std::to_string(document.pdfVersion()) + ",\n" + xrefJson(document) + ",\n"
        + trailerJson(document) + ",\n" + pages + "\n}\n";
}

} // namespace KwPDFDump
