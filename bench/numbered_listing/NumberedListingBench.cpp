// Formats the numbered program listing (line numbers every 5 lines,
// restarting on each page, continued-line marks on wrapped lines) repeated
// to about 100, 300 and 1,000 pages, and prints CPU time per page of each:
// remaking line numbers walks a flow's chain once when the flow finishes,
// so the time per page should stay flat as the document grows.
//
//   NumberedListingBench [work-folder] [OylCmd-path]
//
// Measure a release build (tools/oylcmd builds one in build/release).

#include <ChildFigures.h>
#include <PdfLayout.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The listing's block content repeated copies times in one block.
std::string listingRepeated(const std::string& listing, int copies)
{
    const size_t open = listing.find("<fo:block");
    const size_t from = listing.find('>', open) + 1;
    const size_t to = listing.find("</fo:block>");
    const std::string body = listing.substr(from, to - from);
    std::string doc = listing.substr(0, from);
    for (int i = 0; i < copies; ++i)
        doc += body;
    doc += listing.substr(to);
    return doc;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "numbered_listing";
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    fs::create_directories(work);
    std::ifstream in(OYL_LISTING_FO);
    std::stringstream listing;
    listing << in.rdbuf();
    // The listing as given fills about 4 pages.
    for (const int copies : { 25, 75, 250 }) {
        const std::string name = "listing-" + std::to_string(copies);
        const fs::path fo = work / (name + ".fo");
        const fs::path pdf = work / (name + ".pdf");
        std::ofstream(fo) << listingRepeated(listing.str(), copies);
        const ChildFigures f = measureChild({ oylcmd, "-d", fo.string(), "-o", pdf.string() },
                                            (work / (name + ".log")).string());
        const int pages = static_cast<int>(pdfPageSizes(pdf.string()).size());
        std::printf("numbered listing %5d pages %8.2f s CPU %7.2f ms/page %6ld MB%s\n", pages, f.cpu,
                    pages ? f.cpu * 1000.0 / pages : 0.0, f.maxRssKb / 1024, f.exitCode ? " (failed)" : "");
    }
    return 0;
}
