/*
 * Checks the predefined CMap lookup, from name and version to a record and from handle and code to
 * a CID, then compares the generated table entry by entry with a copy kept here. The handle links
 * the steps: a lookup yields a record, its handle feeds pr_FindCid, and the same number indexes
 * kCmapEntries and the rows of the copy. Expected handles stand in the cases as plain numbers, so
 * a change in the table's order breaks more than one test. The tests only read the table and need
 * no order among themselves.
 */
#include <RynPdfData/PdfCmap.h>

#include "CmapTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Handles start at 0, which is a real CMap (83pv-RKSJ-H), so a miss needs a number outside the
// table.
constexpr int kMiss = -1;

// The handle pr_FindCmap gives, or kMiss.
int findHandle(const char* name, int32_t version, bool upward)
{
    PR_CmapTD record {};
    return pr_FindCmap(name, version, &record, upward) == 0 ? record.handle : kMiss;
}

} // namespace

// A name is found in the newest group not above the version (halving it
// down to 1), with upward failing that in the oldest group above it.
TEST(PdfCmap, FindsTheNewestGroupNotAboveTheVersion)
{
    // One character more than the 31 a name may have, so the length check refuses it before the
    // index is searched.
    const std::string longName(32, 'H');
    // UniJIS-UTF16-H at 128 tries 128, 64 and 32, then hits group 16 with handle 129. At 2 it
    // misses 2 and 1; with upward the search goes on at 4 and gives 100, not the newer 109 or 129.
    // UniJIS-UCS2-HW-H at 16 misses 16 and 8 and finds 97 in group 4. A version below 1 enters
    // neither the downward nor the upward search, so INT32_MIN is never doubled.
    const struct {
        const char* name;
        int32_t version;
        bool upward;
        int handle;
    } cases[] = {
        { "Identity-H", 16, false, 29 }, // after 16, 8, 4 and 2 miss
        { "Identity-V", 128, false, 30 },
        { "UniJIS-UTF16-H", 2, false, kMiss }, // first in group 4
        { "UniJIS-UTF16-H", 2, true, 100 },
        { "UniJIS-UTF16-H", 8, false, 109 },
        { "UniJIS-UTF16-H", 128, false, 129 },
        { "UniJIS-UTF16-H", 16, true, 129 },
        { "UniCNS-UTF16-V", 8, false, 106 },
        { "UniJIS-UTF16-V", 8, false, 110 },
        { "V", 4, false, 104 },
        { "V", 2, false, 48 },
        { "UniJIS-UCS2-H", 2, false, 71 },
        { "UniJIS-UCS2-HW-H", 16, false, 97 },
        { "ETHK-B5-H", 1, true, 49 }, // the oldest group above
        { "UniGB-UTF32-H", 4, true, 125 },
        { "UniGB-UTF32-H", 4, false, kMiss },
        // 12 tries 12, 6, 3 and 1: only group 1 answers.
        { "Identity-H", 12, false, 29 },
        { "UniJIS-UCS2-H", 12, false, 42 },
        { "UniJIS-UTF16-H", 12, false, kMiss },
        { "UniJIS-UTF16-H", 12, true, kMiss }, // upward starts at 24: none
        { "Identity-H", 0, false, kMiss },
        { "Identity-H", 0, true, kMiss },
        { "Identity-H", -1, true, kMiss },
        { "Identity-H", INT32_MIN, true, kMiss },
        { "identity-h", 16, true, kMiss }, // names are case-sensitive
        { "Identity", 16, true, kMiss }, // a proper prefix is another name
        { "Identity-H ", 16, true, kMiss },
        { "", 16, true, kMiss },
        { longName.c_str(), 16, true, kMiss },
        { "UniJIS-UCS2-HW-H-and-more-names!", 16, true, kMiss }, // 31 characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(findHandle(c.name, c.version, c.upward), c.handle)
            << c.name << " at " << c.version << (c.upward ? " upward" : "");
}

// Whatever misses leaves the record as it was; null arguments miss.
TEST(PdfCmap, AMissLeavesTheRecordUntouched)
{
    PR_CmapTD record;
    // A pattern over the whole record shows a write to any field; zeros would hide a field being
    // set to 0.
    std::memset(&record, 0x5A, sizeof record);
    const PR_CmapTD before = record;
    // The buffer holds 40 characters but gets a terminator at index 10, so the name is the ten
    // characters of Identity-H. The length limit applies to the name, not to the storage behind
    // it.
    std::string over(40, 'A');
    over.replace(0, 10, "Identity-H");
    over[10] = '\0'; // shorter than its buffer: found
    EXPECT_EQ(pr_FindCmap(over.c_str(), 16, &record, false), 0);
    // The hit above has filled the record; the pattern must be back before the misses are tried.
    std::memset(&record, 0x5A, sizeof record);
    EXPECT_EQ(pr_FindCmap("UniJIS-UTF16-H", 2, &record, false), 1);
    EXPECT_EQ(pr_FindCmap(std::string(300, 'x').c_str(), 16, &record, true), 1);
    EXPECT_EQ(pr_FindCmap(nullptr, 16, &record, true), 1);
    // One comparison covers the three misses before it, as none of them may write.
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    // Identity-H exists in group 1, so the null record alone is the reason for the 1.
    EXPECT_EQ(pr_FindCmap("Identity-H", 16, nullptr, true), 1);
}

// The CID of a code: the CMap's own ranges, then its parents'.
TEST(PdfCmap, CidsFollowTheParentChain)
{
    // The nearest CMap in the chain decides. ETenms-B5-V is handle 15, based on 14, which is based
    // on 12: 0x41 gives 34 on the way, although 12 by itself gives 13681, while 0x1F gets through
    // to 12. Within a range the CID grows with the code: 0x8EA2A1FE lies 0x5D, or 93, above
    // 0x8EA2A1A1, so 5996 becomes 6089. 0xD842DC07 is 0xD842 * 65536 + 0xDC07; the high unit by
    // itself is unmapped.
    const struct {
        const char* name;
        int32_t version;
        uint32_t code;
        uint32_t cid;
    } cases[] = {
        { "Identity-H", 16, 0x0000, 0 }, // not to be told from a miss
        { "Identity-H", 16, 0x4E00, 0x4E00 },
        { "Identity-V", 16, 0xFFFF, 0xFFFF },
        { "Identity-H", 16, 0x10000, 0 },
        // The vertical form from V itself, the rest through H of group 1.
        { "V", 4, 0x2122, 7887 },
        { "V", 4, 0x2121, 633 },
        { "V", 4, 0x3021, 1125 },
        { "H", 1, 0x2122, 634 },
        // ETenms-B5-V: its own vertical forms, ETenms-B5-H's half-width
        // Latin, then ETen-B5-H; a code none of them maps gives 0.
        { "ETenms-B5-V", 1, 0x41, 34 },
        { "ETenms-B5-V", 1, 0xA440, 595 },
        { "ETenms-B5-V", 1, 0xA4A1, 658 },
        { "ETenms-B5-V", 1, 0x8000, 0 },
        { "ETen-B5-H", 1, 0x41, 13681 }, // its half-width Latin
        { "ETenms-B5-V", 1, 0xA15D, 130 },
        { "ETenms-B5-V", 1, 0x1F, 13648 }, // ETen-B5-H's notdef range
        // Four-byte codes: a CNS-EUC code, a surrogate pair, a UTF-8
        // sequence of three bytes.
        { "CNS-EUC-H", 1, 0x8EA2A1A1, 5996 },
        { "CNS-EUC-H", 1, 0x8EA2A1FE, 5996 + 0xFE - 0xA1 },
        { "UniJIS-UTF16-H", 8, 0xD842DC07, 17319 },
        { "UniJIS-UTF16-H", 8, 0xD842, 0 },
        { "UniCNS-UTF8-V", 16, 0xE38088, 150 },
        { "UniCNS-UTF8-V", 16, 0xE38089, 151 },
        // The notdef ranges: control codes map to CID 1.
        { "UniJIS-UTF16-H", 8, 0x001F, 1 },
    };
    for (const auto& c : cases) {
        PR_CmapTD record {};
        // ASSERT, because after a miss the zeroed record would hold handle 0, a real CMap, and the
        // CID check would go on with the wrong one.
        ASSERT_EQ(pr_FindCmap(c.name, c.version, &record, false), 0) << c.name;
        EXPECT_EQ(pr_FindCid(record.handle, c.code), c.cid) << c.name << std::hex << " 0x" << c.code;
    }
    // UniCNS-UTF16-V (handle 106): vertical forms its own, the rest through
    // its horizontal parent.
    EXPECT_NE(pr_FindCid(106, 0x3008), pr_FindCid(105, 0x3008));
    EXPECT_EQ(pr_FindCid(106, 0x4E00), pr_FindCid(105, 0x4E00));
    // Two unmapped codes would also compare equal, both as 0; this makes sure the line above
    // compared a real CID.
    EXPECT_NE(pr_FindCid(105, 0x4E00), 0u);
    // A handle from elsewhere reads nothing outside the table.
    for (const int32_t handle : { -1, 133, INT32_MAX, INT32_MIN })
        EXPECT_EQ(pr_FindCid(handle, 0x41), 0u) << handle;
}

// The records and parents equal the table of predefined CMaps, written here
// independently of the generator's copy.
TEST(PdfCmap, EveryEntryEqualsTheTable)
{
    // A row's position is its handle, so rows must stay in table order: inserting one shifts the
    // later handles and the parent numbers that point to them. A name has one row for each group
    // that defines it, as UniJIS-UCS2-H does at 42, 71 and 96.
    const struct Row {
        int32_t group;
        const char* name;
        const char* ordering;
        int32_t supplement;
        int32_t wmode;
        // Handle of the base CMap, 0 for none, so handle 0 itself cannot serve as a base. The base
        // may sit in an older group: V at 104 names 28, the H of group 1. A vertical CMap need not
        // have one: CNS-EUC-V has 0.
        int32_t parent;
    } rows[] = {
        { 1, "83pv-RKSJ-H", "Japan1", 1, 0, 0 },
        { 1, "90ms-RKSJ-H", "Japan1", 2, 0, 0 },
        { 1, "90ms-RKSJ-V", "Japan1", 2, 1, 1 },
        { 1, "90msp-RKSJ-H", "Japan1", 2, 0, 0 },
        { 1, "90msp-RKSJ-V", "Japan1", 2, 1, 3 },
        { 1, "90pv-RKSJ-H", "Japan1", 1, 0, 0 },
        { 1, "Add-RKSJ-H", "Japan1", 1, 0, 0 },
        { 1, "Add-RKSJ-V", "Japan1", 1, 1, 6 },
        { 1, "B5pc-H", "CNS1", 0, 0, 0 },
        { 1, "B5pc-V", "CNS1", 0, 1, 8 },
        { 1, "CNS-EUC-H", "CNS1", 0, 0, 0 },
        { 1, "CNS-EUC-V", "CNS1", 0, 1, 0 },
        { 1, "ETen-B5-H", "CNS1", 0, 0, 0 },
        { 1, "ETen-B5-V", "CNS1", 0, 1, 12 },
        { 1, "ETenms-B5-H", "CNS1", 0, 0, 12 },
        { 1, "ETenms-B5-V", "CNS1", 0, 1, 14 },
        { 1, "EUC-H", "Japan1", 1, 0, 0 },
        { 1, "EUC-V", "Japan1", 0, 1, 16 },
        { 1, "Ext-RKSJ-H", "Japan1", 2, 0, 0 },
        { 1, "Ext-RKSJ-V", "Japan1", 0, 1, 18 },
        { 1, "GB-EUC-H", "GB1", 0, 0, 0 },
        { 1, "GB-EUC-V", "GB1", 0, 1, 20 },
        { 1, "GBK-EUC-H", "GB1", 2, 0, 0 },
        { 1, "GBK-EUC-V", "GB1", 1, 1, 22 },
        { 1, "GBpc-EUC-H", "GB1", 0, 0, 0 },
        { 1, "GBpc-EUC-V", "GB1", 0, 1, 24 },
        { 1, "GBT-EUC-H", "GB1", 1, 0, 0 },
        { 1, "GBT-EUC-V", "GB1", 1, 1, 26 },
        { 1, "H", "Japan1", 1, 0, 0 },
        { 1, "Identity-H", "Identity", 0, 0, 0 },
        { 1, "Identity-V", "Identity", 0, 1, 0 },
        { 1, "KSC-EUC-H", "Korea1", 0, 0, 0 },
        { 1, "KSC-EUC-V", "Korea1", 0, 1, 31 },
        { 1, "KSCms-UHC-H", "Korea1", 1, 0, 0 },
        { 1, "KSCms-UHC-HW-H", "Korea1", 1, 0, 0 },
        { 1, "KSCms-UHC-HW-V", "Korea1", 1, 1, 34 },
        { 1, "KSCms-UHC-V", "Korea1", 1, 1, 33 },
        { 1, "KSCpc-EUC-H", "Korea1", 0, 0, 0 },
        { 1, "UniCNS-UCS2-H", "CNS1", 0, 0, 0 },
        { 1, "UniCNS-UCS2-V", "CNS1", 0, 1, 38 },
        { 1, "UniGB-UCS2-H", "GB1", 2, 0, 0 },
        { 1, "UniGB-UCS2-V", "GB1", 1, 1, 40 },
        { 1, "UniJIS-UCS2-H", "Japan1", 2, 0, 0 },
        { 1, "UniJIS-UCS2-HW-H", "Japan1", 2, 0, 42 },
        { 1, "UniJIS-UCS2-HW-V", "Japan1", 2, 1, 42 },
        { 1, "UniJIS-UCS2-V", "Japan1", 2, 1, 42 },
        { 1, "UniKS-UCS2-H", "Korea1", 1, 0, 0 },
        { 1, "UniKS-UCS2-V", "Korea1", 1, 1, 46 },
        { 1, "V", "Japan1", 0, 1, 28 },
        { 2, "ETHK-B5-H", "CNS1", 3, 0, 0 },
        { 2, "ETHK-B5-V", "CNS1", 0, 1, 49 },
        { 2, "GBK2K-H", "GB1", 4, 0, 0 },
        { 2, "GBK2K-V", "GB1", 4, 1, 51 },
        { 2, "GBKp-EUC-H", "GB1", 2, 0, 0 },
        { 2, "GBKp-EUC-V", "GB1", 1, 1, 53 },
        { 2, "HKdla-B5-H", "CNS1", 1, 0, 0 },
        { 2, "HKdla-B5-V", "CNS1", 0, 1, 55 },
        { 2, "HKdlb-B5-H", "CNS1", 1, 0, 0 },
        { 2, "HKdlb-B5-V", "CNS1", 0, 1, 57 },
        { 2, "HKgccs-B5-H", "CNS1", 1, 0, 0 },
        { 2, "HKgccs-B5-V", "CNS1", 0, 1, 59 },
        { 2, "HKm314-B5-H", "CNS1", 1, 0, 0 },
        { 2, "HKm314-B5-V", "CNS1", 0, 1, 61 },
        { 2, "HKm471-B5-H", "CNS1", 1, 0, 0 },
        { 2, "HKm471-B5-V", "CNS1", 0, 1, 63 },
        { 2, "HKscs-B5-H", "CNS1", 3, 0, 0 },
        { 2, "HKscs-B5-V", "CNS1", 0, 1, 65 },
        { 2, "UniCNS-UCS2-H", "CNS1", 3, 0, 0 },
        { 2, "UniCNS-UCS2-V", "CNS1", 0, 1, 67 },
        { 2, "UniGB-UCS2-H", "GB1", 4, 0, 0 },
        { 2, "UniGB-UCS2-V", "GB1", 1, 1, 69 },
        { 2, "UniJIS-UCS2-H", "Japan1", 4, 0, 0 },
        { 2, "UniJIS-UCS2-HW-H", "Japan1", 2, 0, 71 },
        { 2, "UniJIS-UCS2-HW-V", "Japan1", 4, 1, 71 },
        { 2, "UniJIS-UCS2-V", "Japan1", 4, 1, 71 },
        { 2, "UniKS-UCS2-H", "Korea1", 1, 0, 0 },
        { 2, "UniKS-UCS2-V", "Korea1", 1, 1, 75 },
        { 4, "ETHK-B5-H", "CNS1", 4, 0, 0 },
        { 4, "ETHK-B5-V", "CNS1", 4, 1, 77 },
        { 4, "EUC-V", "Japan1", 1, 1, 16 },
        { 4, "Ext-RKSJ-V", "Japan1", 2, 1, 18 },
        { 4, "GB-EUC-V", "GB1", 0, 1, 20 },
        { 4, "GBKp-EUC-V", "GB1", 2, 1, 53 },
        { 4, "HKdla-B5-V", "CNS1", 1, 1, 55 },
        { 4, "HKdlb-B5-V", "CNS1", 1, 1, 57 },
        { 4, "HKgccs-B5-V", "CNS1", 1, 1, 59 },
        { 4, "HKm314-B5-V", "CNS1", 1, 1, 61 },
        { 4, "HKm471-B5-V", "CNS1", 1, 1, 63 },
        { 4, "HKscs-B5-H", "CNS1", 4, 0, 0 },
        { 4, "HKscs-B5-V", "CNS1", 4, 1, 88 },
        { 4, "UniCNS-UCS2-V", "CNS1", 3, 1, 67 },
        { 4, "UniCNS-UTF16-H", "CNS1", 4, 0, 0 },
        { 4, "UniCNS-UTF16-V", "CNS1", 4, 1, 91 },
        { 4, "UniGB-UCS2-V", "GB1", 4, 1, 69 },
        { 4, "UniGB-UTF16-H", "GB1", 4, 0, 0 },
        { 4, "UniGB-UTF16-V", "GB1", 4, 1, 94 },
        { 4, "UniJIS-UCS2-H", "Japan1", 4, 0, 0 },
        { 4, "UniJIS-UCS2-HW-H", "Japan1", 4, 0, 96 },
        { 4, "UniJIS-UCS2-HW-V", "Japan1", 4, 1, 96 },
        { 4, "UniJIS-UCS2-V", "Japan1", 4, 1, 96 },
        { 4, "UniJIS-UTF16-H", "Japan1", 5, 0, 0 },
        { 4, "UniJIS-UTF16-V", "Japan1", 5, 1, 100 },
        { 4, "UniKS-UTF16-H", "Korea1", 1, 0, 0 },
        { 4, "UniKS-UTF16-V", "Korea1", 1, 1, 102 },
        { 4, "V", "Japan1", 1, 1, 28 },
        { 8, "UniCNS-UTF16-H", "CNS1", 4, 0, 0 },
        { 8, "UniCNS-UTF16-V", "CNS1", 4, 1, 105 },
        { 8, "UniGB-UTF16-H", "GB1", 4, 0, 0 },
        { 8, "UniGB-UTF16-V", "GB1", 4, 1, 107 },
        { 8, "UniJIS-UTF16-H", "Japan1", 6, 0, 0 },
        { 8, "UniJIS-UTF16-V", "Japan1", 6, 1, 109 },
        { 16, "ETHK-B5-H", "CNS1", 5, 0, 0 },
        { 16, "ETHK-B5-V", "CNS1", 5, 1, 111 },
        { 16, "GBK2K-H", "GB1", 5, 0, 0 },
        { 16, "GBK2K-V", "GB1", 5, 1, 113 },
        { 16, "HKscs-B5-H", "CNS1", 5, 0, 0 },
        { 16, "HKscs-B5-V", "CNS1", 5, 1, 115 },
        { 16, "UniCNS-UTF16-H", "CNS1", 5, 0, 0 },
        { 16, "UniCNS-UTF16-V", "CNS1", 5, 1, 117 },
        { 16, "UniCNS-UTF32-H", "CNS1", 5, 0, 0 },
        { 16, "UniCNS-UTF32-V", "CNS1", 5, 1, 119 },
        { 16, "UniCNS-UTF8-H", "CNS1", 5, 0, 0 },
        { 16, "UniCNS-UTF8-V", "CNS1", 5, 1, 121 },
        { 16, "UniGB-UTF16-H", "GB1", 4, 0, 0 },
        { 16, "UniGB-UTF16-V", "GB1", 5, 1, 123 },
        { 16, "UniGB-UTF32-H", "GB1", 5, 0, 0 },
        { 16, "UniGB-UTF32-V", "GB1", 5, 1, 125 },
        { 16, "UniGB-UTF8-H", "GB1", 4, 0, 0 },
        { 16, "UniGB-UTF8-V", "GB1", 5, 1, 127 },
        { 16, "UniJIS-UTF16-H", "Japan1", 6, 0, 0 },
        { 16, "UniJIS-UTF16-V", "Japan1", 6, 1, 129 },
        { 16, "UniKS-UTF16-H", "Korea1", 1, 0, 0 },
        { 16, "UniKS-UTF16-V", "Korea1", 1, 1, 131 },
    };
    // rows is indexed by handle below, so with a row too few the loop would read past its end; a
    // missing or extra row stops the build instead.
    static_assert(std::size(rows) == RynPdfDataNS::kCmapCount);
    for (int32_t handle = 0; handle < RynPdfDataNS::kCmapCount; ++handle) {
        const Row& row = rows[handle];
        SCOPED_TRACE(std::to_string(handle) + " " + row.name);
        PR_CmapTD record {};
        // Asked for with its own group, a row must hit on the first try. Were the entry absent
        // there, the halving could still find the name in an older group, such as 109 in place of
        // 129 for UniJIS-UTF16-H at 16; the handle check below catches that.
        ASSERT_EQ(pr_FindCmap(row.name, row.group, &record, false), 0);
        EXPECT_EQ(record.handle, handle);
        // The same for every row, Identity included, hence no column for it.
        EXPECT_STREQ(record.registry, "Adobe");
        EXPECT_STREQ(record.ordering, row.ordering);
        EXPECT_EQ(record.supplement, row.supplement);
        EXPECT_EQ(record.wmode, row.wmode);
        // Group and parent are not part of the record handed to callers, so they are read from the
        // table itself.
        const RynPdfDataNS::CmapEntry& entry = RynPdfDataNS::kCmapEntries[handle];
        EXPECT_EQ(entry.version, row.group);
        EXPECT_STREQ(entry.name, row.name);
        // pr_FindCmap copies the record at this number and pr_FindCid starts at the entry of that
        // record's handle, so a wrong number would pair a name with another CMap's ranges.
        EXPECT_EQ(entry.record, handle);
        EXPECT_EQ(entry.parent, row.parent);
        EXPECT_GT(entry.count, 0u);
    }
}
