// Running an external program: arguments as they are, standard error
// collected while it runs.
#include "ExternalProcess.h"

#include <gtest/gtest.h>

#include <string>

using namespace RynTrans;

namespace {

std::string utf8(const icu::UnicodeString& u)
{
    std::string s;
    u.toUTF8String(s);
    return s;
}

} // namespace

TEST(ExternalProcessTest, CollectsStandardErrorWhileTheProgramRuns)
{
    // 200 KB on standard error, more than a pipe holds: the program must
    // not block. Arguments reach it unsplit and unquoted.
    const ProcessOutcome r = runProcess({ u"sh", u"-c",
        u"head -c 200000 /dev/zero | tr '\\0' x >&2; printf '%s|' \"$@\" >&2; echo out",
        u"sh", u"a b", u"", u"\"q\"" });
    ASSERT_EQ(r.status, ProcessOutcome::FINISHED);
    const std::string text = utf8(r.errorText);
    EXPECT_EQ(text.size(), 200000u + std::string("a b||\"q\"|").size());
    EXPECT_EQ(text.substr(200000), "a b||\"q\"|");
}

TEST(ExternalProcessTest, AMissingProgramIsNotStarted)
{
    const ProcessOutcome r = runProcess({ u"no-such-xslt-processor", u"x" });
    EXPECT_EQ(r.status, ProcessOutcome::START_FAILED);
    EXPECT_EQ(utf8(r.systemMessage), "No such file or directory");
}
