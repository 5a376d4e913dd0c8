// Transforms a DocBook document with the DocBook FO style sheets through the
// XSLT filter (in process, libxslt) and through xsltproc, each as a child
// process, and prints wall time, CPU time and peak memory of each and
// whether both wrote the same FO.
//
//   XsltBench [document.xml] [style sheet] [repetitions]
//
// The filter's child transforms the document the given number of times (1
// unless given), so that the style sheet's compilation can be told from
// the transformation; xsltproc runs as many times in a row.

#include <RynTrans/RynTransFo.h>

#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwError.h>

#include <ChildFigures.h>
#include <ScratchDir.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kDocBook = "/usr/share/xml/docbook/stylesheet/docbook-xsl/fo/docbook.xsl";

// The child: the filter's transformation, repeated.
int transform(const std::string& document, const std::string& styleSheet, const std::string& output,
    int repetitions)
{
    try {
        KwCommonNS::KwPtr<RynEngine::Formatter> formatter = RynEngine::Formatter::create(4, nullptr);
        RynTrans::RynTransFo filter;
        filter.setFormatter(formatter.get());
        for (int i = 0; i < repetitions; ++i)
            filter.xslTransform(icu::UnicodeString::fromUTF8(document),
                icu::UnicodeString::fromUTF8(styleSheet), icu::UnicodeString::fromUTF8(output), u"");
    } catch (const KwCommonNS::KwError& e) {
        std::string text;
        e.getMessage().toUTF8String(text);
        std::fprintf(stderr, "%s\n", text.c_str());
        return 1;
    }
    return 0;
}

void print(const char* name, const ChildFigures& f)
{
    std::printf("%-10s exit %d  wall %6.2f s  CPU %6.2f s  peak RSS %6.1f MB\n", name, f.exitCode,
        f.wall, f.cpu, static_cast<double>(f.maxRssKb) / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::string(argv[1]) == "--filter")
        return transform(argv[2], argv[3], argv[4], std::atoi(argv[5]));
    // An empty argument stands for the default.
    auto given = [&](int i, const char* fallback) {
        return argc > i && *argv[i] ? std::string(argv[i]) : std::string(fallback);
    };
    const std::string document = fs::absolute(given(1, OYL_DOCBOOK_ARTICLE)).string();
    const std::string styleSheet = given(2, kDocBook);
    const int repetitions = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    if (!fs::exists(styleSheet)) {
        std::cerr << "no style sheet at " << styleSheet << " (Debian docbook-xsl)\n";
        return 2;
    }
    ScratchDir work;
    const std::string ours = work / "filter.fo";
    const std::string theirs = work / "xsltproc.fo";
    std::printf("%s with %s, %d time(s)\n", document.c_str(), styleSheet.c_str(), repetitions);
    const ChildFigures filter = measureChild(
        { fs::read_symlink("/proc/self/exe").string(), "--filter", document, styleSheet, ours,
            std::to_string(repetitions) },
        work / "filter.log");
    print("filter", filter);
    std::string loop = "for i in $(seq " + std::to_string(repetitions) + "); do xsltproc --nonet -o '"
        + theirs + "' '" + styleSheet + "' '" + document + "' || exit 1; done";
    const ChildFigures xsltproc = measureChild({ "sh", "-c", loop }, work / "xsltproc.log");
    print("xsltproc", xsltproc);
    const bool same = readFile(ours) == readFile(theirs) && !readFile(ours).empty();
    std::printf("results %s\n", same ? "identical" : "DIFFER");
    return filter.exitCode == 0 && xsltproc.exitCode == 0 && same ? 0 : 1;
}
