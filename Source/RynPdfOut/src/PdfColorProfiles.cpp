// The document's table of ICC profiles: loading, the checks a profile must
// pass where it is used, its header information and its stream object.

#include "C_Pdf.h"

#include "PdfColors.h"
#include "PdfConformance.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfColorProfileLib.h>

#include <CSConvert/CSCMYConvert.h>
#include <CSConvert/IccProfile.h>

#include <algorithm>
#include <fstream>
#include <istream>
#include <new>

using CSConvertNS::iccSignature;

namespace {

constexpr int32_t kProfileStreamKind = 7;

// The version class of a profile's version word, tested bit by bit:
// 2.0, 2.1, 2.3 and 2.4 give 2, 2.2 gives 3, every 4.x gives 5.
int versionClass(uint32_t v)
{
    // Version 2.2 is 0x02200000, with the 0x00200000 bit but not 0x00100000, and gives 3. Version
    // 2.3 is 0x02300000, with both bits, and so falls back to 2.
    if (v & 0x02000000)
        return (v & 0x00200000) && !(v & 0x00100000) ? 3 : 2;
    if (v & 0x01000000)
        return 4;
    if (v & 0x04000000)
        return 5;
    if (v & 0x00100000)
        return 6;
    if (v & 0x00200000)
        return 7;
    return 2;
}

// The component ranges of a profile's colour space; false for a space
// without a table.
bool profileRanges(const CSConvertNS::IccProfile& p, float (&ranges)[8])
{
    const uint32_t space = p.colorSpace();
    if (space == iccSignature("GRAY") || space == iccSignature("RGB ")
        || space == iccSignature("CMYK")) {
        // Fills pairs of 0 and 1, enough for the four components of CMYK; gray uses the first pair
        // only.
        for (int i = 0; i < 8; ++i)
            ranges[i] = static_cast<float>(i % 2);
        return true;
    }
    if (space == iccSignature("Lab ")) {
        // ICC version 2 encodes a and b in 16 bits with a maximum just under 128, while version 4
        // ends at 127. The last pair of the table is unused, as Lab has three components.
        const float ab = versionClass(p.version()) < 5 ? 127.996f : 127.0f;
        const float lab[8] = { 0, 100, -128, ab, -128, ab, 0, 0 };
        std::copy(std::begin(lab), std::end(lab), ranges);
        return true;
    }
    return false;
}

} // namespace

// Appends everything from the current position to the end and then puts the stream back where it
// was. It needs a seekable stream, because the size is found by seeking to the end.
PL_ERROR C_Pdf::readWholeStream(std::istream& in, std::string& out)
{
    if (!in)
        return raise(PL_ERR_STREAM_READ);
    const std::streampos start = in.tellg();
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(start);
    if (start < 0 || end < 0 || !in)
        return raise(PL_ERR_STREAM_READ);
    const auto size = static_cast<size_t>(end - start);
    // Nothing left to read is not an error here and leaves out unchanged; loadColorProfileData is
    // what refuses empty data.
    if (size == 0)
        return PL_OK;
    const size_t at = out.size();
    out.resize(at + size);
    in.read(out.data() + at, static_cast<std::streamsize>(size));
    const bool shortRead = static_cast<size_t>(in.gcount()) != size;
    // A short read sets the stream's fail state, and seekg does nothing until that is cleared, so
    // the order of these two calls matters.
    in.clear();
    in.seekg(start);
    if (shortRead) {
        // Drops the partly read bytes: if out held 10 bytes before the call, it holds the same 10
        // after a failure.
        out.resize(at);
        return raise(PL_ERR_STREAM_READ);
    }
    return PL_OK;
}

