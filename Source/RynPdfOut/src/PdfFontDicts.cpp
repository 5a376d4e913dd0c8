// Font dictionaries at document close: the font dictionary of a resource,
// its FontDescriptor, the descendant CIDFont of a composite font with its
// CIDSet, and the streams that go with fonts. Objects that a dictionary
// refers to are written at the moment the reference is written.

#include "C_Pdf.h"
#include "PdfColumnText.h"
#include "PdfFonts.h"
#include "PdfVersion.h"
#include "PdfErrors.h"
#include "PdfToUnicode.h"
#include "PdfConformance.h"

#include <KwFontService/FS_FontInfo.h>

#include <cstdio>

namespace {

// Turns a font record whose glyph use is complete into PDF objects. writeFontDict prepares the
// program or the widths, builds the ToUnicode map and hands the record to the Type 1 writer or to
// the one for TrueType and Type0. These write into an object the caller has opened, and nest
// further objects for descriptors, streams and the CIDFont inside it. References, filters and
// subtypes are stored back into the record on the way, so glyph merging and the whole-font choice
// must be settled before.
constexpr int32_t kFontDescriptorKind = 1602;
constexpr int32_t kCIDFontKind = 1601;


// The kinds for which a font program is prepared. checkFontsEmbedded tests for the same two
// values, so the two places must agree.
bool embeddingKind(int32_t kind)
{
    return kind == 5 || kind == 8;
}

} // namespace

// A name from the table counts only when its flag is set. Otherwise, or past the end of the table,
// the number makes the name: resource 7 becomes F7.
std::string C_Pdf::fontResourceName(int32_t resource) const
{
    const auto index = static_cast<size_t>(resource);
    if (index < fonts().fontResourceNames.size() && fonts().fontResourceNames[index].second)
        return fonts().fontResourceNames[index].first;
    return "F" + std::to_string(resource);
}

// The order matters: the widths and the ToUnicode map are put into the record first, and the
// dictionary writers then read them from there. The resource must be a valid index into the record
// table, as it is not checked here.
PL_ERROR C_Pdf::writeFontDict(int32_t resource)
{
    FontEntry& record = fonts().fontEntries[static_cast<size_t>(resource)];
    if (record.symbolMode) {
        // writeFontDictHead reads the name back from the record, so it is stored first. A
        // symbol-mode font gets this head alone, without widths, descriptor or ToUnicode map.
        record.resourceName = fontResourceName(resource);
        return writeFontDictHead(
            static_cast<size_t>(resource), { record.type, record.subtype, record.baseFont });
    }
    PL_ERROR e = PL_OK;
    if (embeddingKind(record.embedKind)) {
        // Only Type1 is singled out, so an embedded Type0 font goes through prepareTrueTypeFont as
        // well.
        e = record.subtype == "Type1" ? prepareType1Font(record) : prepareTrueTypeFont(record);
    } else if (record.subtype == "Type1" || record.subtype == "TrueType") {
        buildSimpleWidths(record);
    } else {
        buildWArray(record);
        // The face stays null for a font that is neither vertical nor paired with a vertical
        // variant, which spares the look-up.
        KwFontService_NS::FS_FontInfo* face = nullptr;
        if (record.vertical || record.verticalPair)
            e = getFontInfo(record.key.family, record.key.weight, record.key.italic != 0, face);
        PdfBuildVerticalMetrics(record, face);
    }
    if (e)
        return e;
    // The ToUnicode map: strings of any length for mapped and glyph-index
    // text; one unit a code otherwise, where a simple TrueType font needs
    // none (its WinAnsi codes say what they stand for).
    if (record.textKind != 0)
        PdfBuildToUnicodeMulti(record, static_cast<uint32_t>(resource), record.toUnicode.data);
    else if (record.subtype != "TrueType")
        PdfBuildToUnicode(record, static_cast<uint32_t>(resource), record.toUnicode.data);
    // The dictionary writers test this length and not the data, so without this line the map would
    // be left out of the file.
    record.toUnicode.length = static_cast<int32_t>(record.toUnicode.data.size());
    return record.subtype == "Type1" ? writeType1FontDict(record)
                                     : writeOtherFontDict(resource, record);
}

