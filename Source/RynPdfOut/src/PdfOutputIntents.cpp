// Output intents: the printing conditions of PDF/X and PDF/A documents,
// loaded from the table of standard conditions or from a caller's texts
// and ICC profile, selected for either standard, and written into the
// catalog at close.

#include "C_Pdf.h"
#include "PdfColors.h"
#include "PdfConformance.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"
#include "PdfVersion.h"

#include <RynPdfOut/PdfOptions.h>

#include <CSConvert/IccProfile.h>

#include <array>

using CSConvertNS::iccSignature;

namespace {

// Keeps the list of output intents and decides which of them the document may declare. Loading
// builds a record, checks its profile against the active PDF/X or PDF/A mode and appends it
// through addOutputIntent, which returns a handle. A loaded intent has no effect until
// selectOutputIntent marks it with a usage; imported intents pass through both steps at once. The
// colour-space queries look at usage, so the order in which intents are loaded and selected
// affects later PDF/A checks. writeOutputIntentsEntry finally writes one object for each selected
// intent and matching standard.
constexpr PL_ERROR kIntentEmptyIdentifier = 3501;
constexpr PL_ERROR kIntentPdfxProfile = 3008;
constexpr PL_ERROR kIntentPdfxTwoIntents = 3020;
constexpr PL_ERROR kIntentPdfxImported = 3021;
constexpr PL_ERROR kIntentPdfaColorSpace = 3410;
constexpr PL_ERROR kIntentPdfaProfiles = 3419;
constexpr PL_ERROR kIntentPdfaImported = 3420;
constexpr int32_t kOutputIntentKind = 1515;

// The ICC characterization-data registry, written as /RegistryName of the
// standard conditions.
constexpr const char* kIntentRegistry = "http://www.color.org";

// One row of the table: the identifier that is written to the document and a second text that
// PdfFindStandardCondition also accepts as an exact match.
struct StandardCondition {
    const char* identifier;
    const char* alias; // recognised when matching, never written
};

// A row's position is its public number, since pl_LoadStdOutputIntent casts its enumerator
// straight to an index. An identifier that begins with another one has to stand after it, as
// FOGRA39 does after FOGRA3, or the backward search finds the shorter one. Fewer rows than the
// declared count would still compile and leave null pointers that the lookups read as text.
constexpr std::array<StandardCondition, kPdfStandardConditionCount> kStandardConditions = { {
    {"CGATS TR 001", "SWOP (Publication) printing in USA."},
    {"FOGRA1", "OFCOM_PO_P1_F60_95"},
    {"FOGRA2", "OFCOM_PO_P1_F60_95"},
    {"FOGRA3", "OFCOM_PO_P3_F60_95"},
    {"FOGRA4", "OFCOM_PO_P4_F60_95"},
    {"FOGRA5", "OFCOM_NE_P1_F60_95"},
    {"FOGRA6", "OFCOM_NE_P2_F60_95"},
    {"FOGRA7", "OFCOM_NE_P3_F60_95"},
    {"FOGRA8", "OFCOM_NE_P4_F60_95"},
    {"FOGRA9", "SC_PO_GC2CO_F30_95"},
    {"FOGRA11", "OFCOM_PO_P1,2_F60_03"},
    {"FOGRA12", "OFCOM_PO_P3_F60_03"},
    {"FOGRA13", "OFCOM_PO_P4_F60_03"},
    {"FOGRA14", "OFCOM_PO_P5_F60_03"},
    {"FOGRA15", "OFCOM_PO_(P1,2)_F60_03"},
    {"FOGRA16", "OFCOM_PO_(P3)_F60_03"},
    {"FOGRA17", "OFCOM_PO_(P4)_F60_03"},
    {"FOGRA18", "OFCOM_PO_(P5)_F60_03"},
    {"FOGRA19", "OFCOM_PO_P1,2_F70_03"},
    {"FOGRA20", "OFCOM_PO_P3_F70_03"},
    {"FOGRA21", "OFCOM_PO_P4_F70_03"},
    {"FOGRA22", "OFCOM_PO_P5_F70_03"},
    {"FOGRA23", "OFCOM_PO_(P1,2)_F70_03"},
    {"FOGRA24", "OFCOM_PO_(P1,2)_F70_03"},
    {"FOGRA25", "OFCOM_PO_(P4)_F70_03"},
    {"FOGRA26", "OFCOM_PO_P(5)_F70_03"},
    {"FOGRA27", "OFCOM_PO_P1_F60_04"},
    {"FOGRA28", "OFCOM_PO_P3_F60_04"},
    {"FOGRA29", "OFCOM_PO_P4_F60_04"},
    {"FOGRA30", "OFCOM_PO_P5_F60_04"},
    {"FOGRA31", "OFCOF_PO_P2_F60_04"},
    {"FOGRA32", "OFCOF_PO_P4_F54_04"},
    {"FOGRA33", "OFCOF_PO_P2_F54_04"},
    {"FOGRA34", "OFCOF_PO_P4_F60_04"},
    {"FOGRA35", "OFCOF_NE_P2_F54_04"},
    {"FOGRA36", "OFCOF_NE_P4_F54_04"},
    {"FOGRA37", "OFCOF_NE_P2_F60_04"},
    {"FOGRA38", "OFCOF_NE_P4_F60_04"},
    {"FOGRA39", "OFCOM"},
    {"FOGRA40", "OFCOM"},
    {"IFRA22", "IFRA22"},
    {"IFRA26", "IFRA26"},
    {"IFRA28", "IFRA28"},
    {"IFRA30", "IFRA30"},
    {"JC200103", "Japan Color 2001 Coated"},
    {"JC200104", "Japan Color 2001 Coated"},
    {"JCN2002", "Japan Color 2002 for Newspaper Printing"},
    {"JCW2003", "Japan Color 2003 for Web Offset"},
    {"EUROSB104", "Eurostandard 15% Coated"},
    {"EUROSB204", "Eurostandard 15% Webcoated"},
} };

constexpr int32_t kIntentCMYK = static_cast<int32_t>(iccSignature("CMYK"));
// A signature has four characters; the blank belongs to it.
constexpr int32_t kIntentRGB = static_cast<int32_t>(iccSignature("RGB "));
constexpr int32_t kIntentGray = static_cast<int32_t>(iccSignature("GRAY"));

// The text an intent takes from its profile: the description, else the
// manufacturer and model.
std::string intentProfileName(const PdfColorProfileRec& entry)
{
    std::string name = entry.profile->description();
    return name.empty() ? entry.profile->productName() : name;
}

} // namespace

