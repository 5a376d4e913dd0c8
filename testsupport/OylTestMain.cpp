// The main function of every test program. It runs the tests as gtest's
// own main does, except that a run whose filter selects no test fails: a
// mistyped --gtest_filter would otherwise report PASSED over nothing.
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (status != 0 || GTEST_FLAG_GET(list_tests))
        return status;
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "FAILED: no test matches the filter \"%s\"\n",
            GTEST_FLAG_GET(filter).c_str());
        return 1;
    }
    return 0;
}
