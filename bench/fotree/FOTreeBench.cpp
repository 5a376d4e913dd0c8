// Loads a generated XSL-FO document of 100,000 blocks into the FO tree and
// reports the load time and the bytes per element beside a plain libxml2
// parse of the same file (the floor); then times an inherited-property
// lookup on leaves nested 1 and 50 levels deep, with and without the
// caches of elements being formatted; then goes the whole road of loading
// and refining a document with a realistic mix of attributes, flat and
// nested: shorthands expanded and properties refined in document order,
// then a dozen computed properties asked of every element, with the time
// per element of each phase and the bytes per element after refinement.
// Run by hand on a release build:
//   FOTreeBench [blocks=100000]

#include "ResidentMemory.h"
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/FOTree/TextFO.h>
#include <RynEngine/Formatter/Formatter.h>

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

struct Measure {
    double seconds = 0;
    size_t nodes = 0;
    double bytes = 0;
};

// Runs the work in a child process, so that it starts from a fresh heap
// and its resident growth is its own; the result comes back through a pipe.
template <class Result, class Work> Result inChild(Work work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Result r = work();
        ssize_t written = write(fds[1], &r, sizeof r);
        _exit(written == sizeof r ? 0 : 1);
    }
    close(fds[1]);
    Result r;
    if (read(fds[0], &r, sizeof r) != sizeof r)
        r = {};
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return r;
}

template <class Load> Measure measured(Load load)
{
    return inChild<Measure>([&] {
        Measure m;
        long before = residentKiB();
        auto start = Clock::now();
        m.nodes = load();
        m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        m.bytes = double(residentKiB() - before) * 1024.0;
        return m;
    });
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

// Blocks with the attributes documents give most: font sizes, margins and
// spaces, border and padding shorthands, colours, alignment; every fourth
// block holds a nested block two levels deep.
void generateStyled(const std::string& path, size_t blocks)
{
    static const char* kStyles[] = {
        R"x( font-size="11pt" space-before="6pt" text-align="justify")x",
        R"x( margin="4pt 0pt" border="0.5pt solid #808080" padding="2pt 4pt")x",
        R"x( font-size="1.2em" color="navy" space-after="3pt" text-align="center")x",
        R"x( border-bottom="1pt dashed red" padding="3pt" background-color="#f0f0f0")x",
        R"x( margin-left="12pt" font-weight="bold" color="rgb(20,40,60)")x",
    };
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-size=\"10pt\">"
           "<fo:layout-master-set><fo:simple-page-master master-name=\"A4\" margin=\"2cm\">"
           "<fo:region-body margin-top=\"1cm\"/></fo:simple-page-master>"
           "</fo:layout-master-set><fo:page-sequence master-reference=\"A4\">"
           "<fo:flow flow-name=\"xsl-region-body\">\n";
    for (size_t i = 0; i < blocks; ++i) {
        out << "<fo:block id=\"b" << i << "\"" << kStyles[i % 5] << ">Paragraph " << i;
        if (i % 4 == 3) {
            out << "<fo:block start-indent=\"inherited-property-value(start-indent) + 6pt\""
                << kStyles[(i + 2) % 5] << "><fo:block" << kStyles[(i + 3) % 5]
                << ">nested words</fo:block></fo:block>";
        }
        out << " and more words.</fo:block>\n";
    }
    out << "</fo:flow></fo:page-sequence></fo:root>\n";
}

struct RoadMeasure {
    size_t elements = 0;
    double load = 0, expand = 0, refine = 0, query = 0; // seconds
    double bytesLoaded = 0, bytesRefined = 0;
};

// The load-and-refine road in a child process of its own.
RoadMeasure refineRoad(const std::string& path)
{
    return inChild<RoadMeasure>([&] {
        RoadMeasure m;
        Formatter* formatter =
            Formatter::create(Formatter::FORMATTER_XSLFO, nullptr).detach(); // kept to the end
        long before = residentKiB();
        auto t0 = Clock::now();
        FOTree* tree = formatter->getFOTree();
        tree->load(UnicodeString::fromUTF8(path));
        auto t1 = Clock::now();
        m.bytesLoaded = double(residentKiB() - before) * 1024.0;
        std::vector<FObject*> elements;
        for (KwNode* n = tree->getRootFO(); n; n = n->getNextInSubtree(nullptr)) {
            FObject* o = kw_cast<FObject>(n);
            if (o && !o->isText())
                elements.push_back(o);
        }
        auto t2 = Clock::now();
        for (FObject* o : elements)
            o->expandShorthands();
        auto t3 = Clock::now();
        for (FObject* o : elements)
            o->refineProperties();
        auto t4 = Clock::now();
        static const KwNameEnum kAsked[] = {KN_font_size, KN_font_family, KN_font_weight,
            KN_color, KN_text_align, KN_start_indent, KN_end_indent, KN_space_before,
            KN_border_before_width, KN_border_start_color, KN_padding_start, KN_line_height};
        size_t sink = 0;
        for (FObject* o : elements) {
            for (KwNameEnum p : kAsked)
                sink += size_t(o->getComputedProperty(FPName(p)).getKind());
        }
        auto t5 = Clock::now();
        m.bytesRefined = double(residentKiB() - before) * 1024.0;
        while (formatter->hasError())
            formatter->popError();
        using D = std::chrono::duration<double>;
        m.elements = elements.size() + (sink == 0 ? 1 : 0);
        m.load = D(t1 - t0).count();
        m.expand = D(t3 - t2).count();
        m.refine = D(t4 - t3).count();
        m.query = D(t5 - t4).count();
        return m;
    });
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

    std::string styled = "/tmp/fotree-bench-styled-" + std::to_string(getpid()) + ".fo";
    generateStyled(styled, blocks);
    RoadMeasure road = refineRoad(styled);
    std::remove(styled.c_str());
    if (road.elements == 0)
        return 1;
    const double e = double(road.elements);
    std::printf("road       %zu elements: load %.0f ns, expand %.0f ns, refine %.0f ns, "
                "12 queries %.0f ns per element\n",
        road.elements, road.load * 1e9 / e, road.expand * 1e9 / e, road.refine * 1e9 / e,
        road.query * 1e9 / e);
    std::printf("road       %.0f bytes per element loaded, %.0f after refinement and queries\n",
        road.bytesLoaded / e, road.bytesRefined / e);
    return 0;
}
