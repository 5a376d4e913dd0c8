#pragma once

// The fonts-and-text part of the document: what C_Pdf keeps of the fonts
// it writes (their records, resources and embedding decisions, the caches
// of font-service answers) and of the text being written (the pending runs
// of the open pages and the reused buffers of the run writers). Its members
// are defined by the font and text files (PdfFont*.cpp, PdfText*.cpp,
// PdfCharCodes.cpp and the others that include this header); a file that
// does not use them does not include it.

#include "C_Pdf.h"
#include "PdfEmbedRecords.h"
#include "PdfFontEntry.h"
#include "PdfTextRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

struct PdfFonts {
    std::vector<FontEntry> fontEntries;
    std::vector<PdfObjRef> fontRefs;
    std::vector<PdfFontDescriptor> fontDictRecords;
    // Embedding decisions: [0] faces embedded, [1] faces not embedded.
    FontEmbedDecisions embedDecisions[2];
    // Per face: its decision key (text kind 0) and permission flags, so
    // that a decision asks the font service once per face.
    std::map<const KwFontService_NS::FS_FontInfo*, FontEmbedKey> embedKeyCache;
    std::map<const KwFontService_NS::FS_FontInfo*, uint32_t> permissionCache;
    std::map<PdfDescendantKey, PdfDescendantRefs> descendantFonts;
    std::map<std::tuple<UnicodeString, int32_t, int32_t, int32_t>, PdfFontResource> fontsByName;
    std::map<UnicodeString, PdfFontResource> fontMap2, fontMap3, fontMap4;
    // The last character a face lacked and the family it was missing from.
    char16_t lastMissingChar = 0;
    UnicodeString lastMissingFamily;
    // Font caches of the document: faces by key, language types by family,
    // actual styles ((italic 2 or 0, weight)) and vertical glyphs by style
    // key, base font names by language and style key. Base font names and
    // object numbers of the resources, by resource number.
    std::map<PdfFontKey, std::unique_ptr<KwFontService_NS::FS_FontInfo>> fontInfoCache;
    // The face of the last look-up in fontInfoCache, and its key.
    KwFontService_NS::FS_FontInfo* lastFace = nullptr;
    PdfFontKey lastFaceKey;
    std::map<const KwFontService_NS::FS_FontInfo*, int32_t> fontFileTypes;
    std::map<UnicodeString, int32_t> fontLanguageCache;
    std::map<PdfStyleKey, std::pair<int32_t, int32_t>> actualStyleCache;
    // The entries of three caches found last (entries are never removed).
    const std::pair<const UnicodeString, int32_t>* lastFontLanguage = nullptr;
    const std::pair<const PdfStyleKey, std::pair<int32_t, int32_t>>* lastActualStyle = nullptr;
    const std::pair<const PdfBaseNameKey, std::string>* lastBaseFontName = nullptr;
    std::map<PdfStyleKey, uint8_t> verticalGlyphCache;
    std::map<PdfBaseNameKey, std::string> baseFontNameCache;
    std::vector<std::pair<std::string, uint8_t>> fontResourceNames;
    uint64_t fontServiceCalls = 0;
    // Set while a character is shown with the EUDC font named for it.
    bool showingSubstitute = false;
    // While showingSubstitute: the run the character belongs to is split
    // into upright and rotated chunks.
    bool substituteInSplitRun = false;
    // Fonts named as EUDC fonts of a character in this document: their
    // glyphs exist nowhere else, so an embeddable one is always embedded.
    std::set<UnicodeString> eudcFontNames;
    std::map<char16_t, uint16_t> charClasses;
    float boldRatio = 0.01f;
    float obliqueSkew = 0.3249197f; // tangent of 18 degrees
    KwFontService_NS::FS_ExtraFontManager* extraFontManager = nullptr; // not owned
    // Tests: a tag set here stands for every derived one.
    char subsetTag[8] = {};
    std::map<int32_t, PdfFontDescriptor> fontDescriptors;
    std::vector<PdfTextRun> textRuns;
    bool beginningText = false; // "BT" is being written
    // Reused buffers of the text writers: the chunk being coded, the
    // segments of a run and their one-byte codes.
    std::u16string chunkCodes;
    std::u16string glyphUnits; // the glyph indices of a shown glyph string
    uint64_t fontRequestStamps = 0; // last stamp given to a run's font request
    std::string chunkBytes;
    std::vector<PdfCodeSegment> segments;
    std::string segmentBytes;
    // Characters to turn in vertical text, kept by font record.
    std::map<int32_t, std::u16string> vertRotateText;
};