// Handles are table positions counted from 1, so 0 can mean failure. The data must parse as a
// profile before it is compared or stored, which keeps a null profile out of the table.
PL_ERROR C_Pdf::loadColorProfileData(
    std::string_view data, uint32_t& handle, const UnicodeString& fileName, bool report)
{
    handle = 0;
    auto profile = data.empty() ? nullptr : CSConvertNS::IccProfile::open(data);
    if (!profile) {
        if (!report)
            return PL_ERR_LOAD_PROFILE;
        return fileName.isEmpty() ? raise(PL_ERR_LOAD_PROFILE)
                                  : raiseFile(PL_ERR_LOAD_PROFILE, fileName);
    }
    // The same bytes loaded twice give the same handle, so one profile takes one object number and
    // is written once. The comparison covers the whole data, not the profile's name.
    for (size_t i = 0; i < colors().colorProfiles.size(); ++i) {
        if (colors().colorProfiles[i].data == data) {
            handle = static_cast<uint32_t>(i + 1);
            return PL_OK;
        }
    }
    PdfColorProfileRec entry;
    entry.profile = std::move(profile);
    entry.data.assign(data);
    entry.objectNumber = newObjectNumber();
    colors().colorProfiles.push_back(std::move(entry));
    handle = static_cast<uint32_t>(colors().colorProfiles.size());
    return PL_OK;
}

// The name is passed on so that a bad profile is reported with its file. A null path is treated as
// an empty name.
PL_ERROR C_Pdf::loadColorProfileFile(const char* path, uint32_t& handle, bool report)
{
    handle = 0;
    const UnicodeString name = UnicodeString::fromUTF8(path ? path : "");
    std::unique_ptr<std::ifstream> file;
    if (PL_ERROR e = openInputFile(name, file, report))
        return e;
    std::string bytes;
    if (PL_ERROR e = readWholeStream(*file, bytes))
        return e;
    return loadColorProfileData(bytes, handle, name, report);
}

bool C_Pdf::isColorProfileHandle(uint32_t handle) const
{
    return handle >= 1 && handle <= colors().colorProfiles.size();
}

// The entry points into the table itself, so do not keep it across another load, which can add to
// that table.
PL_ERROR C_Pdf::getColorProfile(uint32_t handle, PdfColorProfileRec*& entry, bool report)
{
    entry = nullptr;
    if (!isColorProfileHandle(handle))
        return report ? raise(PL_ERR_EMPTY_PROFILE) : PL_ERR_EMPTY_PROFILE;
    entry = &colors().colorProfiles[handle - 1];
    return PL_OK;
}

PL_ERROR C_Pdf::colorProfileObject(uint32_t handle, int32_t& number, int32_t& generation)
{
    PdfColorProfileRec* entry;
    if (PL_ERROR e = getColorProfile(handle, entry, true))
        return e;
    number = entry->objectNumber;
    generation = entry->generation;
    return PL_OK;
}

PL_ERROR C_Pdf::checkColorProfileVersion(
    const PdfColorProfileRec& entry, bool enforce, bool embedded)
{
    // The class numbers are compared with document.version. A version 4 profile has class 5, so it
    // is refused for 3 and 4 and accepted from 5 on; a 2.2 profile has class 3 and is accepted
    // from 4 on.
    const int d = document.version;
    const int c = versionClass(entry.profile->version());
    bool accepted;
    if (d == 3)
        accepted = c <= 2;
    else if (d == 4)
        accepted = c <= 3;
    else if (d >= 5 && d <= 7)
        accepted = c <= d;
    else
        accepted = true;
    if (accepted || !enforce)
        return PL_OK;
    return raise(PL_ERR_PROFILE_VERSION, embedded ? 1 : 0);
}

PL_ERROR C_Pdf::checkColorProfileClass(const PdfColorProfileRec& entry, bool enforce, bool embedded)
{
    const uint32_t c = entry.profile->deviceClass();
    const int x = conformance().pdfxMode;
    bool accepted;
    // These PDF/X modes take only output (printer) profiles. Elsewhere display, input and colour
    // space profiles pass too.
    if ((x >= 1 && x <= 4) || x == 6)
        accepted = c == iccSignature("prtr");
    else
        accepted = c == iccSignature("mntr") || c == iccSignature("prtr")
            || c == iccSignature("scnr") || c == iccSignature("spac");
    if (accepted || !enforce)
        return PL_OK;
    return raise(PL_ERR_PROFILE_CLASS, embedded ? 1 : 0);
}

PL_ERROR C_Pdf::checkColorProfileSpace(const PdfColorProfileRec& entry, bool enforce, bool embedded)
{
    const uint32_t s = entry.profile->colorSpace();
    if (s == iccSignature("CMYK") || s == iccSignature("GRAY") || s == iccSignature("Lab ")
        || s == iccSignature("RGB "))
        return PL_OK;
    // Unlike the version and class checks, this one returns its error even without enforce, only
    // without raising it. Code that uses the ranges afterwards depends on that, as profileRanges
    // knows just these four spaces.
    if (!enforce)
        return PL_ERR_PROFILE_SPACE;
    return raise(PL_ERR_PROFILE_SPACE, embedded ? 1 : 0);
}