// Returns an empty string, not null, outside the table.
const char* PdfStandardConditionId(int index)
{
    if (index < 0 || index >= kPdfStandardConditionCount)
        return "";
    return kStandardConditions[static_cast<size_t>(index)].identifier;
}

// Tries exact matches first and text that merely contains an identifier second. The comparison is
// case-sensitive, and aliases count only in the exact pass.
int PdfFindStandardCondition(std::string_view identifier)
{
    if (identifier.empty())
        return -1;
    // Some rows share an alias, and the first one wins: "OFCOM" gives FOGRA39 at index 38, not
    // FOGRA40 at 39.
    for (int i = 0; i < kPdfStandardConditionCount; ++i) {
        const StandardCondition& c = kStandardConditions[static_cast<size_t>(i)];
        if (identifier == c.identifier || identifier == c.alias)
            return i;
    }
    // Backwards, so that "FOGRA39" wins over "FOGRA3" and "FOGRA1".
    for (int i = kPdfStandardConditionCount - 1; i >= 0; --i) {
        // For "Coated FOGRA39" the search down from 49 stops at index 38; going upwards it would
        // already stop at FOGRA3, index 3.
        if (identifier.find(kStandardConditions[static_cast<size_t>(i)].identifier)
            != std::string_view::npos)
            return i;
    }
    return -1;
}

bool PdfSameCondition(const PdfOutputIntentRec& a, const PdfOutputIntentRec& b)
{
    const int ia = PdfFindStandardCondition(a.identifier);
    const int ib = PdfFindStandardCondition(b.identifier);
    // Two standard conditions are compared by table row alone, so an alias equals its identifier
    // and differing profiles or texts do not matter.
    if (ia >= 0 && ib >= 0)
        return ia == ib;
    return a.profileHandle == b.profileHandle && a.identifier == b.identifier;
}