// Refers to the descriptor if it has been written already. Otherwise it takes a new number, writes
// the reference and then the descriptor itself, nested in the font object that is still open.
PL_ERROR C_Pdf::writeSimpleDescriptorRef(FontEntry& record, bool type1)
{
    PL_ERROR e;
    PdfFontDescriptorValues& descriptor = record.descriptor;
    if ((e = writeName("FontDescriptor")))
        return e;
    if (descriptor.objectRef.number != 0)
        return (e = writeObjectRef(descriptor.objectRef.number, descriptor.objectRef.generation))
            ? e
            : writeLineFeed();
    const int32_t number = newObjectNumber();
    if ((e = writeObjectRef(number, 0)) || (e = writeLineFeed()))
        return e;
    // A FontFile3 stream has to name its format. This must come before writeFontDescriptor, which
    // writes the stream.
    if (type1)
        descriptor.fontFile3.subtype = "Type1C";
    // From here on another call for this record takes the branch above and writes no second
    // descriptor.
    descriptor.objectRef = { number, 0 };
    PdfWriterState save;
    beginObject(kFontDescriptorKind, number, save);
    e = writeFontDescriptor(descriptor);
    // The object is closed even when its body failed, because save holds the outer object's state.
    // The error of the body is reported before one from closing.
    const PL_ERROR ended = endObject(save);
    return e ? e : ended;
}

// Settles the encoding before any output, since the differences decide both the form of /Encoding
// and whether the short dictionary of a standard font will do.
PL_ERROR C_Pdf::writeType1FontDict(FontEntry& record)
{
    // /Differences: the encoding's glyph names of the codes used.
    size_t differences = 0;
    if (!record.symbolMode) {
        KwFontService_NS::FS_FontInfo* face = nullptr;
        if (PL_ERROR e
            = getFontInfo(record.key.family, record.key.weight, record.key.italic != 0, face))
            return e;
        std::map<uint8_t, std::string> names;
        getType1EncodingNames(face, record.codeRange, names);
        std::string text;
        for (const auto& [code, glyph] : names) {
            // Codes without an entry in usedCodes are left out. Each kept code stands before its
            // own name, so gaps need no filler: codes 65 and 67 give [65 /A 67 /C].
            if (record.usedCodes.find(code) == record.usedCodes.end())
                continue;
            // The code is one byte, so it has at most three digits and fits with its terminator.
            char number[8];
            std::snprintf(number, sizeof number, "%i", code);
            text += differences == 0 ? std::string("[") + number : std::string(" ") + number;
            text += " /" + glyph;
            ++differences;
        }
        if (differences > 0) {
            // writeEncodingEntry writes the name as /Type once there are differences, so the
            // former name has to move to the base encoding first.
            record.encoding.baseEncoding = record.encoding.name;
            record.encoding.name = "Encoding";
            record.encoding.differences = text + "]";
        }
    }
    PL_ERROR e;
    if ((e = writeToken("<<", 'c')) || (e = writeName("Type")) || (e = writeName(record.type))
        || (e = writeLineFeed()) || (e = writeName("Subtype")) || (e = writeName("Type1"))
        || (e = writeLineFeed()) || (e = writeName("BaseFont")) || (e = writeName(record.baseFont))
        || (e = writeLineFeed()))
        return e;
    if (!record.encoding.name.empty() && (e = writeEncodingEntry(record.encoding)))
        return e;
    // Viewers bring their own metrics for the standard 14 fonts, so the dictionary may end here
    // without widths and descriptor. Differences, or the option to embed these fonts, lead to the
    // full form.
    if (isStandardFontName(record.baseFont) && options.embed.embedBase14 == 0
        && differences == 0)
        return writeToken(">>", 'r');
    if ((e = writeName("FirstChar")) || (e = writeUInt(record.firstChar)) || (e = writeLineFeed())
        || (e = writeName("LastChar")) || (e = writeUInt(record.lastChar))
        || (e = writeLineFeed()))
        return e;
    if ((e = writeWidthsEntry(record.widths)))
        return e;
    if ((e = writeSimpleDescriptorRef(record, true)))
        return e;
    if (record.toUnicode.length != 0) {
        if ((e = writeStreamEntry("ToUnicode", record.toUnicode)))
            return e;
    }
    return writeToken(">>", 'r');
}

