#include "rynpageimport_findingvalue/PageImportErrors.h"

#include <gtest/gtest.h>

#include <string>

namespace RynPageImportNS {
namespace {

// Both message forms name the raising file from the repository's top and
// the line; the long form puts the value after " error value: ", so a text
// that ends in ": " leaves two spaces before it.
TEST(PageImportErrorsTest, MessagesNameTextValueFileAndLine)
{
    EXPECT_EQ(shortMessage("Decomress error", "/build/x/Source/RynPageImport/src/a.cpp", 283),
              "Decomress error\nException in file: Source/RynPageImport/src/a.cpp at line: 283");
    EXPECT_EQ(longMessage("Not Found. input param is: ", "/Key", "../../Source/b.cpp", 7),
              "Not Found. input param is:  error value: /Key\nException in file: "
              "Source/b.cpp at line: 7");
}

TEST(PageImportErrorsTest, RaisedExceptionCarriesItsMessageAndCopies)
{
    std::string message;
    int line = 0;
    try {
        line = __LINE__ + 1;
        RYNPAGEIMPORT_RAISE_SHORT("Decomress error");
    } catch (const BaseException& e) {
        const BaseException again(e);
        message = again.what();
    }
    EXPECT_EQ(message, "Decomress error\nException in file: "
                       "Source/RynPageImport/tests/PageImportErrorsTest.cpp at line: "
                           + std::to_string(line));
}

} // namespace
} // namespace RynPageImportNS
