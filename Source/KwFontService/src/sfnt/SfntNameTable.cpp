/*
 * Collects the strings of a font's 'name' table into one record per language id and answers
 * lookups by name ID from them. read() fills nameMap_; chooseDefault() then copies one language's
 * names into defaultNames_, so it has to run after read() to see them; getString() consults just
 * those two. In a lookup, language 0 means the default names, although Macintosh records can still
 * be stored under key 0. Failures while reading are reported through the FS_TableError.
 */
#include "sfnt/SfntNameTable.h"

#include "KwFontServiceLimits.h"
#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_TableDirectory.h"

#include <unicode/locid.h>
#include <unicode/uloc.h>

#include <istream>
#include <vector>

namespace KwFontService_NS {

using icu::UnicodeString;

// The IDs listed here and in isKeptNameId must stay the same set: getString() asks isKeptNameId
// and then dereferences this result without a null test.
UnicodeString* FS_FaceNames::get(int nameId)
{
    switch (nameId) {
    case 0:
        return &copyright;
    case 1:
        return &family;
    case 2:
        return &subfamily;
    case 3:
        return &uniqueId;
    case 4:
        return &fullName;
    case 6:
        return &postScriptName;
    case 8:
        return &manufacturer;
    case 13:
        return &licenseDescription;
    case 20:
        return &cidFindfontName;
    default:
        return nullptr;
    }
}

const UnicodeString* FS_FaceNames::get(int nameId) const
{
    // The cast is allowed because the other overload only returns the address of a member and
    // changes nothing.
    return const_cast<FS_FaceNames*>(this)->get(nameId);
}

namespace {

    // Whether FS_FaceNames keeps a string for the name ID (without making
    // a record of nine strings to ask it).
    bool isKeptNameId(int nameId)
    {
        switch (nameId) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 6:
        case 8:
        case 13:
        case 20:
            return true;
        default:
            return false;
        }
    }

    UnicodeString decodeBytes(const uint8_t* p, size_t n, const char* codepage)
    {
        return UnicodeString(reinterpret_cast<const char*>(p), static_cast<int32_t>(n), codepage);
    }

    UnicodeString decodeMac(const std::vector<uint8_t>& b, int encoding)
    {
        // read() lets through encodings 0 to 3 and 25 only, so this default serves encoding 0.
        const char* cp = "cp1252";
        switch (encoding) {
        case 1:
            cp = "cp932";
            break;
        case 2:
            cp = "cp950";
            break;
        case 3:
            cp = "cp949";
            break;
        case 25:
            cp = "cp936";
            break;
        default:
            break;
        }
        return decodeBytes(b.data(), b.size(), cp);
    }

    UnicodeString decodeWindows(const std::vector<uint8_t>& b, int encoding)
    {
        size_t units = b.size() / 2;
        // Encodings 2 to 5 may hold legacy double-byte text with one byte in each 16-bit unit,
        // recognised by every high byte being zero. With encoding 2, the bytes 00 83 00 41 shrink
        // to 83 41 and decode as one ShiftJIS character. A single nonzero high byte makes the
        // whole string UTF-16.
        if (encoding >= 2 && encoding <= 5) {
            bool narrow = true;
            for (size_t i = 0; i < units && narrow; ++i)
                narrow = b[2 * i] == 0;
            if (narrow) {
                static const char* const cps[] = { "ShiftJIS", "GB2312", "Big5", "cp949" };
                std::vector<uint8_t> bytes(units);
                for (size_t i = 0; i < units; ++i)
                    bytes[i] = b[2 * i + 1];
                return decodeBytes(bytes.data(), bytes.size(), cps[encoding - 2]);
            }
        }
        // UTF-16BE up to the first zero unit, converted in one buffer.
        UnicodeString s;
        char16_t* out = s.getBuffer(static_cast<int32_t>(units));
        if (!out)
            return s;
        size_t n = 0;
        for (; n < units; ++n) {
            const char16_t u = static_cast<char16_t>(readBE16(&b[2 * n]));
            if (u == 0)
                break;
            out[n] = u;
        }
        // Every successful getBuffer needs this call before the string is used again; it also sets
        // the length to n, which drops the zero unit and whatever follows it.
        s.releaseBuffer(static_cast<int32_t>(n));
        return s;
    }

} // namespace