// Serves TrueType and Type0. The first adds its character range and descriptor here; the second
// leaves its descriptor to the descendant CIDFont.
PL_ERROR C_Pdf::writeOtherFontDict(int32_t resource, FontEntry& record)
{
    const bool trueType = record.subtype == "TrueType";
    const bool type0 = record.subtype == "Type0";
    PL_ERROR e;
    if ((e = writeToken("<<", 'c')) || (e = writeName("Type")) || (e = writeName(record.type))
        || (e = writeLineFeed()) || (e = writeName("Name"))
        || (e = writeName(fontResourceName(resource))) || (e = writeLineFeed())
        || (e = writeName("Subtype")) || (e = writeName(record.subtype)) || (e = writeLineFeed())
        || (e = writeName("BaseFont")) || (e = writeName(pdfFontNameWithoutAt(record.baseFont)))
        || (e = writeLineFeed()))
        return e;
    if (trueType
        && ((e = writeName("FirstChar")) || (e = writeUInt(record.firstChar))
            || (e = writeLineFeed()) || (e = writeName("LastChar"))
            || (e = writeUInt(record.lastChar)) || (e = writeLineFeed())))
        return e;
    if ((e = writeWidthsEntry(record.widths)))
        return e;
    if ((e = writeEncodingEntry(record.encoding)))
        return e;
    if (trueType) {
        // WinAnsi text needs a nonsymbolic font: bit value 4 (Symbolic) is cleared and 32
        // (Nonsymbolic) is set, so flags of 4 become 32. It has to happen before the descriptor is
        // written below.
        if (record.encoding.name == "WinAnsiEncoding")
            record.descriptor.flags = (record.descriptor.flags & ~0x4u) | 0x20u;
        if ((e = writeSimpleDescriptorRef(record, false)))
            return e;
    }
    if (type0) {
        PdfFontDescriptorValues& descriptor = record.cidFont.descriptor;
        // One bit for each CID, the highest bit of a byte first: CIDs 1 and 10 give the two bytes
        // 0x40 and 0x20. For a whole font nothing is added.
        PdfCidSetBits(record, descriptor.cidSet);
        // Fonts with the same CID set, base font and subtype share one CIDFont and one ToUnicode
        // map. Vertical and horizontal variants can meet here because PdfMergeGlyphUse has given
        // both the same codes.
        const PdfDescendantKey key { descriptor.cidSet, record.cidFont.baseFont,
            record.cidFont.subtype };
        PdfDescendantRefs refs = findDescendantFont(key);
        const bool shared = refs.cidFont != 0 || refs.toUnicode != 0;
        if (!shared) {
            // Both numbers are fixed and remembered before anything is written, so a later font
            // with the same key can refer to either object.
            refs.cidFont = newObjectNumber();
            refs.toUnicode = newObjectNumber();
            rememberDescendantFont(key, refs);
        }
        if ((e = writeName("DescendantFonts")) || (e = writeToken("[", 'c'))
            || (e = writeObjectRef(refs.cidFont, refs.cidFontGeneration))
            || (e = writeToken("]", 'c')) || (e = writeLineFeed()))
            return e;
        // Only the first font with this key writes the CIDFont; later ones just point to it.
        if (!shared) {
            PdfWriterState save;
            beginObject(kCIDFontKind, refs.cidFont, save);
            e = writeCIDFontDict(record.cidFont);
            const PL_ERROR ended = endObject(save);
            if (e || (e = ended))
                return e;
        }
        if (record.toUnicode.length != 0) {
            if ((e = writeName("ToUnicode"))
                || (e = writeObjectRef(refs.toUnicode, refs.toUnicodeGeneration))
                || (e = writeLineFeed()))
                return e;
            // The number was reserved above, so the stream is written directly; writeStreamEntry
            // would take a new one.
            if (!shared && (e = writeFontStreamObject(refs.toUnicode, record.toUnicode)))
                return e;
        }
    } else if (record.toUnicode.length != 0) {
        if ((e = writeStreamEntry("ToUnicode", record.toUnicode)))
            return e;
    }
    // A PDF/A font carries its rights as XMP.
    if (PdfIsOneOrTwo(conformance().pdfaMode)) {
        // The reference goes out first, then the packet is built from the record's rights texts
        // and written as an object of its own.
        const int32_t number = newObjectNumber();
        if ((e = writeName("Metadata")) || (e = writeObjectRef(number, 0)))
            return e;
        std::string packet;
        writeFontXmp(pdfFontNameWithoutAt(record.baseFont), record.copyright, record.manufacturer,
            record.licenseDescription, packet);
        if ((e = writeMetadataObject(number, packet)))
            return e;
    }
    return writeToken(">>", 'r');
}

