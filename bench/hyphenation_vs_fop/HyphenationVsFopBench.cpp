// Hyphenation against Apache FOP (Debian "fop", installed with apt-get when
// missing; DejaVu Sans embedded as in bench/pdf_vs_fop), in three parts:
//
//  probe   300 words of each of en, de, fr and es (Debian's wamerican,
//          wngerman, wfrench and wspanish lists, every n-th word of 8 to 16
//          letters), each alone in a block 1.2 em wide, so that every line
//          ends at a break point (or overflows with a piece that has
//          none). Both PDFs through pdftotext; each word's line pieces are
//          compared; the differences go to probe-differences.txt.
//  report  hyphenated-report.fo (six pages: 10 pt, justified, 8.5 cm measure, English
//          with German, French and Spanish sections): pages of both, qpdf
//          --check of ours, and each of our line-end hyphens checked
//          against the Liang reference (tools/hyphenation/liang-oracle).
//  pages   a generated 1,000-page English document with and without
//          hyphenation through OylCmd: CPU and peak memory.
//
//   HyphenationVsFopBench [work-folder] [OylCmd-path] [parts]
//
// parts: a comma-separated choice of probe, report and pages (all three by
// default).
//
// Measure a release build (build/release, target OylCmd).

#include <ChildFigures.h>
#include <FopConfig.h>
#include <ScratchDir.h>
#include <ToolRun.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Letters only, counted as characters (UTF-8 lead bytes).
int letterCount(const std::string& w)
{
    int n = 0;
    for (unsigned char c : w) {
        if (c < 0x80 && !std::isalpha(c))
            return -1;
        if ((c & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

std::vector<std::string> probeWords(const std::string& list, size_t wanted)
{
    std::vector<std::string> all;
    std::ifstream in(list);
    for (std::string w; std::getline(in, w);) {
        const int n = letterCount(w);
        if (n >= 8 && n <= 16)
            all.push_back(w);
    }
    std::vector<std::string> out;
    const size_t step = std::max<size_t>(1, all.size() / wanted);
    for (size_t i = step / 2; i < all.size() && out.size() < wanted; i += step)
        out.push_back(all[i]);
    return out;
}

const char* const kPageStart
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"DejaVu Sans\" font-size=\"10pt\">\n"
      "<fo:layout-master-set><fo:simple-page-master master-name=\"p\" page-width=\"240pt\" page-height=\"842pt\" "
      "margin=\"20pt\"><fo:region-body/></fo:simple-page-master></fo:layout-master-set>\n"
      "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\">\n";

// Each word after a marker line "@<n>", in a block 12 pt (1.2 em) wide.
void writeProbe(const fs::path& path, const std::string& lang, const std::vector<std::string>& words)
{
    std::ofstream out(path);
    out << kPageStart;
    for (size_t i = 0; i < words.size(); ++i)
        out << "<fo:block>@" << i << "</fo:block><fo:block end-indent=\"188pt\" hyphenate=\"true\" language=\""
            << lang << "\">" << words[i] << "</fo:block>\n";
    out << "</fo:flow></fo:page-sequence></fo:root>\n";
}

std::string pdfText(const fs::path& pdf)
{
    // Raw order: the default order joins some of FOP's justified lines.
    const ToolRun r = runTool("pdftotext", "-raw -enc UTF-8 " + shellQuoted(pdf.string()) + " -");
    std::string s = r.output;
    // The hyphenation character either way, and no page breaks.
    for (size_t at; (at = s.find("\u2010")) != std::string::npos;)
        s.replace(at, 3, "-");
    for (char& c : s)
        if (c == '\f')
            c = '\n';
    return s;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        while (!l.empty() && (l.back() == ' ' || l.back() == '\r'))
            l.pop_back();
        if (!l.empty())
            out.push_back(l);
    }
    return out;
}

// The line pieces of each probe word, joined by "|".
std::map<int, std::string> probePieces(const std::string& text)
{
    std::map<int, std::string> out;
    int current = -1;
    for (const std::string& l : lines(text)) {
        if (l[0] == '@') {
            current = std::atoi(l.c_str() + 1);
            out[current];
            continue;
        }
        if (current < 0)
            continue;
        std::string& w = out[current];
        w += (w.empty() ? "" : "|") + l;
    }
    return out;
}

int pageCount(const fs::path& pdf)
{
    const ToolRun r = runTool("pdfinfo", shellQuoted(pdf.string()));
    const auto at = r.output.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(r.output.c_str() + at + 6);
}

void runFop(const fs::path& work, const fs::path& fo, const fs::path& pdf)
{
    runTool("fop", "-c " + shellQuoted((work / "fop.xconf").string()) + " -fo " + shellQuoted(fo.string())
            + " -pdf " + shellQuoted(pdf.string()) + " >" + shellQuoted((work / "fop.log").string()));
}

int runOurs(const std::string& oylcmd, const fs::path& fo, const fs::path& pdf)
{
    return runTool(shellQuoted(oylcmd), "-d " + shellQuoted(fo.string()) + " -o " + shellQuoted(pdf.string()))
        .exitCode;
}

void probe(const fs::path& work, const std::string& oylcmd, bool haveFop)
{
    const struct {
        const char* lang;
        const char* list;
    } languages[] = { { "en", "/usr/share/dict/american-english" }, { "de", "/usr/share/dict/ngerman" },
                      { "fr", "/usr/share/dict/french" }, { "es", "/usr/share/dict/spanish" } };
    std::ofstream differences(work / "probe-differences.txt");
    // The words FOP cut, for the Liang reference: at 1.2 em FOP cuts at
    // every point, overflowing, where we set a word whose head does not
    // fit whole.
    std::ofstream fopPieces(work / "probe-fop-pieces.txt");
    std::printf("probe: 300 words per language, 1.2 em measure\n");
    for (const auto& l : languages) {
        const std::vector<std::string> words = probeWords(l.list, 300);
        if (words.empty()) {
            std::printf("  %s: no word list %s\n", l.lang, l.list);
            continue;
        }
        const fs::path fo = work / (std::string("probe-") + l.lang + ".fo");
        writeProbe(fo, l.lang, words);
        const fs::path ours = work / (std::string("probe-") + l.lang + "-oyl.pdf");
        const fs::path theirs = work / (std::string("probe-") + l.lang + "-fop.pdf");
        runOurs(oylcmd, fo, ours);
        const std::map<int, std::string> our = probePieces(pdfText(ours));
        int hyphenated = 0;
        for (const auto& [n, w] : our)
            hyphenated += w.find('|') != std::string::npos;
        if (!haveFop) {
            std::printf("  %s: %zu words, %d hyphenated by us (no FOP)\n", l.lang, words.size(), hyphenated);
            continue;
        }
        runFop(work, fo, theirs);
        const std::map<int, std::string> fop = probePieces(pdfText(theirs));
        int same = 0;
        for (size_t i = 0; i < words.size(); ++i) {
            const auto a = our.find(int(i));
            const auto b = fop.find(int(i));
            const std::string x = a == our.end() ? "(missing)" : a->second;
            const std::string y = b == fop.end() ? "(missing)" : b->second;
            if (y.find('|') != std::string::npos)
                fopPieces << l.lang << "\t" << words[i] << "\t" << y << "\n";
            if (x == y)
                ++same;
            else
                differences << l.lang << "\t" << words[i] << "\tours " << x << "\tfop " << y << "\n";
        }
        std::printf("  %s: %zu words, %d hyphenated by us, %d the same as FOP, %zu differ\n", l.lang,
                    words.size(), hyphenated, same, words.size() - same);
    }
    if (!haveFop)
        return;
    fopPieces.close();
    std::fflush(stdout);
    const ToolRun check = runTool("python3", shellQuoted(OYL_LIANG_ORACLE) + " --pieces "
                                                 + shellQuoted(OYL_HYPHEN_DICTIONARIES) + " "
                                                 + shellQuoted((work / "probe-fop-pieces.txt").string()));
    std::ofstream(work / "probe-fop-points.txt") << check.output;
    std::printf("  FOP's cuts against the Liang reference (probe-fop-points.txt):\n");
    std::istringstream summary(check.output);
    for (std::string line; std::getline(summary, line);)
        if (line.find(" words cut, ") != std::string::npos)
            std::printf("    %s\n", line.c_str());
}

// The language of a report heading ("English: ...").
std::string headingLanguage(const std::string& line)
{
    static const std::pair<const char*, const char*> names[]
        = { { "English:", "en" }, { "Deutsch:", "de" }, { "Français :", "fr" }, { "Español:", "es" } };
    for (const auto& [name, code] : names)
        if (line.rfind(name, 0) == 0)
            return code;
    return {};
}

bool isWordByte(unsigned char c)
{
    return c >= 0x80 || std::isalpha(c);
}

void report(const fs::path& work, const std::string& oylcmd, bool haveFop)
{
    const fs::path fo = OYL_HYPHEN_REPORT;
    const fs::path ours = work / "report-oyl.pdf";
    const int exit = runOurs(oylcmd, fo, ours);
    const ToolRun qpdf = runTool("qpdf", "--check " + shellQuoted(ours.string()));
    std::printf("report: OylCmd exit %d, %d pages, qpdf --check %s\n", exit, pageCount(ours),
                qpdf.available ? (qpdf.exitCode == 0 ? "clean" : "FAILED") : "not run");
    if (haveFop) {
        const fs::path theirs = work / "report-fop.pdf";
        runFop(work, fo, theirs);
        std::printf("        FOP %d pages\n", pageCount(theirs));
    }
    // Our line-end hyphens: the word's head, its tail on the next line.
    const std::vector<std::string> text = lines(pdfText(ours));
    const fs::path cuts = work / "report-cuts.txt";
    std::ofstream out(cuts);
    std::string lang = "en";
    int count = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (const std::string h = headingLanguage(text[i]); !h.empty())
            lang = h;
        const std::string& l = text[i];
        if (l.size() < 2 || l.back() != '-' || !isWordByte(static_cast<unsigned char>(l[l.size() - 2])))
            continue;
        size_t start = l.size() - 1;
        while (start > 0 && isWordByte(static_cast<unsigned char>(l[start - 1])))
            --start;
        const std::string& n = text[i + 1];
        size_t end = 0;
        while (end < n.size() && isWordByte(static_cast<unsigned char>(n[end])))
            ++end;
        out << lang << "\t" << l.substr(start, l.size() - 1 - start) << "\t" << n.substr(0, end) << "\n";
        ++count;
    }
    out.close();
    std::printf("        %d hyphenated line ends; Liang reference: ", count);
    std::fflush(stdout);
    const ToolRun check = runTool("python3", shellQuoted(OYL_LIANG_ORACLE) + " --breaks "
                                                 + shellQuoted(OYL_HYPHEN_DICTIONARIES) + " "
                                                 + shellQuoted(cuts.string()));
    std::printf("%s", check.output.c_str());
}

void thousandPages(const fs::path& work, const std::string& oylcmd)
{
    std::vector<std::string> words;
    std::ifstream in("/usr/share/dict/american-english");
    for (std::string w; std::getline(in, w);)
        if (letterCount(w) >= 2)
            words.push_back(w);
    if (words.empty())
        return;
    uint32_t state = 12345;
    std::ostringstream body;
    // 6,600 paragraphs of 85 words: about 1,000 pages without hyphenation.
    for (int p = 0; p < 6600; ++p) {
        body << "<fo:block text-align=\"justify\" space-after=\"4pt\">";
        for (int w = 0; w < 85; ++w) {
            state = state * 1664525u + 1013904223u;
            body << (w ? " " : "") << words[(state >> 8) % words.size()];
        }
        body << "</fo:block>\n";
    }
    std::printf("pages: a generated English document, OylCmd\n");
    for (const bool hyphenate : { false, true }) {
        const fs::path fo = work / (hyphenate ? "pages-hyphenated.fo" : "pages-plain.fo");
        {
            std::ofstream out(fo);
            out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"DejaVu Sans\" "
                   "font-size=\"10pt\" language=\"en\" hyphenate=\""
                << (hyphenate ? "true" : "false")
                << "\">\n<fo:layout-master-set><fo:simple-page-master master-name=\"p\" page-width=\"595pt\" "
                   "page-height=\"842pt\" margin=\"50pt\"><fo:region-body/></fo:simple-page-master>"
                   "</fo:layout-master-set>\n<fo:page-sequence master-reference=\"p\"><fo:flow "
                   "flow-name=\"xsl-region-body\">\n"
                << body.str() << "</fo:flow></fo:page-sequence></fo:root>\n";
        }
        const fs::path pdf = work / (hyphenate ? "pages-hyphenated.pdf" : "pages-plain.pdf");
        const ChildFigures f = measureChild({ oylcmd, "-d", fo.string(), "-o", pdf.string() },
                                            (work / "pages.log").string());
        std::printf("  hyphenate=%-5s %5d pages %8.2f s CPU %6ld MB%s\n", hyphenate ? "true" : "false",
                    pageCount(pdf), f.cpu, f.maxRssKb / 1024, f.exitCode ? " (failed)" : "");
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "hyphenation-vs-fop";
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    if (!haveTool("pdftotext") || !haveTool("pdfinfo")) {
        std::fprintf(stderr, "pdftotext and pdfinfo are needed (poppler-utils)\n");
        return 2;
    }
    if (!haveTool("fop")) {
        std::fprintf(stderr, "installing fop...\n");
        if (std::system("apt-get install -y fop >/dev/null 2>&1") != 0)
            std::fprintf(stderr, "fop is not available; only OylCmd runs\n");
    }
    const std::string parts = argc > 3 ? argv[3] : "probe,report,pages";
    const bool haveFop = prepareFopComparison(work, OYL_FONT_CONFIG, OYL_FONT_DIR);
    if (parts.find("probe") != std::string::npos)
        probe(work, oylcmd, haveFop);
    if (parts.find("report") != std::string::npos)
        report(work, oylcmd, haveFop);
    if (parts.find("pages") != std::string::npos)
        thousandPages(work, oylcmd);
    std::printf("files in %s\n", work.string().c_str());
    return 0;
}