bool SfntNameTable::read(
    std::istream& in, const FS_TableEntry* entry, bool macRecordsAllowed, FS_TableError& err)
{
    if (!entry)
        return err.set(1928, "'name' table not found");
    std::vector<uint8_t> header;
    if (!fsReadAt(in, entry->offset, 6, header))
        return err.set(1921, "'name' table read error");
    uint16_t count = readBE16(&header[2]);
    uint16_t stringOffset = readBE16(&header[4]);
    if (count == 0)
        return err.set(1928, fsFormat("nameTable.count = %d", 0));
    std::vector<uint8_t> records;
    // Continues where the header read stopped, so no other read or seek on the stream may come
    // between the two.
    if (!fsReadHere(in, uint64_t(count) * 12, records))
        return err.set(1921, "nameRecord read error");

    // The string storage is read at once where it can be, so that each
    // string costs no seek and read of its own; a string outside it (or a
    // storage that cannot be read whole) is read by itself as before.
    const uint64_t storageStart = uint64_t(entry->offset) + stringOffset;
    std::vector<uint8_t> storage;
    if (stringOffset < entry->length && entry->length - stringOffset <= FS_Limits::kMaxNameBytesTotal
        && !fsReadAt(in, storageStart, entry->length - stringOffset, storage))
        storage.clear();

    bool found = false, sawSymbol = false, sawOther = false;
    size_t budget = FS_Limits::kMaxNameBytesTotal;
    // With macRecordsAllowed the loop starts at pass 1 and runs once. Otherwise pass 1 runs only
    // if pass 0 found nothing; it visits the Windows records again too, and strings already filled
    // are skipped.
    for (int pass = macRecordsAllowed ? 1 : 0; pass <= 1 && !found; ++pass) {
        for (int j = 0; j < count; ++j) {
            FS_DataReader r(&records[size_t(j) * 12], 12);
            int platform = r.u16(), encoding = r.u16(), language = r.u16(), nameId = r.u16();
            uint16_t length = r.u16(), offset = r.u16();
            if (platform == 1) {
                if (!((pass == 1 || nameId == 20) && ((encoding >= 0 && encoding <= 3) || encoding == 25)))
                    continue;
                // These IDs are all known to get(), which keeps target below from being null.
                if (nameId != 1 && nameId != 2 && nameId != 3 && nameId != 4 && nameId != 6 && nameId != 20)
                    continue;
            } else if (platform == 3) {
                // Noted before the language and name ID are tested, so records that are then
                // skipped still count towards symbolNames_.
                if (encoding == 0)
                    sawSymbol = true;
                else if (encoding >= 1 && encoding <= 5)
                    sawOther = true;
                else
                    continue;
                // A Windows record under language 0 could not be asked for by its language, since
                // getString() takes 0 as the default.
                if (language == 0 || !isKeptNameId(nameId))
                    continue;
            } else {
                continue;
            }
            UnicodeString* target = nameMap_[language].get(nameId);
            if (nameId == 1 || nameId == 3 || nameId == 6)
                found = true;
            // The first non-empty string for a language and name ID wins; later duplicates cost no
            // budget.
            if (!target->isEmpty())
                continue;
            // Windows strings consist of two-byte units, so an odd length is rounded down: 7
            // becomes 6.
            size_t want = platform == 3 ? length & ~1u : length;
            // Damaged tables can point many records at large strings: past
            // the budget further strings are left out.
            if (want > budget)
                continue;
            // The budget is shared by both passes and is not refilled between them.
            budget -= want;
            std::vector<uint8_t> bytes;
            if (size_t(offset) + want <= storage.size())
                bytes.assign(storage.begin() + offset, storage.begin() + offset + want);
            else if (!fsReadAt(in, storageStart + offset, want, bytes))
                return err.set(1921, fsFormat("'name' #%d read error", j));
            *target = platform == 1 ? decodeMac(bytes, encoding) : decodeWindows(bytes, encoding);
        }
    }
    symbolNames_ = sawSymbol && !sawOther;
    if (!found)
        return err.set(1928, "'name' table has no font name");
    return true;
}

void SfntNameTable::chooseDefault(int lcid)
{
    auto it = nameMap_.find(lcid);
    if (it == nameMap_.end())
        it = nameMap_.find(0x409);
    // The map is ordered by language id, so begin() is the smallest one.
    if (it == nameMap_.end())
        it = nameMap_.begin();
    // Replaces the whole record, so a name given to setDefaultPostScriptName() survives only if it
    // is set after this call.
    defaultNames_ = it == nameMap_.end() ? FS_FaceNames() : it->second;
    auto us = nameMap_.find(0x409);
    if (us != nameMap_.end() && !us->second.postScriptName.isEmpty())
        defaultNames_.postScriptName = us->second.postScriptName;
}

UnicodeString SfntNameTable::getString(int nameId, int language) const
{
    if (!isKeptNameId(nameId))
        return UnicodeString();
    // An explicit language gets its own string or an empty one, without falling back to another
    // language.
    if (language != 0) {
        auto it = nameMap_.find(language);
        return it == nameMap_.end() ? UnicodeString() : *it->second.get(nameId);
    }
    if (!defaultNames_.get(nameId)->isEmpty())
        return *defaultNames_.get(nameId);
    auto us = nameMap_.find(1033);
    if (us != nameMap_.end() && !us->second.get(nameId)->isEmpty())
        return *us->second.get(nameId);
    // Last resort: the first non-empty string in ascending order of language id.
    for (const auto& [lang, names] : nameMap_) {
        if (!names.get(nameId)->isEmpty())
            return *names.get(nameId);
    }
    return UnicodeString();
}

int fsDefaultLanguageId()
{
    uint32_t lcid = uloc_getLCID(icu::Locale::getDefault().getName());
    // ICU returns 0 for a locale without an LCID; US English stands in, as 0 would mean "default"
    // to getString().
    return lcid == 0 ? 0x409 : static_cast<int>(lcid);
}

} // namespace KwFontService_NS