PL_ERROR C_Pdf::writeFontRect(const float box[4])
{
    PL_ERROR e;
    if ((e = writeToken("[", 'c')))
        return e;
    for (int i = 0; i < 4; ++i) {
        if ((e = writeReal(box[i])))
            return e;
    }
    return writeToken("]", 'r');
}

// The values in the first chain are written even when 0; the later ones only when set. Streams
// take their object numbers here, while the descriptor's own number comes from the caller.
PL_ERROR C_Pdf::writeFontDescriptor(const PdfFontDescriptorValues& d)
{
    PL_ERROR e;
    auto entry = [&](const char* key, int32_t value) -> PL_ERROR {
        PL_ERROR r;
        if ((r = writeName(key)) || (r = writeInt(value)))
            return r;
        return writeLineFeed();
    };
    if ((e = writeToken("<<", 'c')) || (e = writeName("Type")) || (e = writeName(d.type))
        || (e = writeLineFeed()) || (e = entry("Ascent", d.ascent))
        || (e = entry("CapHeight", d.capHeight)) || (e = entry("Descent", d.descent))
        || (e = entry("Flags", static_cast<int32_t>(d.flags))) || (e = writeName("FontBBox"))
        || (e = writeFontRect(d.bbox)) || (e = writeName("FontName"))
        || (e = writeName(pdfFontNameWithoutAt(d.fontName))) || (e = writeLineFeed())
        || (e = entry("ItalicAngle", d.italicAngle)) || (e = entry("StemV", d.stemV)))
        return e;
    // For this entry, and for the leading, maximum width, horizontal stem and x-height below, PDF
    // assumes 0 when it is absent, so a zero can be dropped.
    if (d.avgWidth != 0 && (e = entry("AvgWidth", d.avgWidth)))
        return e;
    const std::pair<const char*, const PdfFontStream*> files[] = { { "FontFile", &d.fontFile },
        { "FontFile2", &d.fontFile2 }, { "FontFile3", &d.fontFile3 } };
    for (const auto& [key, stream] : files) {
        if (stream->length == 0)
            continue;
        // writeFontFileDict appends filter codes to the stream it gets, and the descriptor is
        // const here, so a copy takes the change.
        PdfFontStream copy = *stream;
        if ((e = writeStreamEntry(key, copy)))
            return e;
    }
    if (!d.charSet.empty()) {
        // The slash that starts a name also separates it from the one before: A and B give /A/B,
        // in the order of their codes.
        std::string names;
        for (const auto& [code, glyph] : d.charSet)
            names += "/" + glyph;
        if ((e = writeName("CharSet")) || (e = writeLiteralString(names)))
            return e;
    }
    if (!d.cidSet.empty()) {
        const int32_t number = newObjectNumber();
        if ((e = writeName("CIDSet")) || (e = writeObjectRef(number, 0)) || (e = writeLineFeed())
            || (e = writeCIDSetStream(number, d.cidSet)))
            return e;
    }
    if (d.leading != 0 && (e = entry("Leading", d.leading)))
        return e;
    if (d.maxWidth != 0 && (e = entry("MaxWidth", d.maxWidth)))
        return e;
    if (d.stemH != 0 && (e = entry("StemH", d.stemH)))
        return e;
    if (d.xHeight != 0 && (e = entry("XHeight", d.xHeight)))
        return e;
    return writeToken(">>", 'r');
}

