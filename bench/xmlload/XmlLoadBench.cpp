// Loads a large generated XML document and reports the load time and the
// memory the tree takes: nodes, resident growth, bytes per node, the growth
// as a multiple of the input size, and what stays resident once the
// document is released. Run by hand on a release build:
//   XmlLoadBench [megabytes=50] [progressive=0]

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwTextNode.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace KwCommonNS;

namespace {

// Reads the second field of statm, the resident page count, and converts it to KiB: with 4096-byte
// pages, 250 pages give 250 * 4 = 1000.
long residentKiB()
{
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A formatting-object-like document: blocks with a few attributes, text
// and inline children.
std::string generate(const std::string& path, size_t megabytes)
{
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><fo:page-sequence "
           "master-reference=\"A4\"><fo:flow flow-name=\"xsl-region-body\">\n";
    size_t target = megabytes * 1024 * 1024;
    size_t written = 0;
    // Only block bytes count towards the target, and the last block is written whole, so the file
    // ends slightly larger than asked; a target of 0 writes no blocks.
    for (size_t i = 0; written < target; ++i) {
        std::string block = "<fo:block id=\"b" + std::to_string(i)
                          + "\" font-size=\"10pt\" space-before=\"6pt\">Paragraph "
                          + std::to_string(i)
                          + " of the generated document, with <fo:inline font-weight=\"bold\">"
                            "bold text</fo:inline> &amp; more words to fill the line.</fo:block>\n";
        out << block;
        written += block.size();
    }
    out << "</fo:flow></fo:page-sequence></fo:root>\n";
    // The stream's destructor flushes and closes the file on return, so the caller can measure and
    // load it at once.
    return path;
}

// Walks the tree in document order without recursion, so deep nesting costs no stack. It adds to
// the caller's counters, which must start at zero.
void count(KwNode* root, size_t& elements, size_t& texts, size_t& textChars)
{
    KwNode* n = root;
    while (n) {
        if (n->isElementNode())
            ++elements;
        else if (n->isText()) {
            ++texts;
            textChars += size_t(n->getNodeValue().length());
        }
        if (KwNode* c = n->getFirstChild()) {
            n = c;
            continue;
        }
        // Climbs from a finished subtree to the nearest ancestor with a next sibling: after the
        // bold text it reaches the inline element, then moves on to the text behind it. Stopping
        // at root keeps the walk inside the tree.
        while (n && n != root && !n->getNextSibling())
            n = n->getParentNodeFast();
        n = (n && n != root) ? n->getNextSibling() : nullptr;
    }
}

} // namespace

int main(int argc, char** argv)
{
    size_t megabytes = argc > 1 ? size_t(std::atol(argv[1])) : 50;
    bool progressive = argc > 2 && std::atoi(argv[2]) != 0;
    // The process id keeps the files of concurrent runs apart.
    std::string path = "/tmp/xmlload-bench-" + std::to_string(getpid()) + ".xml";
    generate(path, megabytes);
    std::ifstream probe(path, std::ios::binary | std::ios::ate);
    // The stream was opened at its end, so its position is the actual file size, which the ratios
    // below use instead of the requested one.
    double fileMiB = double(probe.tellg()) / (1024.0 * 1024.0);

    // Taken after generation, so that memory used for writing the file is not counted as growth.
    long before = residentKiB();
    auto start = std::chrono::steady_clock::now();
    KwPtr<KwDocument> doc = makeKw<KwDocument>();
    doc->setProgressiveLoad(progressive);
    doc->load(UnicodeString::fromUTF8(path));
    size_t elements = 0, texts = 0, chars = 0;
    count(doc, elements, texts, chars); // in progressive mode this reads the rest
    auto end = std::chrono::steady_clock::now();
    long after = residentKiB();
    // The file must stay until the walk is done, since a progressive load is still reading it
    // there.
    std::remove(path.c_str());
    doc = nullptr;
    long released = residentKiB();

    double seconds = std::chrono::duration<double>(end - start).count();
    double treeMiB = double(after - before) / 1024.0;
    std::printf("input      %.1f MiB\n", fileMiB);
    std::printf("nodes      %zu elements, %zu texts (%zu characters)\n", elements, texts, chars);
    std::printf("load       %.2f s (%.1f MiB/s)%s\n", seconds, fileMiB / seconds,
                progressive ? ", progressive" : "");
    // A growth of 204800 KiB for a 50 MiB input prints 200.0 MiB and 4.00 x; over 1000000 nodes it
    // is 210 bytes each.
    std::printf("memory     %.1f MiB resident growth (%.2f x input), %.0f bytes per node\n",
                treeMiB, treeMiB / fileMiB,
                double(after - before) * 1024.0 / double(elements + texts));
    std::printf("released  %.1f MiB still resident above the start\n",
                double(released - before) / 1024.0);
    std::printf("           element %zu + text %zu bytes of node objects\n", sizeof(KwElement),
                sizeof(KwTextNode));
    return 0;
}