// Reports whether an intent of this colour space is in use for the given standard. Usage bits are
// set by selectOutputIntent, so an intent that is only loaded does not count, nor does one whose
// space is still -1.
bool C_Pdf::hasOutputIntent(uint32_t space, bool pdfa) const
{
    const int32_t bit = pdfa ? kPdfIntentForA : kPdfIntentForX;
    for (const PdfOutputIntentRec& r : conformance().outputIntents) {
        if (static_cast<uint32_t>(r.colorSpace) == space && (r.usage & bit))
            return true;
    }
    return false;
}

bool C_Pdf::hasRGBIntent(bool pdfa) const { return hasOutputIntent(iccSignature("RGB "), pdfa); }
bool C_Pdf::hasCMYKIntent(bool pdfa) const { return hasOutputIntent(iccSignature("CMYK"), pdfa); }
bool C_Pdf::hasGrayIntent(bool pdfa) const { return hasOutputIntent(iccSignature("GRAY"), pdfa); }

// Fetches the profile and hands back its colour space, which the caller stores in the record. The
// class and channel tests run only for modes 1, 2 and 4 while PDF/X checking is on.
PL_ERROR C_Pdf::checkPdfxIntentProfile(uint32_t profile, int32_t& space)
{
    PdfColorProfileRec* entry = nullptr;
    if (PL_ERROR e = getColorProfile(profile, entry, true))
        return e;
    space = static_cast<int32_t>(entry->profile->colorSpace());
    const int32_t x = conformance().pdfxMode;
    if ((x == 1 || x == 2 || x == 4) && checkingPdfX()) {
        // The X-1 levels print gray or CMYK on an output device.
        if (entry->profile->deviceClass() != iccSignature("prtr"))
            return raise(PL_ERR_PROFILE_CLASS);
        const int n = entry->profile->channelCount();
        // One channel passes and four pass only with the CMYK signature. An RGB profile has three
        // and is refused.
        if ((n != 1 && n != 4) || (n == 4 && space != kIntentCMYK))
            return raise(kIntentPdfxProfile);
    }
    return PL_OK;
}

// Checks a profile for PDF/A use and hands back its colour space. With checking off, an unusable
// handle is no error and space keeps the value the caller put in.
PL_ERROR C_Pdf::checkPdfaIntentProfile(uint32_t profile, int32_t& space)
{
    PdfColorProfileRec* entry = nullptr;
    if (!checkingPdfA()) {
        if (getColorProfile(profile, entry, false) == PL_OK)
            space = static_cast<int32_t>(entry->profile->colorSpace());
        return PL_OK;
    }
    if (PL_ERROR e = getColorProfile(profile, entry, true))
        return e;
    if (PL_ERROR e = checkColorProfileClass(*entry, true, false))
        return e;
    // Only RGB and CMYK exclude each other, and only against intents already selected for PDF/A.
    // Gray goes with either.
    space = static_cast<int32_t>(entry->profile->colorSpace());
    // One PDF/A document has one device colour space.
    if ((space == kIntentCMYK && hasRGBIntent(true)) || (space == kIntentRGB && hasCMYKIntent(true)))
        return raise(kIntentPdfaColorSpace);
    return PL_OK;
}

// Used when a standard condition comes without a profile. Such a record counts as CMYK, so the one
// conflict to look for is an RGB intent already in use.
PL_ERROR C_Pdf::checkPdfaStandardIntent()
{
    if (checkingPdfA() && hasRGBIntent(true))
        return raise(kIntentPdfaColorSpace);
    return PL_OK;
}

