// Formats a Japanese article (IPAGothic, Debian fonts-ipafont-gothic; sesame
// emphasis marks on its key terms) to
// PDF with its CJK spacing on (text-autospace, punctuation-trim and hanging
// punctuation, as the file asks) and off (the three properties removed),
// the article repeated to a longer document, and prints CPU time per page
// of each, so that the cost of the junction step can be seen.
//
//   CjkSpacingBench [work-folder] [OylCmd-path] [copies]
//
// Measure a release build (tools/oylcmd builds one in build/release).

#include <ChildFigures.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The article's flow repeated copies times, with or without its spacing.
std::string repeated(const std::string& article, int copies, bool spacing)
{
    const size_t open = article.find("<fo:flow");
    const size_t from = article.find('>', open) + 1;
    const size_t to = article.find("</fo:flow>");
    std::string body = article.substr(from, to - from);
    std::string doc = article.substr(0, from);
    for (int i = 0; i < copies; ++i)
        doc += body;
    doc += article.substr(to);
    if (!spacing) {
        for (const char* name : { " kwr:text-autospace=\"", " kwr:punctuation-trim=\"",
                                  " kwr:hanging-punctuation=\"" }) {
            const size_t at = doc.find(name);
            if (at != std::string::npos)
                doc.erase(at, doc.find('"', at + std::string(name).size()) + 1 - at);
        }
    }
    return doc;
}

int pagesOf(const fs::path& pdf)
{
    const std::string command = "pdfinfo '" + pdf.string() + "' 2>/dev/null | sed -n 's/^Pages: *//p'";
    FILE* p = popen(command.c_str(), "r");
    int pages = 0;
    if (p) {
        if (std::fscanf(p, "%d", &pages) != 1)
            pages = 0;
        pclose(p);
    }
    return pages;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "cjk_spacing";
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    const int copies = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;
    fs::create_directories(work);
    std::ifstream in(OYL_ARTICLE_FO);
    std::stringstream article;
    article << in.rdbuf();
    for (const bool spacing : { true, false }) {
        const fs::path fo = work / (spacing ? "on.fo" : "off.fo");
        const fs::path pdf = work / (spacing ? "on.pdf" : "off.pdf");
        std::ofstream(fo) << repeated(article.str(), copies, spacing);
        const ChildFigures f = measureChild({ oylcmd, "-d", fo.string(), "-o", pdf.string() },
            (work / (spacing ? "on.log" : "off.log")).string());
        const int pages = pagesOf(pdf);
        std::printf("CJK spacing %-3s %5d pages %8.2f s CPU %7.2f ms/page %6ld MB%s\n",
            spacing ? "on" : "off", pages, f.cpu, pages ? f.cpu * 1000.0 / pages : 0.0,
            f.maxRssKb / 1024, f.exitCode ? " (failed)" : "");
    }
    return 0;
}