// Stops at the first failure, so at most one error is raised for a profile.
PL_ERROR C_Pdf::checkColorProfile(const PdfColorProfileRec& entry, bool enforce, bool embedded)
{
    PL_ERROR e;
    if ((e = checkColorProfileVersion(entry, enforce, embedded))
        || (e = checkColorProfileClass(entry, enforce, embedded))
        || (e = checkColorProfileSpace(entry, enforce, embedded)))
        return e;
    return PL_OK;
}

PL_ERROR C_Pdf::getColorProfileInformation(
    uint32_t handle, uint32_t what, PL_ColorProfileInfoTD& info)
{
    // The result is built in a local copy and stored at the end even when the handle is invalid.
    // The caller then gets the defaults, such as -1 for class and space, instead of old contents.
    PL_ColorProfileInfoTD work {};
    work.version = 0;
    work.deviceClass = -1;
    work.colorSpace = -1;
    PdfColorProfileRec* entry = nullptr;
    const PL_ERROR e = getColorProfile(handle, entry, true);
    if (!e) {
        const auto& p = *entry->profile;
        if (what & PL_CPInfoVersion)
            work.version = static_cast<int32_t>(p.version());
        if (what & PL_CPInfoDeviceClass)
            work.deviceClass = static_cast<int32_t>(p.deviceClass());
        if (what & PL_CPInfoColorSpace)
            work.colorSpace = static_cast<int32_t>(p.colorSpace());
        if (what & PL_CPInfoComponents)
            work.components = std::min(p.channelCount(), 4);
        // The ranges come in pairs: an RGB profile with its 3 components asked for as well gets 6
        // values, 0 and 1 in turn.
        float ranges[8] = {};
        if ((what & PL_CPInfoRange) && profileRanges(p, ranges)) {
            for (int i = 0; i < 2 * work.components; ++i)
                work.range[i] = ranges[i];
        }
    }
    info = work;
    return e;
}

PL_ERROR C_Pdf::fillICCBasedRanges(PdfICCRanges& record)
{
    // With ignoreInvalidProfiles on, errors are returned without being raised, and version or
    // class mismatches are accepted.
    const bool enforce = !colors().ignoreInvalidProfiles;
    PdfColorProfileRec* entry;
    if (PL_ERROR e = getColorProfile(record.profile, entry, enforce))
        return e;
    if (PL_ERROR e = checkColorProfile(*entry, enforce, false))
        return e;
    float ranges[8] = {};
    // The result needs no test, since checkColorProfile has already refused a profile whose space
    // has no table.
    profileRanges(*entry->profile, ranges);
    record.components = std::min(entry->profile->channelCount(), 4);
    // Entries beyond the profile's components are cleared, so a record used before for CMYK keeps
    // no old limits when it is refilled for gray.
    std::fill(std::begin(record.ranges), std::end(record.ranges), 0.0f);
    std::copy(ranges, ranges + 2 * record.components, record.ranges);
    return PL_OK;
}

PL_ERROR C_Pdf::writeICCProfileStream(const PdfICCRanges& record)
{
    PdfColorProfileRec* entry;
    if (PL_ERROR e = getColorProfile(record.profile, entry, true))
        return e;
    // Spaces and images over one profile share its stream.
    if (entry->streamWritten)
        return PL_OK;
    // Set before anything is written, so a failed write is not tried again under the same object
    // number. The first record written for a profile also settles the component count and Range of
    // the shared stream.
    entry->streamWritten = true;
    PdfWriterState save;
    beginObject(kProfileStreamKind, entry->objectNumber, save);
    PL_ERROR e;
    if (!(e = writeToken("<<", 'c')) && !(e = writeName("N")) && !(e = writeInt(record.components))
        && !(e = writeName("Range")) && !(e = writeToken("["))) {
        const int count = std::clamp(record.components, 0, 4);
        for (int i = 0; i < 2 * count && !e; ++i)
            e = writeReal(record.ranges[i]);
        if (!e && !(e = writeToken("]")) && !(e = writeLineFeed())) {
            const std::vector<int32_t> filters = documentFilters();
            e = writeStream(entry->data, &filters);
        }
    }
    // The object is ended even after a write error, since beginObject and endObject share the
    // saved writer state. The first error is the one returned.
    const PL_ERROR ended = endObject(save);
    return e ? e : ended;
}

