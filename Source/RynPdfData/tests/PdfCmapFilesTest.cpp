// Every range of Adobe's published CMap files, read here by a reader of the
// test's own, answers the CID the file gives at the entry's supplement.

#include <RynPdfData/PdfCmap.h>

#include "CmapTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct FileRange {
    uint32_t low;
    uint32_t high;
    // The CID of low; the codes after it count up from here unless notdef is set.
    uint32_t cid;
    bool notdef; // every code maps to cid
    int line;
};

// Reads the cidrange, cidchar and notdefrange lines of a CMap file; an
// unreadable line inside such a block fails the test.
std::vector<FileRange> readRanges(const std::string& path)
{
    std::ifstream in(path);
    // A file that cannot be opened fails here and yields an empty list, at which the ASSERTs of
    // the test below then stop.
    EXPECT_TRUE(in) << path;
    std::vector<FileRange> ranges;
    std::string line;
    std::string block;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string first;
        if (!(words >> first))
            continue;
        std::string second;
        words >> second;
        if (first.front() != '<') {
            for (const char* kind : { "cidrange", "cidchar", "notdefrange" }) {
                // A block opens with a count before its keyword, as in "100 begincidrange", so the
                // second word is compared; the end keyword stands first. Other blocks, such as
                // codespacerange, leave block empty and their lines are skipped.
                if (second == std::string("begin") + kind)
                    block = kind;
                if (first == std::string("end") + kind)
                    block.clear();
            }
            continue;
        }
        if (block.empty())
            continue;
        unsigned low = 0;
        unsigned high = 0;
        unsigned cid = 0;
        bool read = false;
        if (block == "cidchar") {
            read = std::sscanf(line.c_str(), " <%x> %u", &low, &cid) == 2;
            high = low;
        } else {
            read = std::sscanf(line.c_str(), " <%x> <%x> %u", &low, &high, &cid) == 3;
        }
        EXPECT_TRUE(read) << path << ":" << number << ": " << line;
        if (read)
            ranges.push_back({ low, high, cid, block == "notdefrange", number });
    }
    return ranges;
}

const std::vector<FileRange>& rangesOf(const std::string& path)
{
    // Several handles share a file, as one name occurs in several version groups. A std::map does
    // not move its elements, so references returned earlier stay valid when files are added.
    static std::map<std::string, std::vector<FileRange>> files;
    auto it = files.find(path);
    if (it == files.end())
        it = files.emplace(path, readRanges(path)).first;
    return it->second;
}

// The last CID of a character collection at a supplement.
uint32_t lastCid(const std::string& ordering, int32_t supplement)
{
    uint32_t last = 0;
    for (const FileRange& r : rangesOf(std::string(OYL_CMAP_DIR) + "/Adobe-" + ordering + "/Adobe-"
             + ordering + "-" + std::to_string(supplement)))
        last = std::max(last, r.cid + (r.high - r.low));
    return last;
}

} // namespace

TEST(PdfCmapFiles, EveryPublishedRangeAnswersItsCid)
{
    for (int32_t handle = 0; handle < RynPdfDataNS::kCmapCount; ++handle) {
        const RynPdfDataNS::CmapEntry& entry = RynPdfDataNS::kCmapEntries[handle];
        const PR_CmapTD& record = RynPdfDataNS::kCmapRecords[handle];
        const std::string ordering = record.ordering;
        if (ordering == "Identity")
            continue;
        SCOPED_TRACE(std::to_string(handle) + " " + entry.name);
        const uint32_t last = lastCid(ordering, record.supplement);
        // 0 means the collection file gave no usable ranges, and the split below needs a real last
        // CID.
        ASSERT_GT(last, 0u);

        // The file's mappings whose CIDs lie in the supplement.
        std::vector<FileRange> own;
        std::vector<FileRange> newer;
        // A copy, since high may be cut below and the cached list serves other handles too.
        for (FileRange r : rangesOf(std::string(OYL_CMAP_DIR) + "/Adobe-" + ordering + "/" + entry.name)) {
            if (r.cid > last) {
                newer.push_back(r);
                continue;
            }
            // Example: codes 0x20 to 0x2F from CID 100 with last 107 keep 0x20 to 0x27. The cut
            // codes are not stored; the check beside the range tests the first of them, 0x28,
            // unless another range holds it. A notdef range needs no cut, as its CID stays the
            // same throughout.
            if (!r.notdef && r.cid + (r.high - r.low) > last)
                r.high = r.low + (last - r.cid);
            own.push_back(r);
        }
        ASSERT_FALSE(own.empty());
        std::sort(own.begin(), own.end(),
            [](const FileRange& a, const FileRange& b) { return a.low < b.low; });
        // Takes the last range that starts at or below code and tests its end, which needs own
        // sorted by low.
        auto isOwn = [&](uint32_t code) {
            auto after = std::upper_bound(own.begin(), own.end(), code,
                [](uint32_t c, const FileRange& r) { return c < r.low; });
            return after != own.begin() && std::prev(after)->high >= code;
        };
        auto inherited = [&](uint32_t code) {
            return entry.parent ? pr_FindCid(entry.parent, code) : 0u;
        };

        int failures = 0;
        auto check = [&](uint32_t code, uint32_t expected, int line) {
            const uint32_t cid = pr_FindCid(handle, code);
            // Mismatches are all counted but only the first five printed, so one broken CMap does
            // not flood the output.
            if (cid != expected && ++failures <= 5)
                ADD_FAILURE() << "line " << line << ": code 0x" << std::hex << code << std::dec
                              << " gives " << cid << ", expected " << expected;
        };
        for (const FileRange& r : own) {
            // The middle is low plus half the width, as low + high would overflow 32 bits for
            // four-byte codes such as 0x8EA2A1A1.
            for (const uint32_t code : { r.low, r.low + (r.high - r.low) / 2, r.high })
                check(code, r.notdef ? r.cid : r.cid + (code - r.low), r.line);
            // The codes beside a range answer what the parent answers.
            if (r.low > 0 && !isOwn(r.low - 1))
                check(r.low - 1, inherited(r.low - 1), r.line);
            if (r.high < UINT32_MAX && !isOwn(r.high + 1))
                check(r.high + 1, inherited(r.high + 1), r.line);
        }
        // Codes mapped to CIDs of later supplements only: the parent's.
        for (const FileRange& r : newer) {
            if (!isOwn(r.low))
                check(r.low, inherited(r.low), r.line);
        }
        EXPECT_EQ(failures, 0);
    }
}