// Adds the record unless an equal condition is in the list. In that case the existing handle is
// returned and the earlier record stays as it is; the new texts and profile are dropped.
PL_ERROR C_Pdf::addOutputIntent(const PdfOutputIntentRec& record, uint32_t& handle)
{
    std::vector<PdfOutputIntentRec>& list = conformance().outputIntents;
    for (size_t i = 0; i < list.size(); ++i) {
        if (PdfSameCondition(list[i], record)) {
            // Handles are positions plus one, which leaves 0 free for "none". Records are appended
            // at the end, so handles given out earlier keep their meaning.
            handle = static_cast<uint32_t>(i + 1);
            return PL_OK;
        }
    }
    list.push_back(record);
    handle = static_cast<uint32_t>(list.size());
    return PL_OK;
}

// Builds a record from a table row. It is reached with a profile from the general and import
// paths, and with profile 0 from pl_LoadStdOutputIntent. On failure handle is 0.
PL_ERROR C_Pdf::loadStandardOutputIntent(
    int32_t index, const PdfOutputIntentRec* description, uint32_t& handle, uint32_t profile)
{
    handle = 0;
    // An index beyond the table names no condition.
    if (index < 0 || index >= kPdfStandardConditionCount)
        return raise(kIntentEmptyIdentifier);
    PdfOutputIntentRec record;
    record.identifier = PdfStandardConditionId(index);
    record.registryName = kIntentRegistry;
    record.colorSpace = kIntentCMYK;
    // The description contributes only its info, output condition and keepProfile flag. Identifier
    // and registry name come from the table, whatever the caller gave.
    if (description) {
        if (!description->info.isEmpty())
            record.info = description->info;
        if (!description->outputCondition.isEmpty())
            record.outputCondition = description->outputCondition;
        record.keepProfile = description->keepProfile;
    }
    const bool pdfx = conformance().pdfxMode != 0;
    const bool pdfa = PdfIsOneOrTwo(conformance().pdfaMode);
    if (profile != 0 || pdfa) {
        if (pdfx) {
            int32_t space = record.colorSpace;
            if (PL_ERROR e = checkPdfxIntentProfile(profile, space))
                return e;
            record.colorSpace = space;
            // For PDF/X the registered name alone identifies the condition, so the profile is
            // checked but recorded only on request.
            if (record.keepProfile)
                record.profileHandle = profile;
        }
        if (pdfa) {
            if (profile != 0) {
                int32_t space = record.colorSpace;
                if (PL_ERROR e = checkPdfaIntentProfile(profile, space))
                    return e;
                // PDF/A records the profile regardless of keepProfile, including when the document
                // is PDF/X as well.
                record.profileHandle = profile;
                record.colorSpace = space;
            } else if (PL_ERROR e = checkPdfaStandardIntent()) {
                return e;
            }
        }
    }
    return addOutputIntent(record, handle);
}

// Loads an intent from a caller's texts and profile. If the profile's name or the given identifier
// turns out to mean a standard condition, the work passes to loadStandardOutputIntent; otherwise
// the record is stored with its profile.
PL_ERROR C_Pdf::loadGeneralOutputIntent(uint32_t profile, PdfOutputIntentRec record, uint32_t& handle)
{
    handle = 0;
    // The record arrives from outside, so the fields that only loading and selecting may set are
    // reset first.
    record.usage = 0;
    record.selected = false;
    record.profileHandle = 0;
    record.colorSpace = -1;
    // Guards the profile - 1 lookups below, where handle 0 would wrap around.
    const bool valid = isColorProfileHandle(profile);
    std::string profileName;
    if (valid) {
        profileName = intentProfileName(colors().colorProfiles[profile - 1]);
        // The profile's own name replaces the caller's identifier, so a profile described as
        // "Coated FOGRA39" is recognised as row 38.
        record.identifier = profileName;
    }
    const bool pdfx = conformance().pdfxMode != 0;
    const bool pdfa = PdfIsOneOrTwo(conformance().pdfaMode);
    // PDF/X may name a standard condition without any profile; PDF/A takes this way only with a
    // valid one.
    if (pdfx || (pdfa && valid)) {
        const int index = PdfFindStandardCondition(record.identifier);
        if (index >= 0)
            return loadStandardOutputIntent(index, &record, handle, profile);
    }
    if (profile != 0 || pdfa) {
        // An unusable handle is accepted only for PDF/A with the ignore option. PDF/X alone with
        // profile 0 does not get here and keeps a record made of texts, with colour space -1.
        if (!valid && !(pdfa && (options.pdfaAction & kPdfActionIgnore)))
            return raise(PL_ERR_EMPTY_PROFILE);
        // Only a place for the checks to write to. The recorded space is read from the profile
        // further down.
        int32_t space = record.colorSpace;
        if (pdfx) {
            if (PL_ERROR e = checkPdfxIntentProfile(profile, space))
                return e;
        }
        if (pdfa) {
            if (PL_ERROR e = checkPdfaIntentProfile(profile, space))
                return e;
        }
        if (valid) {
            record.profileHandle = profile;
            record.colorSpace = static_cast<int32_t>(colors().colorProfiles[profile - 1].profile->colorSpace());
            record.identifier = profileName;
            // An info text from the caller is kept; the profile's name only fills a gap.
            if (record.info.isEmpty())
                record.info = UnicodeString::fromUTF8(profileName);
        }
    }
    return addOutputIntent(record, handle);
}

