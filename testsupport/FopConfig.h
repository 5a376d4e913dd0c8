#pragma once

// A configuration file for Apache FOP (Debian "fop") that embeds the DejaVu
// Sans files kept with the layout fixtures, so that benchmarks compare the
// two programs on the same fonts.

#include "ChildFigures.h"
#include "GeneratedBook.h"
#include "ToolRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Pages of a written PDF file by pdfinfo (-1 when it gives none).
inline int pdfFilePageCount(const std::filesystem::path& pdf)
{
    return GeneratedBook::pdfPageCount(runTool("pdfinfo", "'" + pdf.string() + "'").output);
}

inline void writeFopConfig(const std::filesystem::path& path, const std::string& fontDir)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\"?>\n<fop version=\"1.0\"><renderers><renderer mime=\"application/pdf\">"
           "<fonts>\n";
    const struct {
        const char* file;
        const char* family;
        const char* weight;
    } fonts[] = { { "DejaVuSans.ttf", "DejaVu Sans", "normal" }, { "DejaVuSans-Bold.ttf", "DejaVu Sans", "bold" } };
    for (const auto& f : fonts)
        out << "<font embed-url=\"file://" << fontDir << "/" << f.file << "\" kerning=\"no\">"
            << "<font-triplet name=\"" << f.family << "\" style=\"normal\" weight=\"" << f.weight
            << "\"/></font>\n";
    out << "</fonts></renderer></renderers></fop>\n";
}

// OylCmd and, where `haveFop`, FOP (with the configuration above, written to
// work/fop.xconf) on one FO file; each leaves its PDF and log in `work`
// (oyl.pdf and oyl.log, fop.pdf and fop.log).
struct OursAndFop {
    ChildFigures ours;
    ChildFigures fop;
};

inline OursAndFop runOursAndFop(const std::filesystem::path& work, const std::string& oylcmd,
    const std::filesystem::path& fo, bool haveFop)
{
    OursAndFop r;
    r.ours = measureChild({ oylcmd, "-d", fo.string(), "-o", (work / "oyl.pdf").string(), "-peb", "1" },
        (work / "oyl.log").string());
    if (haveFop)
        r.fop = measureChild(
            { "fop", "-c", (work / "fop.xconf").string(), "-fo", fo.string(), "-pdf", (work / "fop.pdf").string() },
            (work / "fop.log").string());
    return r;
}

// Sets a benchmark's work folder up for runs of both programs: the folder,
// the font configuration OylCmd reads (unless one is set already) and FOP's
// configuration. Answers whether FOP is installed; without it only OylCmd is
// measured, which is said once on standard error.
inline bool prepareFopComparison(const std::filesystem::path& work, const char* oylFontConfig,
    const std::string& fontDir)
{
    std::filesystem::create_directories(work);
    const bool haveFop = std::system("command -v fop >/dev/null 2>&1") == 0;
    if (!haveFop)
        std::fprintf(stderr, "fop is not installed (Debian package fop); only OylCmd is measured\n");
    setenv("KWFS10_FONT_CONFIGFILE", oylFontConfig, 0);
    writeFopConfig(work / "fop.xconf", fontDir);
    return haveFop;
}

// One line of a benchmark's figures for one program: pages, processor
// seconds in all and per page, peak memory, and whether the run failed.
inline void printPageFigures(const char* who, const ChildFigures& f, int pages)
{
    std::printf("  %-6s %5d pages %8.2f s CPU %7.2f ms/page %6ld MB%s\n", who, pages, f.cpu,
        pages ? f.cpu * 1000.0 / pages : 0.0, f.maxRssKb / 1024, f.exitCode ? " (failed)" : "");
}

// Size of a written file in KiB, 0 when it is missing.
inline long fileKb(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<long>(size / 1024);
}