// Takes the part by reference because the descriptor's reference, its FontFile3 subtype and the
// filters of the glyph map are stored in it during writing.
PL_ERROR C_Pdf::writeCIDFontDict(PdfCidFontPart& cid)
{
    PL_ERROR e;
    if ((e = writeToken("<<", 'c')) || (e = writeName("Type")) || (e = writeName(cid.type))
        || (e = writeLineFeed()) || (e = writeName("Subtype")) || (e = writeName(cid.subtype))
        || (e = writeLineFeed()) || (e = writeName("BaseFont"))
        || (e = writeName(pdfFontNameWithoutAt(cid.baseFont))) || (e = writeLineFeed()))
        return e;
    if (cid.cidToGidMap.length != 0) {
        if ((e = writeStreamEntry("CIDToGIDMap", cid.cidToGidMap)))
            return e;
    } else if (conformance().pdfaMode == 1 || conformance().pdfaMode == 2) {
        // Identity is the PDF default when the entry is absent; in PDF/A modes 1 and 2 it is
        // stated outright.
        if ((e = writeName("CIDToGIDMap")) || (e = writeName("Identity")))
            return e;
    }
    if ((e = writeName("FontDescriptor")))
        return e;
    if (cid.descriptorRef.number != 0) {
        if ((e = writeObjectRef(cid.descriptorRef.number, cid.descriptorRef.generation))
            || (e = writeLineFeed()))
            return e;
    } else {
        const int32_t number = newObjectNumber();
        if ((e = writeObjectRef(number, 0)) || (e = writeLineFeed()))
            return e;
        cid.descriptorRef = { number, 0 };
        // A CFF program of a CID font needs this subtype on its stream, set before the descriptor
        // is written. With length 0 no such stream goes out.
        if (cid.descriptor.fontFile3.length > 0)
            cid.descriptor.fontFile3.subtype = "CIDFontType0C";
        PdfWriterState save;
        beginObject(kFontDescriptorKind, number, save);
        e = writeFontDescriptor(cid.descriptor);
        const PL_ERROR ended = endObject(save);
        if (e || (e = ended))
            return e;
    }
    if ((e = writeName("DW")) || (e = writeInt(cid.dw)) || (e = writeLineFeed()))
        return e;
    if (!cid.w.empty()
        && ((e = writeName("W")) || (e = writeCIDWidths(cid.w)) || (e = writeLineFeed())))
        return e;
    if (cid.dw2[0] != 0 || cid.dw2[1] != 0) {
        // The first number goes out as 880 whatever the record held, and only the second is the
        // record's own: 500 and -1000 give [880 -1000]. With both 0 the entry is absent and the
        // PDF default applies.
        cid.dw2[0] = 880;
        if ((e = writeName("DW2")) || (e = writeToken("[", 'c')) || (e = writeInt(cid.dw2[0]))
            || (e = writeInt(cid.dw2[1])) || (e = writeToken("]", 'r')))
            return e;
    }
    // A glyph has three numbers in /W2. writeCIDWidths writes a flat list, so the widths must
    // already hold them in that order.
    if (!cid.w2.empty()
        && ((e = writeName("W2")) || (e = writeCIDWidths(cid.w2)) || (e = writeLineFeed())))
        return e;
    // The CIDSystemInfo dictionary ends its own line, and the entry adds
    // one more.
    if ((e = writeName("CIDSystemInfo")) || (e = writeCIDSystemInfo(cid.systemInfo))
        || (e = writeLineFeed()) || (e = writeLineFeed()))
        return e;
    return writeToken(">>", 'r');
}