// Marks a loaded intent for the standards given by the usage bits. imported changes nothing but
// the error code, so that a conflict caused by an imported file can be told from one caused by a
// direct call.
PL_ERROR C_Pdf::selectOutputIntent(uint32_t handle, int32_t usage, bool imported)
{
    std::vector<PdfOutputIntentRec>& list = conformance().outputIntents;
    if (handle == 0 || handle > list.size())
        return raise(PL_ERR_NO_OUTPUT_INTENT);
    PdfOutputIntentRec& chosen = list[handle - 1];
    const bool pdfx = conformance().pdfxMode != 0;
    const bool pdfa = PdfIsOneOrTwo(conformance().pdfaMode);
    // Both standards need /OutputConditionIdentifier, so an intent without one is refused before
    // it is marked.
    if ((pdfx || pdfa) && chosen.identifier.empty())
        return raise(kIntentEmptyIdentifier);
    if (pdfa && chosen.profileHandle != 0 && checkingPdfA()) {
        // The PDF/A intents of one document share one profile.
        for (const PdfOutputIntentRec& other : list) {
            // Runs before the intent is marked. Intents without a profile are passed over, and the
            // chosen one matches itself, so selecting it again is no conflict.
            if ((other.usage & kPdfIntentForA) && other.profileHandle != 0
                && other.profileHandle != chosen.profileHandle)
                return raise(imported ? kIntentPdfaImported : kIntentPdfaProfiles);
        }
    }
    chosen.selected = true;
    // Bits are added, not replaced, so one intent can serve PDF/X and PDF/A together.
    chosen.usage |= usage;
    if (pdfx && (usage & kPdfIntentForX) && checkingPdfX()) {
        // Counted after marking, so the chosen intent is included: 1 is fine and 2 means another
        // PDF/X intent was already selected. Selecting the same one twice still gives 1.
        int count = 0;
        for (const PdfOutputIntentRec& r : list)
            count += r.selected && (r.usage & kPdfIntentForX) ? 1 : 0;
        if (count > 1)
            return raise(imported ? kIntentPdfxImported : kIntentPdfxTwoIntents);
    }
    return PL_OK;
}

