#include <RynPdfData/PdfCmap.h>

#include <gtest/gtest.h>

#include <cstring>

TEST(PdfCmap, IdentityCmapsAreFoundForEveryVersion)
{
    struct Case {
        const char* name;
        int32_t version;
        int32_t wmode;
    } const cases[] = { { "Identity-H", 16, 0 }, { "Identity-V", 16, 1 }, { "Identity-H", 1, 0 },
        { "Identity-V", 128, 1 }, { "Identity-H", 12, 0 } };
    for (const Case& c : cases) {
        PR_CmapTD record {};
        ASSERT_EQ(pr_FindCmap(c.name, c.version, &record, false), 0) << c.name << " " << c.version;
        EXPECT_STREQ(record.registry, "Adobe");
        EXPECT_STREQ(record.ordering, "Identity");
        EXPECT_EQ(record.supplement, 0);
        EXPECT_EQ(record.wmode, c.wmode);
        EXPECT_EQ(pr_FindCid(record.handle, 0x4E00), 0x4E00u);
        EXPECT_EQ(pr_FindCid(record.handle, 0xFFFF), 0xFFFFu);
        EXPECT_EQ(pr_FindCid(record.handle, 0x10000), 0u);
    }
}

TEST(PdfCmap, OtherNamesAndVersionsBelowOneAreNotFound)
{
    PR_CmapTD record;
    std::memset(&record, 0x5A, sizeof record);
    const PR_CmapTD before = record;
    for (const char* name : { "UniJIS-UCS2-H", "identity-h", "Identity", "Identity-H ", "" })
        EXPECT_EQ(pr_FindCmap(name, 16, &record, true), 1) << name;
    EXPECT_EQ(pr_FindCmap("Identity-H", 0, &record, true), 1);
    EXPECT_EQ(pr_FindCmap("Identity-H", -16, &record, false), 1);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    EXPECT_EQ(pr_FindCid(0, 0x41), 0u);
}
