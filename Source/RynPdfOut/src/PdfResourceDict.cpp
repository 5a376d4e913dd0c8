// The resource dictionary of a content stream, and the ExtGState objects
// it refers to.

#include "C_Pdf.h"
#include "PdfColors.h"
#include "PdfErrors.h"
#include "PdfFonts.h"

namespace {

// Object kind of ExtGState dictionaries (group 7).
constexpr int32_t kExtGStateKind = 1700;

// PdfExtGState::blendMode indexes this table, so the order is part of the format: 0 gives Normal,
// 15 gives Luminosity. writeExtGStateDict falls back to index 0 outside that range.
constexpr const char* kBlendModes[] = {"Normal", "Multiply", "Screen", "Overlay", "Darken",
    "Lighten", "ColorDodge", "ColorBurn", "HardLight", "SoftLight", "Difference", "Exclusion",
    "Hue", "Saturation", "Color", "Luminosity"};

} // namespace

// Every section is left out when its list is empty, and the first failed write ends the method
// with the dictionary still open, so a caller must treat an error as final for this output. The
// names written here have to match the ones the content stream used, for instance the "I" plus
// number that imageResourceName hands out.
PL_ERROR C_Pdf::writeResourceDict(const PdfStreamResources& r)
{
    PL_ERROR e;
    if ((e = writeToken("<<")))
        return e;
    if (!r.fonts.empty()) {
        if ((e = writePrintf("/Font <<\n")))
            return e;
        for (size_t i = 0; i < r.fonts.size(); ++i) {
            const auto index = static_cast<size_t>(r.fonts[i]);
            // A negative index turns into a huge size_t and fails the bounds test, so it is
            // skipped like one past the end. Fonts that were listed but not selected get no entry.
            if (index >= fonts().fontEntries.size() || index >= fonts().fontRefs.size()
                || !fonts().fontEntries[index].selected)
                continue;
            // fontNames may be shorter than fonts. The missing name becomes an empty string, kept
            // alive by the const reference, and the font is then called /F plus its record index.
            const std::string& name = i < r.fontNames.size() ? r.fontNames[i] : std::string();
            e = name.empty() ? writePrintf("/F%i", r.fonts[i]) : writeName(name);
            if (e || (e = writeObjectRef(fonts().fontRefs[index].number, fonts().fontRefs[index].generation)))
                return e;
        }
        if ((e = writePrintf(">>\n")))
            return e;
    }
    if (r.procSets) {
        static constexpr const char* kNames[] = {"/PDF", "/Text", "/ImageB", "/ImageC", "/ImageI"};
        std::string text = "/ProcSet [";
        // Bit n of procSets selects kNames[n]: the value 5 has bits 0 and 2 set and gives
        // "[/PDF/ImageB]". No blanks are needed, since each slash starts a new name.
        for (int bit = 0; bit < 5; ++bit) {
            if (r.procSets & (1u << bit))
                text += kNames[bit];
        }
        text += "]\n";
        if ((e = writePrintf("%s", text.c_str())))
            return e;
    }
    if (!r.images.empty() || !r.forms.empty()) {
        if ((e = writePrintf("/XObject <<\n")))
            return e;
        for (const auto& [key, image] : r.images) {
            if ((e = writePrintf("/I%i ", image.number))
                || (e = writeObjectRef(image.ref.number, image.ref.generation)))
                return e;
        }
        for (const auto& [number, ref] : r.forms) {
            if ((e = writePrintf("/Fm%i ", number))
                || (e = writeObjectRef(ref.number, ref.generation)))
                return e;
        }
        if ((e = writePrintf(">>\n")))
            return e;
    }
    // The spaces the stream used, and its defaults given as the spaces
    // themselves (a default's value must be a colour space, not a name).
    auto spaceOf = [this](int32_t handle) -> const PdfColorSpaceEntry* {
        // Handles count from 1, so handle 1 is element 0. Zero, negative and too large handles
        // give null, which the loops below take as "no entry".
        if (handle < 1 || static_cast<size_t>(handle) > colors().colorSpaces.size())
            return nullptr;
        return &colors().colorSpaces[static_cast<size_t>(handle) - 1];
    };
    // Looks ahead with the same tests as the two writing loops, so the key appears only when at
    // least one entry follows. A listed space must also be marked used; a default only has to
    // exist.
    bool anySpace = false;
    for (int32_t handle : r.colorSpaces)
        anySpace = anySpace || (spaceOf(handle) && spaceOf(handle)->used);
    for (int32_t handle : r.defaultColorSpaces)
        anySpace = anySpace || spaceOf(handle);
    if (anySpace) {
        if ((e = writePrintf("/ColorSpace <<\n")))
            return e;
        for (int32_t handle : r.colorSpaces) {
            const PdfColorSpaceEntry* entry = spaceOf(handle);
            if (entry && entry->used
                && ((e = writePrintf("/CS%i", handle)) || (e = writeColorSpaceRef(*entry))
                    || (e = writeLineFeed())))
                return e;
        }
        static constexpr const char* kDefaults[] = {"DefaultGray", "DefaultRGB", "DefaultCMYK"};
        // The position in defaultColorSpaces picks the name: 0 is gray, 1 is RGB, 2 is CMYK.
        for (int i = 0; i < 3; ++i) {
            const PdfColorSpaceEntry* entry = spaceOf(r.defaultColorSpaces[i]);
            if (entry
                && ((e = writeName(kDefaults[i])) || (e = writeColorSpaceRef(*entry))
                    || (e = writeLineFeed())))
                return e;
        }
        if ((e = writePrintf(">>\n")))
            return e;
    }
    if (!r.extGStates.empty()) {
        // The state objects are written first, then the key that refers to them. A state's name is
        // its position plus one, so reordering extGStates would make the content stream's /GS
        // names select other states.
        if ((e = writeExtGStateObjects(r)) || (e = writePrintf("/ExtGState << ")))
            return e;
        for (size_t i = 0; i < r.extGStates.size(); ++i) {
            if ((e = writePrintf("/GS%i", static_cast<int>(i + 1)))
                || (e = writeObjectRef(r.extGStates[i].objectNumber, 0)))
                return e;
        }
        if ((e = writePrintf(">>\n")))
            return e;
    }
    if (!r.patterns.empty()) {
        if ((e = writePrintf("/Pattern <<\n")))
            return e;
        for (int32_t number : r.patterns) {
            PdfObjRef ref;
            bool listed = false;
            // The stream's own pattern wins over the document-wide one with the same number. A
            // document-wide pattern is listed only if it has a shading and was used; a number
            // found in neither place leaves listed false and writes nothing.
            if (auto own = r.ownPatterns.find(number); own != r.ownPatterns.end()) {
                listed = own->second.used;
                ref = own->second.ref;
            } else if (number >= 1 && static_cast<size_t>(number) <= colors().patterns.size()) {
                const PdfPatternRec& record = colors().patterns[static_cast<size_t>(number - 1)];
                listed = record.shading > 0 && record.used;
                ref = record.ref;
            }
            if (listed
                && ((e = writePrintf("/PAT%i", number))
                    || (e = writeObjectRef(ref.number, ref.generation))))
                return e;
        }
        if ((e = writePrintf(">>\n")))
            return e;
    }
    bool shadingOpen = false;
    for (int32_t number : r.shadings) {
        if (number < 1 || static_cast<size_t>(number) > colors().shadings.size())
            continue;
        const PdfShadingRec& record = colors().shadings[static_cast<size_t>(number - 1)];
        if (!record.painted)
            continue;
        // The section opens at the first shading that was really painted, because the list may
        // hold only unpainted or out-of-range numbers. The closing brackets below depend on the
        // same flag.
        if (!shadingOpen && (e = writePrintf("/Shading <<\n")))
            return e;
        shadingOpen = true;
        if ((e = writePrintf("/SH%i", number))
            || (e = writeObjectRef(record.ref.number, record.ref.generation)))
            return e;
    }
    if (shadingOpen && (e = writePrintf(">>\n")))
        return e;
    return writePrintf(">>\n");
}

