// XMP metadata: the document packet of a PDF/A file (the document
// information mirrored into the Dublin Core, XMP basic, Adobe PDF and media
// management schemas), the rights packet of a font, and the uncompressed
// metadata stream that carries either.

#include "C_Pdf.h"
#include "PdfConformance.h"
#include "PdfEncryption.h"
#include "PdfErrors.h"
#include "PdfXmp.h"

#include <Codec/Pcrypt.h>

#include <cstdio>

namespace {

constexpr int32_t kMetadataKind = 30; // never in an object stream

constexpr const char* kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr const char* kPdfNamespace = "http://ns.adobe.com/pdf/1.3/";

// The one schema the packet declares for PDF/A: Trapped of the Adobe PDF
// schema. One line; its only line feed ends it.
constexpr const char kXmpExtensionSchema[]
    = "<pdfaExtension:schemas> \t\t\t\t<rdf:Bag> \t\t\t\t   <rdf:li rdf:parseType=\"Resource\"> \t\t\t\t\t  "
      "<pdfaSchema:namespaceURI>http://ns.adobe.com/pdf/1.3/</pdfaSchema:namespaceURI>"
      "<pdfaSchema:prefix>pdf</pdfaSchema:prefix> \t\t\t\t\t  "
      "<pdfaSchema:schema>Adobe PDF Schema</pdfaSchema:schema> \t\t\t\t\t  <pdfaSchema:property> \t\t\t\t\t\t "
      "<rdf:Seq> \t\t\t\t\t\t\t<rdf:li rdf:parseType=\"Resource\"> \t\t\t\t\t\t\t   "
      "<pdfaProperty:category>internal</pdfaProperty:category> \t\t\t\t\t\t\t   "
      "<pdfaProperty:description>A name object indicating whether the document has been modified to include "
      "trapping information</pdfaProperty:description> \t\t\t\t\t\t\t   "
      "<pdfaProperty:name>Trapped</pdfaProperty:name> \t\t\t\t\t\t\t   "
      "<pdfaProperty:valueType>Text</pdfaProperty:valueType> \t\t\t\t\t\t\t</rdf:li> \t\t\t\t\t\t "
      "</rdf:Seq> \t\t\t\t\t  </pdfaSchema:property> \t\t\t\t   </rdf:li> \t\t\t\t</rdf:Bag> \t\t\t "
      "</pdfaExtension:schemas>\n";

// Escapes first and converts afterwards, for text that goes between tags. Quotes are not escaped,
// so the result does not suit an attribute value.
std::string xmpUtf8(const UnicodeString& text)
{
    UnicodeString escaped;
    XmlEscapeText(text, escaped);
    std::string out;
    escaped.toUTF8String(out);
    return out;
}

// Without escaping, as input for the digest of PdfXmpDocumentId rather than for the packet.
std::string plainUtf8(const UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Leaves the element open: the caller adds its content and then the closing rdf:Description tag.
// prefix and ns go in as they are and must not contain markup.
void openXmpBlock(std::string& out, const char* prefix, const char* ns)
{
    out += "<rdf:Description rdf:about=\"\"\nxmlns:";
    out += prefix;
    out += "=\"";
    out += ns;
    out += "\">\n";
}

// The value goes in unescaped, so free text has to pass through xmpUtf8 first. An empty value
// still writes both tags.
void xmpElement(std::string& out, const char* tag, std::string_view value)
{
    out += '<';
    out += tag;
    out += '>';
    out += value;
    out += "</";
    out += tag;
    out += ">\n";
}

} // namespace

// Clears target before reading source, so the two must be different strings. Only & and < are
// replaced: a<b&c becomes a&lt;b&amp;c.
void XmlEscapeText(const UnicodeString& source, UnicodeString& target)
{
    target.remove();
    const int32_t n = source.length();
    for (int32_t i = 0; i < n;) {
        const UChar32 c = source.char32At(i);
        // Steps over both halves of a surrogate pair at once. A lone surrogate comes back from
        // char32At as itself, with length 1, and falls into the dropped range below.
        i += U16_LENGTH(c);
        if (c == u'&') {
            target += u"&amp;";
        } else if (c == u'<') {
            target += u"&lt;";
        } else if ((c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE
            || c == 0xFFFF) {
            // Not a character of XML 1.0 (a control or a lone surrogate):
            // dropped, so that the packet stays well-formed.
        } else {
            target.append(c);
        }
    }
}

// Turns a PDF date into the ISO 8601 form that XMP uses. The D: prefix may be absent; without 14
// leading digits the result is empty, and writeDocumentXmp then writes an empty date element.
std::string PdfXmpDateOf(std::string_view pdfDate)
{
    // "D:YYYYMMDDHHmmSS" and a zone: "Z", or "+HH'mm'" / "-HH'mm'".
    if (pdfDate.substr(0, 2) == "D:")
        pdfDate.remove_prefix(2);
    if (pdfDate.size() < 14)
        return {};
    for (size_t i = 0; i < 14; ++i)
        if (pdfDate[i] < '0' || pdfDate[i] > '9')
            return {};
    std::string out;
    out.append(pdfDate.substr(0, 4)).append("-").append(pdfDate.substr(4, 2)).append("-");
    out.append(pdfDate.substr(6, 2)).append("T").append(pdfDate.substr(8, 2)).append(":");
    out.append(pdfDate.substr(10, 2)).append(":").append(pdfDate.substr(12, 2));
    const std::string_view zone = pdfDate.substr(14);
    // Takes a zone only with all seven characters, so that +01'30' becomes +01:30, the apostrophe
    // at position 3 being skipped. Z, a missing zone and anything shorter are written as +00:00.
    if (zone.size() >= 7 && (zone[0] == '+' || zone[0] == '-'))
        out.append(zone.substr(0, 3)).append(":").append(zone.substr(4, 2));
    else
        out.append("+00:00");
    return out;
}

// Derives the identifier from the document information, so the same information gives the same
// identifier and a changed date normally gives another. The order in which the fields are joined
// is part of the result: reordering them changes the identifiers.
std::string PdfXmpDocumentId(const PdfInfoRecord& info)
{
    std::string all = plainUtf8(info.author) + info.creationDate + plainUtf8(info.creator) + plainUtf8(info.keywords)
        + info.modDate + plainUtf8(info.subject) + plainUtf8(info.title) + info.xmpDate;
    std::string digest;
    pcrypt::md5String(all, digest, 16);
    std::string out = "uuid:";
    // Room for two hex digits and the terminating null.
    char hex[3];
    for (size_t i = 0; i < digest.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give a 16-byte digest the usual UUID grouping of 8,
        // 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        // The cast to uint8_t comes first because char may be signed: the byte 0xAB would
        // otherwise widen to ffffffab and be cut to ff by the buffer size.
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(static_cast<uint8_t>(digest[i])));
        out += hex;
    }
    return out;
}

// Appends the packet to out and keeps what is already there. Some elements are written even when
// their value is empty, while keywords, trapped, title and author are left out when they have
// none.
void C_Pdf::writeDocumentXmp(const PdfInfoRecord& info, const UnicodeString& producer, std::string& out)
{
    const int32_t level = conformance().pdfaMode;
    const bool pdfa = level == 1 || level == 2;
    // The begin attribute holds the UTF-8 bytes of the byte order mark, which tell a reader the
    // encoding; the id is the fixed one of the XMP standard.
    out += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
    out += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n";
    out += "<rdf:RDF xmlns:rdf=\"";
    out += kRdfNamespace;
    out += "\">\n";

    openXmpBlock(out, "pdfaid", "http://www.aiim.org/pdfa/ns/id/");
    // Both levels are part 1 of PDF/A: level 1 writes conformance A and level 2 writes B. At
    // another level the three elements stay but are empty.
    xmpElement(out, "pdfaid:part", pdfa ? "1" : "");
    xmpElement(out, "pdfaid:amd", pdfa ? "ISO 19005-1:2005" : "");
    xmpElement(out, "pdfaid:conformance", level == 1 ? "A" : level == 2 ? "B" : "");
    out += "</rdf:Description>\n";

    openXmpBlock(out, "xmpMM", "http://ns.adobe.com/xap/1.0/mm/");
    xmpElement(out, "xmpMM:DocumentID", PdfXmpDocumentId(info));
    xmpElement(out, "xmpMM:VersionID", "1");
    xmpElement(out, "xmpMM:RenditionClass", "default");
    out += "</rdf:Description>\n";

    // The producer, creator and dates as the information dictionary has
    // them: PDF/A wants the two to agree.
    openXmpBlock(out, "pdf", kPdfNamespace);
    xmpElement(out, "pdf:Producer", xmpUtf8(producer));
    if (!info.keywords.isEmpty())
        xmpElement(out, "pdf:Keywords", xmpUtf8(info.keywords));
    // The extension schema further down declares this property and is written whether or not the
    // property is.
    if (info.trappedSet)
        xmpElement(out, "pdf:Trapped", info.trapped);
    out += "</rdf:Description>\n";

    openXmpBlock(out, "xmp", "http://ns.adobe.com/xap/1.0/");
    xmpElement(out, "xmp:CreatorTool", xmpUtf8(info.creator));
    xmpElement(out, "xmp:ModifyDate", PdfXmpDateOf(info.modDate));
    xmpElement(out, "xmp:CreateDate", PdfXmpDateOf(info.creationDate));
    out += "</rdf:Description>\n";

    out += "<rdf:Description rdf:about=\"\"\n"
           "xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"\n"
           "xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\"\n"
           "xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n";
    out += kXmpExtensionSchema;
    out += "</rdf:Description>\n";

    openXmpBlock(out, "dc", "http://purl.org/dc/elements/1.1/");
    out += "<dc:format>application/pdf</dc:format>\n";
    // dc:description and dc:title are language alternatives in XMP, hence the rdf:Alt around a
    // single entry with its language.
    out += "<dc:description>\n<rdf:Alt>\n<rdf:li xml:lang=\"x-default\">";
    out += xmpUtf8(info.subject);
    out += "</rdf:li>\n</rdf:Alt>\n</dc:description>\n";
    if (!info.title.isEmpty()) {
        out += "<dc:title>\n<rdf:Alt>\n<rdf:li xml:lang=\"";
        // The language tag as an attribute value: a quote or markup in it
        // would break the packet.
        const bool tagOk = !document.language.empty()
            && document.language.find_first_of("\"<>&") == std::string::npos;
        // Without a usable language tag the title falls back to x-default, as the description
        // does.
        out += tagOk ? document.language : "x-default";
        out += "\">";
        out += xmpUtf8(info.title);
        out += "</rdf:li>\n</rdf:Alt>\n</dc:title>\n";
    }
    if (!info.author.isEmpty()) {
        // dc:creator is an ordered list in XMP; the author text goes in as one entry, even if it
        // names several people.
        out += "<dc:creator>\n<rdf:Seq>\n<rdf:li>";
        out += xmpUtf8(info.author);
        out += "</rdf:li>\n</rdf:Seq>\n</dc:creator>\n";
    }
    out += "</rdf:Description>\n";
    // The w marks the packet as one that may be changed in place.
    out += "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

// Appends to out like writeDocumentXmp. The three rights texts are escaped, and an empty one
// leaves an empty element.
void C_Pdf::writeFontXmp(const std::string& fontName, const UnicodeString& copyright,
    const UnicodeString& manufacturer, const UnicodeString& licence, std::string& out)
{
    out += "<?xpacket begin=\"\xEF\xBB\xBF\"?>\n<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n<rdf:RDF xmlns:rdf=\"";
    out += kRdfNamespace;
    out += "\">\n";
    openXmpBlock(out, "xmpRights", "http://ns.adobe.com/xap/1.0/rights/");
    xmpElement(out, "xmpRights:Copyright", xmpUtf8(copyright));
    xmpElement(out, "xmpRights:Marked", "true");
    xmpElement(out, "xmpRights:Owner", xmpUtf8(manufacturer));
    xmpElement(out, "xmpRights:UsageTerms", xmpUtf8(licence));
    out += "</rdf:Description>\n";
    openXmpBlock(out, "xmp", "http://ns.adobe.com/xap/1.0/");
    // The name as text: a font name with markup characters stays text.
    xmpElement(out, "xmp:Title", xmpUtf8(UnicodeString::fromUTF8(fontName)));
    out += "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>";
}

// Returns the first error of the writes or, if there was none, that of endObject.
PL_ERROR C_Pdf::writeMetadataObject(int32_t number, std::string_view packet)
{
    PdfWriterState save;
    beginObject(kMetadataKind, number, save);
    // The packet stays readable: never compressed, never encrypted.
    const bool paused = encryption().cipherPaused;
    // Set only around the object's content. The former value is put back afterwards instead of
    // false, so a pause that was already in force stays in force.
    encryption().cipherPaused = true;
    PL_ERROR e;
    // Each write runs only while e is zero. A failure falls through instead of returning, because
    // the cipher state must be restored and the object ended either way. Length counts the packet
    // alone, not the line feed before endstream.
    if (!(e = writeToken("<<")) && !(e = writeName("Subtype")) && !(e = writeName("XML"))
        && !(e = writeName("Length")) && !(e = writeInt(static_cast<int32_t>(packet.size())))
        && !(e = writeName("Type")) && !(e = writeName("Metadata")) && !(e = writeToken(">>", 'r'))
        && !(e = writeToken("stream", 'r')) && !(e = emit(packet)) && !(e = writeLineFeed()))
        e = writeToken("endstream", 'r');
    encryption().cipherPaused = paused;
    // Runs after a failed write too, to pair with beginObject and its saved state.
    const PL_ERROR ended = endObject(save);
    return e ? e : ended;
}
