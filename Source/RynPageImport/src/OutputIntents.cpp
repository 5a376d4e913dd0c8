// What the source is as a whole: its output intents, and its version and
// PDF/A or PDF/X conformance.

#include <RynPageImport/PageImport.h>

#include "PdfText.h"
#include "SourceFile.h"
#include "rynpageimport_findingvalue/PdfLexer.h"
#include "rynpageimport_findingvalue/ValueCollector.h"

#include <unicode/unistr.h>

#include <cstdio>

namespace RynPageImportNS {

namespace {

// Keys whose values are collected as strings. The getters below ask for these same spellings,
// slash included.
const char* const kIntentKeys[] = {"/Info", "/OutputConditionIdentifier", "/RegistryName",
                                   "/OutputCondition"};

// Builds an empty table naming the keys to collect and the kind of value each may hold. The
// collector fills it, and the table then serves as the stored intent. followKey is set only for
// intents given by reference.
std::unique_ptr<CKeyValueTable> intentTable(bool followKey)
{
    auto table = std::make_unique<CKeyValueTable>();
    for (const char* key : kIntentKeys)
        table->addKey(key, VT_STRING);
    table->addKey("/DestOutputProfile", VT_STREAM);
    table->addKey("/S", VT_NAME);
    if (followKey)
        table->addKey("/OutputIntents", VT_NONE);
    return table;
}

// Fills an intent's table from its dictionary text, or from object (num,
// gen) when the text is empty. False when that cannot be read.
bool collectIntent(CKeyValueTable& table, CSourFile& source, std::string text, int32_t num, int32_t gen)
{
    try {
        // Empty text is the signal to read object (num, gen), so a caller holding a dictionary
        // must pass its text, which has at least its brackets.
        if (text.empty()) {
            CValueCollector intent(table, source, num, gen);
            intent.run();
        } else {
            CValueCollector intent(table, source, std::move(text));
            intent.run();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The value of an XMP property written as an attribute (name="v") or as an
// element (<name>v</name>), or "".
std::string xmpProperty(const std::string& xmp, const std::string& name)
{
    // Tries each occurrence of the name until one is followed by a usable value. For
    // pdfaid:part="1" the name ends at 11, the quote is at 12 and the closing one at 14, so
    // substr(13, 1) gives "1".
    for (size_t at = xmp.find(name); at != std::string::npos; at = xmp.find(name, at + 1)) {
        size_t p = at + name.size();
        while (p < xmp.size() && (xmp[p] == ' ' || xmp[p] == '\t' || xmp[p] == '\r' || xmp[p] == '\n'))
            ++p;
        if (p >= xmp.size())
            break;
        if (xmp[p] == '=' && p + 1 < xmp.size()) {
            const size_t q = xmp.find_first_not_of(" \t\r\n", p + 1);
            // An equals sign without a quoted value is no attribute; the search goes on with the
            // next occurrence.
            if (q == std::string::npos || (xmp[q] != '"' && xmp[q] != '\''))
                continue;
            // The closing quote must be the same character as the opening one, so a value in
            // double quotes may hold an apostrophe.
            const size_t end = xmp.find(xmp[q], q + 1);
            if (end != std::string::npos)
                return xmp.substr(q + 1, end - q - 1);
        } else if (xmp[p] == '>') {
            const size_t end = xmp.find('<', p + 1);
            if (end != std::string::npos)
                return xmp.substr(p + 1, end - p - 1);
        }
    }
    return std::string();
}

// The PDF/A level the catalog's metadata declares (pdfaid:part and
// pdfaid:conformance), or 0 when it declares none.
int32_t xmpPdfaLevel(CSourFile& source)
{
    const ObjKey metadata = source.catalog.metadataRef;
    if (metadata.objNum <= 0)
        return 0;
    CValueFinder finder(VT_STREAM, source);
    // The finder is handed the reference as PDF text, such as "12 0 R", and the result is searched
    // as plain text without an XML parser.
    const std::string xmp
        = finder.findValue(std::to_string(metadata.objNum) + " " + std::to_string(metadata.genNum) + " R");
    std::string part = xmpProperty(xmp, "pdfaid:part");
    const std::string conformance = xmpProperty(xmp, "pdfaid:conformance");
    // Trims both ends. A part of nothing but white space becomes empty: the first erase gets npos
    // as its length and removes everything, and the second then starts at npos + 1, which is 0.
    part.erase(0, part.find_first_not_of(" \t\r\n"));
    part.erase(part.find_last_not_of(" \t\r\n") + 1);
    if (part.empty())
        return 0;
    // Only part 1 is told apart by conformance letter; another part gives the general PDF/A value.
    if (part != "1")
        return PL_PDFA_Mask;
    if (conformance.find_first_of("Aa") != std::string::npos)
        return PL_PDFA1a;
    if (conformance.find_first_of("Bb") != std::string::npos)
        return PL_PDFA1b;
    return PL_PDFA_Mask;
}

} // namespace

// Reads the catalog's /OutputIntents array and turns each usable element into one table in
// outputIntents. It runs from afterOpening, once the password check has set the file key, since
// the strings of an intent may be encrypted.
void CRynPageImport::loadOutputIntents()
{
    // A reload replaces the intents read before.
    outputIntents.clear();
    outputIntentCount = 0;
    CSourFile& source = *sourceFile;
    // An intent (or an /OutputIntents array) whose object cannot be read
    // is no intent; the others stay.
    CKeyValueTable found;
    found.addKey("/OutputIntents", VT_ARRAY);
    // A catalog that cannot be collected leaves the source with no intents, as the list and count
    // are already reset.
    try {
        CValueCollector catalog(found, source);
        catalog.run();
    } catch (const std::exception&) {
        return;
    }
    if (found.getValueCount("/OutputIntents") == 0)
        return;
    const std::string array = found.getValue("/OutputIntents");
    // Every element that is a dictionary or a reference is one intent, read
    // from its own dictionary.
    ScanState s(array.data(), array.data() + array.size());
    skipWhiteSpaces(s);
    if (s.atEnd() || *s.cur != '[')
        return;
    ++s.cur;
    // The cap keeps the number of intents within the uint16_t count: at most 65535 are stored.
    while (!s.atEnd() && outputIntents.size() < 0xFFFF) {
        skipWhiteSpaces(s);
        if (s.atEnd() || *s.cur == ']')
            break;
        // Marks the start of the element. A matcher that succeeds moves s.cur past it, so the text
        // between the two is the element.
        const char* at = reinterpret_cast<const char*>(s.cur);
        // Order matters here. A dictionary is tried before a hexadecimal string because both open
        // with "<", and a reference before regular characters, or "12 0 R" would be taken as the
        // lone number 12.
        if (matchDictionary(s)) {
            auto table = intentTable(false);
            if (collectIntent(*table, source, std::string(at, reinterpret_cast<const char*>(s.cur)), 0, 0))
                outputIntents.push_back(std::move(table));
        } else if (matchReference(s)) {
            int32_t num = 0;
            int32_t gen = 0;
            // For "12 0 R" this gives num 12 and gen 0. Skipping with continue cannot loop
            // forever, because s.cur already stands behind the reference.
            if (std::sscanf(std::string(at, reinterpret_cast<const char*>(s.cur)).c_str(), "%d %d", &num, &gen) != 2)
                continue;
            auto table = intentTable(true);
            if (collectIntent(*table, source, std::string(), num, gen))
                outputIntents.push_back(std::move(table));
        } else if (!matchArray(s) && !matchLiteralString(s) && !matchHexString(s) && !matchRegularChars(s)) {
            // Other elements are passed over whole. A byte that nothing matches is stepped over
            // alone, so each round moves forward and the loop ends.
            ++s.cur;
        }
    }
    outputIntentCount = static_cast<uint16_t>(outputIntents.size());
}

uint16_t CRynPageImport::getOutputIntentsCount() const
{
    return outputIntentCount;
}

// Shared by the getters below. An index past the last intent gives an empty string, not an error.
std::string CRynPageImport::intentValue(uint16_t index, const char* key) const
{
    return index < outputIntents.size() ? outputIntents[index]->getValue(key) : std::string();
}

std::string CRynPageImport::getOPIS(uint16_t index) const
{
    return intentValue(index, "/S");
}

std::string CRynPageImport::getOPIOutputConditionIdentifier(uint16_t index) const
{
    return intentValue(index, "/OutputConditionIdentifier");
}

std::string CRynPageImport::getOPIRegistryName(uint16_t index) const
{
    return intentValue(index, "/RegistryName");
}

std::string CRynPageImport::getOPIDestOutputProfile(uint16_t index) const
{
    return intentValue(index, "/DestOutputProfile");
}

void CRynPageImport::getOPIInfo(uint16_t index, icu::UnicodeString& out) const
{
    // Cleared first, so that an index out of range leaves an empty string and not the caller's old
    // text.
    out.remove();
    if (index < outputIntents.size())
        out = pdfTextToUnicode(intentValue(index, "/Info"));
}

void CRynPageImport::getOPIOutputCondition(uint16_t index, icu::UnicodeString& out) const
{
    out.remove();
    if (index < outputIntents.size())
        out = pdfTextToUnicode(intentValue(index, "/OutputCondition"));
}

// Works in three steps: the intents note whether PDF/X or PDF/A is claimed, the information
// dictionary or the metadata narrows the claim to a level, and without a claim the header's
// version number is the answer.
PL_Version CRynPageImport::getVersion() const
{
    int32_t notedX = 0;
    int32_t notedA = 0;
    for (const auto& intent : outputIntents) {
        // A name value keeps its slash, hence the slash in the comparisons.
        const std::string s = intent->getValue("/S");
        if (s == "/GTS_PDFA1")
            notedA = PL_PDFA1a;
        else if (s == "/GTS_PDFX")
            notedX = PL_PDFX1a_2001;
    }
    const ObjKey info = sourceFile ? sourceFile->fileInfo.infoRef : ObjKey{};
    // Both an intent of a known kind and an information dictionary are needed for a conformance
    // answer; otherwise the header decides.
    if ((notedX || notedA) && info.objNum != 0) {
        CKeyValueTable keys;
        keys.addKey("/GTS_PDFXVersion", VT_STRING);
        keys.addKey("/GTS_PDFAVersion", VT_STRING);
        keys.addKey("/GTS_PDFXConformance", VT_STRING);
        // An information dictionary that cannot be read names no level.
        try {
            CValueCollector collector(keys, *sourceFile, info.objNum, info.genNum);
            collector.run();
        } catch (const std::exception&) {
        }
        int32_t x = notedX;
        // The key can set a PDF/X level even where only a PDF/A intent was noted. Without the key,
        // the level noted from the intent stands.
        if (keys.getValueCount("/GTS_PDFXVersion")) {
            const std::string v = keys.getValue("/GTS_PDFXVersion");
            const auto has = [&v](const char* t) { return v.find(t) != std::string::npos; };
            if (has("PDF/X-1:2001")) {
                x = PL_PDFX1_2001;
                // A PDF/X-1a:2001 file writes "PDF/X-1:2001" as its version and "PDF/X-1a:2001" as
                // its conformance, so the second key has to be looked at to tell it from plain
                // X-1.
                if (keys.getValueCount("/GTS_PDFXConformance")
                    && keys.getValue("/GTS_PDFXConformance").find("PDF/X-1a:2001") != std::string::npos)
                    x = PL_PDFX1a_2001;
            } else if (has("PDF/X-1a:2001")) {
                x = PL_PDFX1a_2001;
            } else if (has("PDF/X-3:2002")) {
                x = PL_PDFX3_2002;
            } else if (has("PDF/X-1a:2003")) {
                x = PL_PDFX1a_2003;
            } else if (has("PDF/X-2:2003")) {
                x = PL_PDFX2_2003;
            } else if (has("PDF/X-3:2003")) {
                x = PL_PDFX3_2003;
            } else {
                // The key is there but names no version from the list, so only the general PDF/X
                // value can be given.
                x = PL_PDFX_Mask;
            }
        }
        int32_t a = notedA;
        if (keys.getValueCount("/GTS_PDFAVersion")) {
            const std::string v = keys.getValue("/GTS_PDFAVersion");
            a = v.find("PDF/A-1a") != std::string::npos   ? PL_PDFA1a
                : v.find("PDF/A-1b") != std::string::npos ? PL_PDFA1b
                                                           : PL_PDFA_Mask;
        } else if (a) {
            // Without the Info key the metadata tells the level: a PDF/A-1b
            // source must not pass for 1a.
            try {
                if (const int32_t level = xmpPdfaLevel(*sourceFile))
                    a = level;
            } catch (const std::exception&) {
                // Metadata that cannot be read leaves the level noted.
            }
        }
        if ((x & a) != 0)
            return static_cast<PL_Version>(x | a);
        // When both are set but share no bit, the PDF/X level is returned and the PDF/A level is
        // dropped.
        if (x)
            return static_cast<PL_Version>(x);
        if (a)
            return static_cast<PL_Version>(a);
    }
    // The minor number itself is the returned value: "PDF-1.4" gives 4. Text that matches none of
    // 0 to 6, an empty version included, falls through to PL_PDF17.
    for (int minor = 0; minor <= 6; ++minor)
        if (sourceVersion.find("PDF-1." + std::to_string(minor)) != std::string::npos)
            return static_cast<PL_Version>(minor);
    return PL_PDF17;
}

} // namespace RynPageImportNS