PL_ERROR C_Pdf::writeExtGStateObjects(const PdfStreamResources& resources)
{
    for (const PdfExtGState& state : resources.extGStates) {
        PdfWriterState save;
        beginObject(kExtGStateKind, state.objectNumber, save);
        const PL_ERROR e = writeExtGStateDict(state);
        // The object is ended even when its dictionary failed, so that beginObject and endObject
        // stay paired on the same saved state. The dictionary's error is reported ahead of the one
        // from ending the object.
        const PL_ERROR ended = endObject(save);
        if (e || ended)
            return e ? e : ended;
    }
    return PL_OK;
}

PL_ERROR C_Pdf::writeExtGStateDict(const PdfExtGState& s)
{
    const bool from14 = document.version >= 4;
    PL_ERROR e;
    if ((e = writePrintf("<</Type /ExtGState\n")))
        return e;
    // Writes a key only if its flag bit is set and the document version allows it; otherwise it
    // succeeds without output. A key left out keeps that parameter as it was in the graphics
    // state, so skipping is not the same as writing a default.
    auto entry = [&](uint32_t bit, bool allowed, const char* key, auto&& value) -> PL_ERROR {
        if (!(s.flags & bit) || !allowed)
            return PL_OK;
        PL_ERROR r;
        if ((r = writeName(key)) || (r = value()))
            return r;
        return writeLineFeed();
    };
    const int blend = s.blendMode >= 0 && s.blendMode < 16 ? s.blendMode : 0;
    const char* intent = PdfRenderingIntentName(s.renderingIntent);
    // The chain stops at the first error and leaves it in e. Entries passed from14 disappear
    // without an error below version 4, while flatness, smoothness and stroke adjustment are
    // written for any version. An unknown rendering intent takes the name of intent 1.
    if ((e = entry(0x1, from14, "BM", [&] { return writeName(kBlendModes[blend]); }))
        || (e = entry(0x2, from14, "CA", [&] { return writeReal(s.strokeAlpha); }))
        || (e = entry(0x4, from14, "ca", [&] { return writeReal(s.fillAlpha); }))
        || (e = entry(0x8, from14, "AIS", [&] { return writeBool(s.alphaIsShape); }))
        || (e = entry(0x10, from14, "TK", [&] { return writeBool(s.textKnockout); }))
        || (e = entry(0x20, from14, "OP", [&] { return writeBool(s.strokeOverprint); }))
        || (e = entry(0x40, from14, "op", [&] { return writeBool(s.fillOverprint); }))
        || (e = entry(0x80, from14, "OPM", [&] { return writeInt(s.overprintMode); }))
        || (e = entry(0x100, from14, "RI",
                [&] { return writeName(intent ? intent : PdfRenderingIntentName(1)); }))
        || (e = entry(0x200, true, "FL", [&] { return writeReal(s.flatness); }))
        || (e = entry(0x400, true, "SM", [&] { return writeReal(s.smoothness); }))
        || (e = entry(0x800, true, "SA", [&] { return writeBool(s.strokeAdjustment); }))
        || (e = entry(kPdfGsSoftMask, from14, "SMask", [&] { return writeSoftMaskValue(s); })))
        return e;
    return writePrintf(">>\n");
}
