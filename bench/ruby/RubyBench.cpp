// Formats a Japanese reading text (IPAGothic, Debian fonts-ipafont-gothic)
// of about 100 pages with a reading (furigana) over every kanji word, and
// the same text without readings, and prints CPU time per line and peak
// memory of each, so that the cost of ruby layout can be seen.
//
//   RubyBench [work-folder] [OylCmd-path] [paragraphs]
//
// Measure a release build (tools/oylcmd builds one in build/release).

#include <ChildFigures.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Word {
    const char* base;
    const char* reading;
};

constexpr Word kWords[] = {
    { "漢字", "かんじ" }, { "読書", "どくしょ" }, { "学校", "がっこう" }, { "先生", "せんせい" },
    { "友達", "ともだち" }, { "図書館", "としょかん" }, { "春", "はる" }, { "桜", "さくら" },
    { "電車", "でんしゃ" }, { "駅", "えき" }, { "物語", "ものがたり" }, { "昔", "むかし" },
    { "山", "やま" }, { "川", "かわ" }, { "森", "もり" }, { "空", "そら" }, { "季節", "きせつ" },
    { "天気", "てんき" }, { "海", "うみ" }, { "家族", "かぞく" }, { "時間", "じかん" },
    { "言葉", "ことば" }, { "手紙", "てがみ" }, { "旅行", "りょこう" },
};
constexpr const char* kParticles[] = { "は", "が", "を", "に", "で", "と", "の", "へ", "も" };

// The document: paragraphs of sentences of kanji words and particles,
// each word with its reading or without.
std::string document(int paragraphs, bool ruby)
{
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" "
        "xmlns:kwr=\"http://www.corvane.example/loomset/ns/extensions\">"
        "<fo:layout-master-set><fo:simple-page-master master-name=\"a5\" page-width=\"148mm\" "
        "page-height=\"210mm\" margin=\"15mm\"><fo:region-body/></fo:simple-page-master>"
        "</fo:layout-master-set><fo:page-sequence master-reference=\"a5\">"
        "<fo:flow flow-name=\"xsl-region-body\" font-family=\"IPAGothic\" font-size=\"12pt\" "
        "line-height=\"1.5\" text-align=\"justify\">\n";
    unsigned seed = 7;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int p = 0; p < paragraphs; ++p) {
        doc += "<fo:block text-indent=\"12pt\" space-after=\"6pt\">";
        for (int s = 0; s < 7; ++s) {
            for (int w = 0; w < 3; ++w) {
                const Word& word = kWords[next(sizeof kWords / sizeof kWords[0])];
                if (ruby)
                    doc += std::string("<kwr:ruby><kwr:ruby-base>") + word.base
                        + "</kwr:ruby-base><kwr:ruby-text>" + word.reading + "</kwr:ruby-text></kwr:ruby>";
                else
                    doc += word.base;
                doc += kParticles[next(sizeof kParticles / sizeof kParticles[0])];
            }
            doc += "ました。";
        }
        doc += "</fo:block>\n";
    }
    return doc + "</fo:flow></fo:page-sequence></fo:root>\n";
}

// Lines of base text in the PDF: the lines that hold a kanji (readings are
// kana only).
int baseLinesOf(const fs::path& pdf)
{
    const std::string command = "pdftotext -layout '" + pdf.string()
        + "' - 2>/dev/null | grep -c -P '[\\x{4E00}-\\x{9FFF}]'";
    FILE* p = popen(command.c_str(), "r");
    int lines = 0;
    if (p) {
        if (std::fscanf(p, "%d", &lines) != 1)
            lines = 0;
        pclose(p);
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "ruby_bench";
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    const int paragraphs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 450;
    fs::create_directories(work);
    for (const bool ruby : { true, false }) {
        const fs::path fo = work / (ruby ? "ruby.fo" : "plain.fo");
        const fs::path pdf = work / (ruby ? "ruby.pdf" : "plain.pdf");
        std::ofstream(fo) << document(paragraphs, ruby);
        const ChildFigures f = measureChild({ oylcmd, "-d", fo.string(), "-o", pdf.string() },
            (work / (ruby ? "ruby.log" : "plain.log")).string());
        const int lines = baseLinesOf(pdf);
        std::printf("%-10s %6d lines %8.2f s CPU %8.3f ms/line %6ld MB%s\n",
            ruby ? "ruby" : "no ruby", lines, f.cpu, lines ? f.cpu * 1000.0 / lines : 0.0,
            f.maxRssKb / 1024, f.exitCode ? " (failed)" : "");
    }
    return 0;
}