// Loads and selects the intents of an imported file in order, stopping at the first error. handles
// receives one entry for each intent loaded, and two entries may be equal when addOutputIntent
// recognises a condition it already holds. With neither standard active nothing is done.
PL_ERROR C_Pdf::importOutputIntents(
    const std::vector<PdfSourceIntent>& intents, std::vector<uint32_t>& handles)
{
    if (conformance().pdfxMode == 0 && !PdfIsOneOrTwo(conformance().pdfaMode))
        return PL_OK;
    // An intent of an unknown kind keeps the use of the one before it.
    int32_t usage = 0;
    for (const PdfSourceIntent& source : intents) {
        if (source.subtype == "/GTS_PDFX")
            usage = kPdfIntentForX;
        else if (source.subtype == "/GTS_PDFA1")
            usage = kPdfIntentForA;
        PdfOutputIntentRec record;
        record.identifier = source.identifier;
        record.registryName = source.registryName;
        record.info = source.info;
        record.outputCondition = source.outputCondition;
        uint32_t profile = 0;
        // A first attempt, made to learn the profile's name. If it fails, the identifier from the
        // source file stays and the import goes on.
        if (!source.profile.empty()
            && loadColorProfileData(source.profile, profile, UnicodeString(), false) == PL_OK)
            record.identifier = intentProfileName(colors().colorProfiles[profile - 1]);
        const int index = PdfFindStandardCondition(record.identifier);
        uint32_t handle = 0;
        // PDF/X accepts a standard condition by name alone; PDF/A does so only if the profile
        // could be loaded. Other cases take the general path.
        if ((usage == kPdfIntentForX || (usage == kPdfIntentForA && profile != 0)) && index >= 0) {
            if (PL_ERROR e = loadStandardOutputIntent(index, &record, handle, profile))
                return e;
        } else {
            if (!source.profile.empty()) {
                // Here the profile is required, so a failure ends the import, unlike in the first
                // attempt.
                if (PL_ERROR e = loadColorProfileData(source.profile, profile, UnicodeString(), true))
                    return e;
            }
            if (PL_ERROR e = loadGeneralOutputIntent(profile, record, handle))
                return e;
        }
        // Added before the selection, so the caller has the handle even when selecting fails.
        handles.push_back(handle);
        if (PL_ERROR e = selectOutputIntent(handle, usage, true))
            return e;
    }
    return PL_OK;
}

// Writes one intent dictionary. type decides only the /S subtype; the rest is the same for both
// standards, so an intent used for both differs in that entry alone.
PL_ERROR C_Pdf::writeOutputIntentDict(const PdfOutputIntentRec& record, int32_t type)
{
    PL_ERROR e;
    if ((e = writeToken("<<", 'c')) || (e = writeName("Type")) || (e = writeName("OutputIntent"))
        || (e = writeLineFeed()))
        return e;
    if (type == kPdfIntentForX && conformance().pdfxMode != 0) {
        if ((e = writeName("S")) || (e = writeName("GTS_PDFX")) || (e = writeLineFeed()))
            return e;
    } else if (type == kPdfIntentForA && PdfIsOneOrTwo(conformance().pdfaMode)) {
        if ((e = writeName("S")) || (e = writeName("GTS_PDFA1")) || (e = writeLineFeed()))
            return e;
    }
    if ((e = writeTextString(record.outputCondition, "OutputCondition", 'r')))
        return e;
    const std::pair<const char*, const std::string*> strings[]
        = {{"OutputConditionIdentifier", &record.identifier}, {"RegistryName", &record.registryName}};
    for (const auto& [key, value] : strings) {
        // Empty strings are left out together with their key.
        if (!value->empty()
            && ((e = writeName(key)) || (e = writeStringValue(*value)) || (e = writeLineFeed())))
            return e;
    }
    if ((e = writeTextString(record.info, "Info", 'r')))
        return e;
    // Without a recorded profile, as for a standard condition in PDF/X, the intent is identified
    // by its texts only. Otherwise the reference goes into the dictionary first and the stream is
    // written after it.
    if (record.profileHandle != 0) {
        PdfICCRanges ranges;
        ranges.profile = record.profileHandle;
        int32_t number = 0, generation = 0;
        if ((e = fillICCBasedRanges(ranges)) || (e = colorProfileObject(record.profileHandle, number, generation))
            || (e = writeName("DestOutputProfile")) || (e = writeObjectRef(number, generation))
            || (e = writeLineFeed()))
            return e;
        // A space over the same profile may have written the stream; it is
        // written once.
        if ((e = writeICCProfileStream(ranges)))
            return e;
    }
    return writeToken(">>", 'r');
}