// Callers pass the widths untested, and an empty list writes no entry at all. The first width
// belongs to /FirstChar, so the two must be made together.
PL_ERROR C_Pdf::writeWidthsEntry(const std::vector<int32_t>& widths)
{
    if (widths.empty())
        return PL_OK;
    PL_ERROR e;
    if ((e = writeName("Widths")) || (e = writeToken("[", 'c')))
        return e;
    for (int32_t width : widths) {
        if ((e = writeInt(width)))
            return e;
    }
    return writeToken("]", 'r');
}

// Takes a new number on each call, so a stream passed twice would be in the file twice. For a
// stream that is shared, reserve the number and use writeFontStreamObject instead.
PL_ERROR C_Pdf::writeStreamEntry(const char* key, PdfFontStream& stream)
{
    const int32_t number = newObjectNumber();
    PL_ERROR e;
    if ((e = writeName(key)) || (e = writeObjectRef(number, 0)) || (e = writeLineFeed()))
        return e;
    return writeFontStreamObject(number, stream);
}

PL_ERROR C_Pdf::writeCIDSetStream(int32_t number, const std::string& bits)
{
    // The filters are added to this temporary stream, so the bits in the descriptor stay as they
    // are.
    PdfFontStream stream;
    stream.data = bits;
    stream.length = static_cast<int32_t>(bits.size());
    return writeFontStreamObject(number, stream);
}

// The number must already be reserved by the caller. The object is closed after an error too, and
// the first error is returned.
PL_ERROR C_Pdf::writeFontStreamObject(int32_t number, PdfFontStream& stream)
{
    PdfWriterState save;
    beginObject(0, number, save);
    const PL_ERROR e = writeFontFileDict(stream);
    const PL_ERROR ended = endObject(save);
    return e ? e : ended;
}

// Changes the stream it is given: the filter codes are appended to its list, so writing the same
// stream object again would name them twice.
PL_ERROR C_Pdf::writeFontFileDict(PdfFontStream& stream)
{
    PL_ERROR e;
    if ((e = writeToken("<<", 'c')))
        return e;
    if (!stream.subtype.empty()
        && ((e = writeName("Subtype")) || (e = writeName(stream.subtype))
            || (e = writeLineFeed())))
        return e;
    const std::pair<const char*, int32_t> lengths[]
        = { { "Length1", stream.length1 }, { "Length2", stream.length2 },
              { "Length3", stream.length3 } };
    // A length of 0 writes no entry, so a stream such as the CIDSet, which sets none of them,
    // carries none.
    for (const auto& [key, value] : lengths) {
        if (value > 0
            && ((e = writeName(key)) || (e = writeInt(value)) || (e = writeLineFeed())))
            return e;
    }
    if (!stream.decodeParms.empty()
        && ((e = writeName("DecodeParms")) || (e = writeToken(stream.decodeParms, 'r'))))
        return e;
    if (options.compress.flag) {
        // Filters are applied in list order: the data is deflated first and the result then turned
        // into ASCII85. The ASCII filter is added only when compression is on.
        stream.filters.push_back(kPdfFilterFlate);
        if (options.asciiFilter)
            stream.filters.push_back(kPdfFilterASCII85);
    }
    return writeStream(stream.data, &stream.filters);
}
