// Loads a generated XSL-FO document of 100,000 blocks into the FO tree and
// reports the load time and the bytes per element beside a plain libxml2
// parse of the same file (the floor); then times an inherited-property
// lookup on leaves nested 1 and 50 levels deep, with and without the
// caches of elements being formatted. Run by hand on a release build:
//   FOTreeBench [blocks=100000]

#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/FOTree/TextFO.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace RynEngine;

namespace {

using Clock = std::chrono::steady_clock;

long residentKiB()
{
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Measure {
    double seconds = 0;
    size_t nodes = 0;
    double bytes = 0;
};

// Runs the load in a child process, so that each load starts from a fresh
// heap and its resident growth is its own.
template <class Load> Measure measured(Load load)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Measure m;
        long before = residentKiB();
        auto start = Clock::now();
        m.nodes = load();
        m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        m.bytes = double(residentKiB() - before) * 1024.0;
        ssize_t written = write(fds[1], &m, sizeof m);
        _exit(written == sizeof m ? 0 : 1);
    }
    close(fds[1]);
    Measure m;
    if (read(fds[0], &m, sizeof m) != sizeof m)
        m = {};
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return m;
}

void generate(const std::string& path, size_t blocks)
{
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><fo:layout-master-set>"
           "<fo:simple-page-master master-name=\"A4\"><fo:region-body/></fo:simple-page-master>"
           "</fo:layout-master-set><fo:page-sequence master-reference=\"A4\">"
           "<fo:flow flow-name=\"xsl-region-body\">\n";
    for (size_t i = 0; i < blocks; ++i)
        out << "<fo:block id=\"b" << i << "\" font-size=\"10pt\" space-before=\"6pt\">Paragraph "
            << i
            << " of the generated document, with <fo:inline font-weight=\"bold\">bold "
               "text</fo:inline> and more words.</fo:block>\n";
    out << "</fo:flow></fo:page-sequence></fo:root>\n";
}

size_t countLibxml(xmlNode* n)
{
    size_t c = 0;
    for (; n; n = n->next) {
        ++c;
        c += countLibxml(n->children);
    }
    return c;
}

size_t countTree(KwNode* root)
{
    size_t c = 0;
    for (KwNode* n = root; n; n = n->getNextInSubtree(root))
        ++c;
    return c;
}

double nanosPerLookup(FObject* leaf, FPName name, int rounds)
{
    auto start = Clock::now();
    size_t sink = 0;
    for (int i = 0; i < rounds; ++i)
        sink += size_t(leaf->getComputedProperty(name).getKind());
    auto end = Clock::now();
    if (sink == 0)
        std::printf(" ");
    return std::chrono::duration<double, std::nano>(end - start).count() / rounds;
}

void lookupAtDepth(FOTree* tree, FObject* flow, int depth)
{
    FObject* parent = flow;
    std::vector<FObject*> chain;
    for (int i = 0; i < depth; ++i) {
        KwPtr<FObject> block = tree->createFOElement(KwName::fromRaw(KN_block));
        parent->appendChildEx(block);
        chain.push_back(block);
        parent = block;
    }
    FPName family(KN_font_family);
    double plain = nanosPerLookup(parent, family, 200000);
    for (FObject* o : chain)
        o->beginFormat();
    double cached = nanosPerLookup(parent, family, 200000);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->endFormat();
    std::printf("lookup     depth %2d: %6.0f ns inherited, %5.0f ns with the caches of "
                "formatting\n",
        depth, plain, cached);
    flow->removeChild(chain.front());
}

} // namespace

int main(int argc, char** argv)
{
    size_t blocks = argc > 1 ? size_t(std::atol(argv[1])) : 100000;
    std::string path = "/tmp/fotree-bench-" + std::to_string(getpid()) + ".fo";
    generate(path, blocks);

    Measure plain = measured([&] {
        xmlDoc* doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
        size_t n = countLibxml(xmlDocGetRootElement(doc));
        return n;
    });
    Measure fo = measured([&] {
        // Kept until the child exits, so that its memory is measured.
        FOTree* t = makeKw<FOTree>().detach();
        t->load(UnicodeString::fromUTF8(path));
        return countTree(t->getRootFO());
    });

    KwPtr<FOTree> tree = makeKw<FOTree>();
    tree->load(UnicodeString::fromUTF8(path));
    std::remove(path.c_str());

    std::printf("document   %zu blocks\n", blocks);
    std::printf("libxml2    %.3f s, %zu nodes, %.0f bytes per node\n", plain.seconds, plain.nodes,
        plain.bytes / double(plain.nodes));
    std::printf("FO tree    %.3f s, %zu nodes, %.0f bytes per node (%.2f x libxml2)\n", fo.seconds,
        fo.nodes, fo.bytes / double(fo.nodes),
        (fo.bytes / double(fo.nodes)) / (plain.bytes / double(plain.nodes)));
    std::printf("objects    FObject %zu bytes (locks %zu), TextFO %zu bytes\n", sizeof(FObject),
        3 * sizeof(KwLock), sizeof(TextFO));

    FObject* flow = nullptr;
    for (KwNode* n = tree->getRootFO()->getLastChild(); n && !flow; n = n->getFirstChild())
        if (n->getFOName() == KN_flow)
            flow = kw_cast<FObject>(n);
    if (!flow)
        return 1;
    // An inherited value given high up, as documents give font families.
    flow->setExplicitProperty(FPName(KN_font_family), KwValue(KwName(u"Serif")));
    lookupAtDepth(tree, flow, 1);
    lookupAtDepth(tree, flow, 50);
    return 0;
}
