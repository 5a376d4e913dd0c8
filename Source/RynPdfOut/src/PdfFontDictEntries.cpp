// Small font-dictionary entries (CID system info, encoding, CID widths, the
// dictionary head) that the font writer combines.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFonts.h"

// Writes small parts of font dictionaries: the character collection of a CID font, the encoding,
// the CID width arrays and the short head that stands for a whole symbol-mode font. Tokens go
// straight to the writer in call order, and a chain stops at its first error, so a failed call
// leaves its text half written and the caller has to give up the object. The encoding writes its
// own key, while for the collection and the width arrays the caller writes the key first.
PL_ERROR C_Pdf::writeCIDSystemInfo(const PdfCIDSystemInfo& info)
{
    PL_ERROR e;
    if ((e = writeToken("<<")) || (e = writeName("Ordering"))
        || (e = writeStringValue(info.ordering)) || (e = writeLineFeed())
        || (e = writeName("Registry")) || (e = writeStringValue(info.registry))
        || (e = writeLineFeed()) || (e = writeName("Supplement")) || (e = writeInt(info.supplement))
        || (e = writeLineFeed()))
        return e;
    return writeToken(">>");
}

// With a base encoding or differences the entry is a dictionary, and the name goes out as its
// /Type. With only a name it is that name alone; with nothing set no entry is written.
PL_ERROR C_Pdf::writeEncodingEntry(const PdfEncodingRec& encoding)
{
    PL_ERROR e;
    if (!encoding.baseEncoding.empty() || !encoding.differences.empty()) {
        if ((e = writeName("Encoding")) || (e = writeToken("<<")) || (e = writeName("Type"))
            || (e = writeName(encoding.name)) || (e = writeLineFeed()))
            return e;
        if (!encoding.baseEncoding.empty()
            && ((e = writeName("BaseEncoding")) || (e = writeName(encoding.baseEncoding))
                || (e = writeLineFeed())))
            return e;
        if (!encoding.differences.empty()
            && ((e = writeName("Differences")) || (e = writeRaw(encoding.differences))))
            return e;
        return writeToken(">>");
    }
    if (!encoding.name.empty()) {
        if ((e = writeName("Encoding")) || (e = writeName(encoding.name)))
            return e;
        return writeLineFeed();
    }
    return PL_OK;
}

PL_ERROR C_Pdf::writeCIDWidths(const std::vector<PdfCIDWidthEntry>& widths)
{
    PL_ERROR e;
    if ((e = writeToken("[")))
        return e;
    // A last of 0 marks the list form: first 1 with widths 500 and 600 gives 1 [500 600], while
    // first 10, last 20 and width 1000 give 10 20 1000.
    for (const PdfCIDWidthEntry& entry : widths) {
        if ((e = writeInt(entry.first)))
            return e;
        if (entry.last != 0) {
            if ((e = writeInt(entry.last)))
                return e;
            for (int32_t w : entry.widths) {
                if ((e = writeInt(w)))
                    return e;
            }
        } else {
            if ((e = writeToken("[")))
                return e;
            for (int32_t w : entry.widths) {
                if ((e = writeInt(w)))
                    return e;
            }
            if ((e = writeToken("]")))
                return e;
        }
        if ((e = writeLineFeed()))
            return e;
    }
    return writeToken("]");
}

PL_ERROR C_Pdf::writeFontDictHead(size_t resourceIndex, const PdfFontDictHead& head)
{
    // An index past the table gives an empty name instead of a read out of bounds.
    const std::string resource = resourceIndex < fonts().fontEntries.size()
        ? fonts().fontEntries[resourceIndex].resourceName
        : std::string();
    PL_ERROR e;
    if ((e = writeToken("<<")) || (e = writeName("Type")) || (e = writeName(head.type))
        || (e = writeLineFeed()) || (e = writeName("Subtype")) || (e = writeName(head.subtype))
        || (e = writeLineFeed()) || (e = writeName("BaseFont")) || (e = writeName(head.baseFont))
        || (e = writeLineFeed()) || (e = writeName("Name")) || (e = writeName(resource))
        || (e = writeLineFeed()))
        return e;
    return writeToken(">>");
}