std::string C_Pdf::profileProductName(const PdfColorProfileRec& entry) const
{
    return entry.profile->productName();
}

// The converter is made on first use and kept with the document's colours, so every conversion in
// the document shares one instance.
CSConvertNS::CSCMYConvert& C_Pdf::getCMYConvert()
{
    if (!colors().colorConverter)
        colors().colorConverter
            = std::make_unique<CSConvertNS::CSCMYConvert>(CSConvertNS::kCmyNoColorManagement);
    return *colors().colorConverter;
}

// The exported functions.

unsigned int pl_LoadColorProfile(C_Pdf* doc, const char* path)
{
    uint32_t handle = 0;
    // The error code is not returned here; a handle still at 0 tells the caller that loading
    // failed.
    PdfGuarded(doc, [&] { return doc->loadColorProfileFile(path, handle, true); });
    return handle;
}

unsigned int pl_LoadColorProfile_Stream(C_Pdf* doc, std::istream& in)
{
    uint32_t handle = 0;
    PdfGuarded(doc, [&]() -> PL_ERROR {
        std::string bytes;
        if (PL_ERROR e = doc->readWholeStream(in, bytes))
            return e;
        // There is no file name for a stream, so the empty one selects the error message without a
        // file.
        return doc->loadColorProfileData(bytes, handle, UnicodeString(), true);
    });
    return handle;
}

unsigned int pl_LoadColorProfile_Buffer(C_Pdf* doc, std::string& data)
{
    uint32_t handle = 0;
    PdfGuarded(doc, [&] { return doc->loadColorProfileData(data, handle, UnicodeString(), true); });
    return handle;
}

unsigned int pl_LoadSRGBColorProfile(C_Pdf* doc)
{
    uint32_t handle = 0;
    PdfGuarded(doc, [&] {
        // The profile is generated in memory and then takes the same path as a loaded one,
        // including the search for identical bytes.
        const std::string bytes = CSConvertNS::makeSRGBProfileBytes();
        return doc->loadColorProfileData(bytes, handle, UnicodeString(), true);
    });
    return handle;
}

namespace {

PL_ERROR checkLoaded(C_Pdf* doc, uint32_t handle)
{
    // Nothing is raised here; the caller gets the result only as a return value.
    PdfColorProfileRec* entry;
    if (PL_ERROR e = doc->getColorProfile(handle, entry, false))
        return e;
    return doc->checkColorProfile(*entry, false, false);
}

} // namespace

// The check loads the profile into the document's table like a normal load, so it stays there
// afterwards, and loading the same bytes later finds that entry.
PL_ERROR pl_CheckColorProfile(C_Pdf* doc, const char* path)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        uint32_t handle = 0;
        if (PL_ERROR e = doc->loadColorProfileFile(path, handle, false))
            return e;
        return checkLoaded(doc, handle);
    });
}

PL_ERROR pl_CheckColorProfile_Stream(C_Pdf* doc, std::istream& in)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        std::string bytes;
        if (PL_ERROR e = doc->readWholeStream(in, bytes))
            return e;
        uint32_t handle = 0;
        if (PL_ERROR e = doc->loadColorProfileData(bytes, handle, UnicodeString(), false))
            return e;
        return checkLoaded(doc, handle);
    });
}

PL_ERROR pl_CheckColorProfile_Buffer(C_Pdf* doc, std::string& data)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        uint32_t handle = 0;
        if (PL_ERROR e = doc->loadColorProfileData(data, handle, UnicodeString(), false))
            return e;
        return checkLoaded(doc, handle);
    });
}

PL_ERROR pl_GetColorProfileInformation(
    C_Pdf* doc, unsigned int handle, PL_CPInfoTypeE what, PL_ColorProfileInfoTD& info)
{
    return PdfGuarded(doc, [&] { return doc->getColorProfileInformation(handle, what, info); });
}
