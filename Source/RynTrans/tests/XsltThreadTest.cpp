// Several filter objects transforming at once on their own threads: each
// run keeps its own messages, refusals and results, while the libraries'
// process-wide callbacks and the processor record are shared. The
// ThreadSanitizer build (tools/tsan-test) runs this program.
#include <RynTrans/RynTransFo.h>

#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/RySettings.h>
#include <RynEngine/Settings/XSLTSettings.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwError.h>

#include "TransTestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace RynTrans;
using namespace KwCommonNS;

namespace {

using RynTransTestFiles::readAll;
using RynTransTestFiles::utf8;

icu::UnicodeString threadTestData(const char* name)
{
    return RynTransTestFiles::fixture(std::string("xslt/") + name);
}

// One kind of work a thread repeats; an empty text is a failure of its own
// description.
using ThreadWork = std::string (*)(int thread, int round, const std::filesystem::path& dir);

// A report through the style sheet's xsl:message: the result is written
// and the message (9103) is queued on this thread's formatter alone.
std::string reportWithMessage(int, int, const std::filesystem::path& dir)
{
    KwPtr<RynEngine::Formatter> formatter = RynEngine::Formatter::create(4, nullptr);
    RynTransFo filter(MSXML_6);
    filter.setFormatter(formatter.get());
    const std::string out = (dir / "message.xml").string();
    filter.xslTransform(threadTestData("report.xml"), threadTestData("message.xsl"),
        icu::UnicodeString::fromUTF8(out), u"");
    if (readAll(out).find("<out/>") == std::string::npos)
        return "no result";
    const KwError message = formatter->popError();
    if (message.getErrorCode() != XSLTERR_PROCESSOR_MESSAGE
        || utf8(message.getMessage()) != "Checking the figures" || formatter->hasError())
        return "messages: " + utf8(message.getMessage());
    return std::string();
}

// The external processor (a script standing in), whose standard error a
// reader thread drains: the one 9103 holds exactly what this thread's
// processor said.
std::string externalProcessor(int, int, const std::filesystem::path& dir)
{
    const std::string script = (dir / "proc.sh").string();
    std::ofstream(script) << "#!/bin/sh\necho \"wrote $3\" >&2\ncp \"$1\" \"$3\"\n";
    KwPtr<RynEngine::Formatter> formatter = RynEngine::Formatter::create(4, nullptr);
    RynEngine::XSLTSettings& xslt = *formatter->getSettings()->getXSLTSettings();
    xslt.setUseMSXML(false);
    xslt.setCommand(icu::UnicodeString::fromUTF8("sh " + script + " %1 %2 %3"));
    RynTransFo filter;
    filter.setFormatter(formatter.get());
    const std::string out = (dir / "copy.xml").string();
    filter.xslTransform(threadTestData("report.xml"), threadTestData("report.xsl"),
        icu::UnicodeString::fromUTF8(out), u"");
    const KwError said = formatter->popError();
    if (readAll(out) != readAll(utf8(threadTestData("report.xml"))) || formatter->hasError()
        || utf8(said.getMessage()) != "wrote " + out)
        return "processor said: " + utf8(said.getMessage());
    return std::string();
}

// Refusals: each stops its own run (8208 for a write, the reader's 3075 for
// a read) and writes nothing, while the other threads' runs go on.
std::string refusal(int, int round, const std::filesystem::path& dir)
{
    static const char* const sheets[] = { "write-file.xsl", "read-outside.xsl", "read-network.xsl" };
    RynTransFo filter(MSXML_3);
    const std::string out = (dir / "refused.fo").string();
    try {
        filter.xslTransform(threadTestData("report.xml"), threadTestData(sheets[round % 3]),
            icu::UnicodeString::fromUTF8(out), u"");
    } catch (const KwError& e) {
        if (e.getErrorCode() != (round % 3 ? int32_t(KWERR_URI_OPEN) : int32_t(XSLTERR_DOM_FAILED)))
            return "code " + std::to_string(e.getErrorCode());
        return std::filesystem::exists(out) ? "written" : std::string();
    }
    return std::string("not refused: ") + sheets[round % 3];
}

// A parsed document that names its own style sheet (the scan of its
// prolog and the transformation of texts).
std::string parsedDocument(int thread, int, const std::filesystem::path&)
{
    RynTransFo filter;
    KwPtr<KwDocument> document(new KwDocument());
    document->load(threadTestData("report-pi.xml"));
    KwPtr<KwDocument> result = filter.xslTransform(document.get(), nullptr);
    if (!result || !RynTransFo::parseXmlisFo(result.get(), nullptr))
        return "no FO from the parsed document of thread " + std::to_string(thread);
    return std::string();
}

// Asking for the processor kind while others transform.
std::string processorRecord(int, int round, const std::filesystem::path&)
{
    const MSXMLTYPE kind = round % 2 ? MSXML_NONE : MSXML_5;
    const MSXMLTYPE expected = round % 2 ? MSXML_4 : MSXML_5;
    if (RynTransFo::checkMSXML(kind) != expected || !RynTransFo().isMSXMLInstalled())
        return "processor record";
    return std::string();
}

} // namespace

TEST(XsltThreadTest, FiltersOnSeveralThreadsKeepTheirOwnRuns)
{
    const ThreadWork works[] = { reportWithMessage, refusal, parsedDocument, externalProcessor,
        reportWithMessage, refusal, externalProcessor, processorRecord };
    constexpr int kRounds = 6;
    const std::filesystem::path root = std::filesystem::temp_directory_path()
        / ("xslt-threads-" + std::to_string(::getpid()));
    std::atomic<bool> go { false };
    std::vector<std::string> failures(std::size(works));
    std::vector<std::thread> threads;
    for (size_t t = 0; t < std::size(works); ++t) {
        threads.emplace_back([&, t] {
            const std::filesystem::path dir = root / std::to_string(t);
            std::filesystem::create_directories(dir);
            while (!go.load())
                std::this_thread::yield();
            for (int round = 0; round < kRounds && failures[t].empty(); ++round)
                failures[t] = works[t](static_cast<int>(t), round, dir);
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    std::filesystem::remove_all(root);
    for (size_t t = 0; t < failures.size(); ++t)
        EXPECT_EQ(failures[t], "") << "thread " << t;
}