// Writes the catalog's /OutputIntents array. It is left out when neither standard is active; an
// empty list is an error unless the ignore option is set.
PL_ERROR C_Pdf::writeOutputIntentsEntry()
{
    const bool pdfx = conformance().pdfxMode != 0;
    const bool pdfa = PdfIsOneOrTwo(conformance().pdfaMode);
    if (!pdfx && !pdfa)
        return PL_OK;
    if (conformance().outputIntents.empty())
        return (options.pdfaAction & kPdfActionIgnore) ? PL_OK : raise(PL_ERR_NO_OUTPUT_INTENT);
    PL_ERROR e = writeRaw("/OutputIntents[");
    for (size_t i = 0; !e && i < conformance().outputIntents.size(); ++i) {
        // A copy, so it stays usable even if the list were to change while the object is written.
        const PdfOutputIntentRec record = conformance().outputIntents[i];
        if (!record.selected)
            continue;
        // An intent with usage 3, which is 1 | 2, yields two objects when both modes are on: the
        // PDF/X one first, then the PDF/A one.
        for (int32_t type : {kPdfIntentForX, kPdfIntentForA}) {
            const bool wanted = type == kPdfIntentForX ? pdfx : pdfa;
            if (!wanted || !(record.usage & type))
                continue;
            // The reference goes into the array first, and the object with that number is begun
            // while the catalog is still in progress; save holds the outer state until endObject.
            const int32_t number = newObjectNumber();
            if ((e = writeObjectRef(number, 0)))
                return e;
            PdfWriterState save;
            beginObject(kOutputIntentKind, number, save);
            e = writeOutputIntentDict(record, type);
            const PL_ERROR ended = endObject(save);
            if (e || (e = ended))
                return e;
        }
    }
    return e ? e : writeRaw(" ]\n");
}

// The exported functions.

PL_ERROR pl_SetOutputIntent(C_Pdf* doc, unsigned int handle, PL_OutputIntent_OptionE option)
{
    // Outside both standards an intent has no use, so the call succeeds without looking at the
    // handle.
    if (!PdfIsOneOrTwo(doc->conformance().pdfaMode) && doc->conformance().pdfxMode == 0)
        return PL_OK;
    // The option goes in unchanged as usage bits, so its values have to agree with kPdfIntentForX
    // and kPdfIntentForA.
    return PdfGuarded(doc, [&] { return doc->selectOutputIntent(handle, option, false); });
}

namespace {

// Turns the caller's texts into a record. Null pointers leave fields empty, which the load
// functions treat as not given; the other fields keep their defaults, so the record starts
// unselected.
PdfOutputIntentRec intentDescription(const PL_OI_PropTD& properties)
{
    PdfOutputIntentRec record;
    if (properties.outputCondition)
        record.outputCondition = UnicodeString(properties.outputCondition);
    if (properties.outputConditionIdentifier)
        record.identifier = properties.outputConditionIdentifier;
    if (properties.registryName)
        record.registryName = properties.registryName;
    if (properties.info)
        record.info = UnicodeString(properties.info);
    return record;
}

} // namespace

// Loads a standard condition without a profile. properties may be null, and then only the table's
// texts are used. The intent is not written until pl_SetOutputIntent selects it.
PL_ERROR pl_LoadStdOutputIntent(C_Pdf* doc, PL_OutIntentStdE condition, unsigned int& handle,
    const PL_OI_PropTD* properties)
{
    handle = 0;
    return PdfGuarded(doc, [&] {
        PdfOutputIntentRec description;
        if (properties)
            description = intentDescription(*properties);
        uint32_t out = 0;
        // loadStandardOutputIntent clears out before its first check, so a failed load hands back
        // 0.
        const PL_ERROR e = doc->loadStandardOutputIntent(
            static_cast<int32_t>(condition), properties ? &description : nullptr, out, 0);
        handle = out;
        return e;
    });
}

// Loads an intent from a profile handle and texts. keepProfile matters only if the intent proves
// to be a standard condition in a PDF/X document, where the profile would otherwise not be
// recorded.
PL_ERROR pl_LoadGenOutputIntent(C_Pdf* doc, unsigned int profile, const PL_OI_PropTD& properties,
    unsigned int& handle, bool keepProfile)
{
    handle = 0;
    return PdfGuarded(doc, [&] {
        PdfOutputIntentRec record = intentDescription(properties);
        record.keepProfile = keepProfile;
        uint32_t out = 0;
        const PL_ERROR e = doc->loadGeneralOutputIntent(profile, std::move(record), out);
        handle = out;
        return e;
    });
}
