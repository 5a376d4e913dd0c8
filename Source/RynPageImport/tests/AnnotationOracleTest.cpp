// Placed annotations, fields and destinations against what pikepdf reads
// in the source: every copied /Rect, point list, ink list and appearance
// matrix is the source's moved by the placement; the files must satisfy
// qpdf, and placed with the identity show the source's pixels. Runs over a
// fixture here and over the shared files named below when they are there.

#include "AnnotationFixtures.h"
#include "PdfOracle.h"

#include <RynPageImport/PageImport.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <regex>
#include <sstream>

namespace RynPageImportNS {
namespace {

// Names are matched against the whole file name of a corpus entry. A file that is not there is
// simply left out of the run, and link-annots.pdf stands in two lists because both its geometry
// and its destinations are tested.
const char* const kAnnotationFiles[] = {
    "annotations-rotated-90.pdf", "annotations-rotated-180.pdf", "annotations-rotated-270.pdf",
    "overlay-copy-annotations.pdf", "form-fields-and-annotations.pdf", "link-annots.pdf",
};
const char* const kFieldFiles[] = {
    "form-fields-and-annotations-shared.pdf", "fields-two-pages.pdf", "field-types.pdf", "sample-form.pdf",
};
const char* const kDestinationFiles[] = {
    "link-annots.pdf", "issue6204.pdf", "named_dest_collision_for_editor.pdf", "issue19474.pdf", "bug2009627.pdf",
};

// The shared files of a list that are present, in either PDF folder.
template <size_t N>
std::vector<std::string> presentFiles(const char* const (&names)[N])
{
    // The order is folder, then corpus entry, then name, not the order of the list. A file lying
    // in both folders gives two paths and is tested twice. An empty result means none was found,
    // which most callers turn into a skip.
    std::vector<std::string> paths;
    for (const char* folder : {"pdf", "pdf-import"})
        for (const OylTest::CorpusEntry& e : OylTest::corpusEntries(folder))
            for (const char* name : names)
                if (e.path.filename() == name)
                    paths.push_back(e.path.string());
    return paths;
}

// Six numbers joined by commas without spaces, so the matrix stays one word on the oracle's
// command line, where it is passed without quotes. Failure labels use the same text.
std::string matrixArgument(const PgCmTD& m)
{
    return placerNumber(m.a) + "," + placerNumber(m.b) + "," + placerNumber(m.c) + "," + placerNumber(m.d) + ","
        + placerNumber(m.e) + "," + placerNumber(m.f);
}

// Places the first pages of source with each matrix and holds the result
// to qpdf, the geometry oracle and (identity) the pixels.
void checkPlacements(const std::string& source, const std::string& python, const ScratchDir& dir)
{
    // Identity, half size with a shift, and three turns. With x' = ax + cy + e and y' = bx + dy +
    // f, the third takes (0, 0) to (0, 792) and (612, 0) to (0, 180). The half turn takes (0, 0)
    // to (612, 792), so a 612 by 792 page lands on itself.
    const std::vector<PgCmTD> matrices = {
        kIdentity, {0.5f, 0, 0, 0.5f, 10, 20}, {0, -1, 1, 0, 0, 792}, {-1, 0, 0, -1, 612, 792}, {0, 1, -1, 0, 612, 0}};
    for (const PgCmTD& m : matrices) {
        const std::string label = source + " [" + matrixArgument(m) + "]";
        // Stream and importer are made anew for each matrix, so nothing set for one placement
        // reaches the next. The stream is declared first and so outlives the importer that reads
        // from it.
        std::ifstream in(source, std::ios::binary);
        CRynPageImport import(in, "");
        // An ASSERT in this helper returns from the helper alone: the remaining matrices of this
        // source are dropped, but the calling test goes on with its next file.
        ASSERT_EQ(import.init(), 0) << label;
        import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(-1));
        import.setAcroFormsEnable(static_cast<RynPageImportNS_AcroFormsEnableE>(-1));
        std::vector<Placement> placements;
        std::string pages;
        // At most eight pages, to bound the run. Placement k holds source page k, and the same
        // numbers go to the oracle as a list such as "1,2,3", so a page has one number in both
        // files.
        for (int p = 1; p <= std::min(import.getPageCount(), 8); ++p) {
            placements.push_back({p, m});
            pages += (pages.empty() ? "" : ",") + std::to_string(p);
        }
        const PlacedFile placed = placePages(import, placements);
        ASSERT_TRUE(placed.failure.empty()) << label << ": " << placed.failure;
        const std::string out = dir / "placed.pdf";
        writeText(out, placed.pdf);
        // qpdf exits with 0 only when it has neither errors nor warnings (3 stands for warnings
        // alone), so a file that merely draws a warning fails here too.
        const ToolRun check = runTool("qpdf", "--check " + shellQuoted(out));
        EXPECT_EQ(check.exitCode, 0) << label << "\n" << check.output;
        // An empty python path means pikepdf is not available. The geometry comparison is then
        // left out, while the qpdf check and the pixels still count.
        if (!python.empty()) {
            const ToolRun oracle = runTool(python, shellQuoted((testsDir() / "oracle" / "annotation_geometry.py").string())
                                                       + " " + shellQuoted(source) + " " + shellQuoted(out) + " "
                                                       + matrixArgument(m) + " " + pages);
            EXPECT_EQ(oracle.exitCode, 0) << label << "\n" << oracle.output;
            // A run that compared nothing would also exit with 0, so the count in the output is
            // tested as well. A count such as "compared 10" does not contain the searched text.
            EXPECT_EQ(oracle.output.find("compared 0"), std::string::npos) << label;
        }
        // These three entries are enough to tell the identity from the other four matrices of the
        // list. Pixels are compared for it alone, since the other placements move the picture on
        // purpose.
        if (m.a != 1 || m.d != 1 || m.e != 0)
            continue;
        // At 36 dots per inch a 612 by 792 page becomes 306 by 396 pixels, which keeps the
        // comparison cheap. With -singlefile pdftoppm adds no page number to the name, so the
        // results are a.ppm and b.ppm whatever page is drawn.
        for (size_t p = 1; p <= placements.size() && p <= 4; ++p) {
            const std::string n = std::to_string(p);
            runTool("pdftoppm", "-r 36 -f " + n + " -l " + n + " -singlefile " + shellQuoted(source) + " "
                                    + shellQuoted(dir / "a"));
            runTool("pdftoppm", "-r 36 -f " + n + " -l " + n + " -singlefile " + shellQuoted(out) + " "
                                    + shellQuoted(dir / "b"));
            const std::string a = readAllBytes(dir / "a.ppm");
            // Two empty readings would compare equal, so the source's picture must hold something.
            // The comparison below goes through EXPECT_TRUE because EXPECT_EQ would print both
            // images when they differ.
            EXPECT_FALSE(a.empty()) << label;
            EXPECT_TRUE(a == readAllBytes(dir / "b.ppm")) << label << " page " << p;
        }
    }
}

TEST(AnnotationOracleTest, FixtureAnnotationsFollowThePlacement)
{
    // checkPlacements runs qpdf and pdftoppm without asking whether they exist, so its callers
    // have to ask first.
    if (!haveTool("qpdf") || !haveTool("pdftoppm"))
        GTEST_SKIP() << "qpdf and poppler-utils are needed";
    const std::string python = pythonWithPikepdf();
    if (python.empty())
        GTEST_SKIP() << "pikepdf is needed";
    const ScratchDir dir;
    // Four page dictionaries, each as written and repacked, under five matrices: 40 placed files.
    // Each round overwrites source.pdf and packed.pdf, so both are checked before the next round
    // begins.
    for (const char* rotate : {"", "/Rotate 90 ", "/Rotate 180 ", "/Rotate 270 "}) {
        const std::string source = dir / "source.pdf";
        writeText(source, annotatedDocument(rotate).classic());
        checkPlacements(source, python, dir);
        // The same objects inside object streams.
        const std::string packed = dir / "packed.pdf";
        // Objects in object streams are found through a cross-reference stream, so the importer
        // has to locate and unpack the same annotations by another route. Without the ASSERT a
        // failed repacking could leave the previous round's file to be tested.
        ASSERT_EQ(runTool("qpdf", "--object-streams=generate " + shellQuoted(source) + " " + shellQuoted(packed)).exitCode, 0);
        checkPlacements(packed, python, dir);
    }
}

// Page 1 of source overlaid by qpdf on a page of half its size, and placed
// here with the matrix qpdf draws it with: the annotations agree.
void compareWithOverlay(const std::string& source, const std::string& python, const ScratchDir& dir)
{
    // Half of 612 by 792 in each direction: qpdf fits an overlaid page to the page below, so a
    // source page of that size is drawn at 0.5 and the annotations really have to move.
    PdfAssembler base;
    base.objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    base.objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    base.objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 306 396] >>";
    const std::string basePath = dir / "base.pdf";
    const std::string overlaid = dir / "overlaid.pdf";
    writeText(basePath, base.classic());
    // --from and --to limit the overlay to page 1 of the source, the one page placed below. The
    // lone -- ends the overlay options, so the last path is read as the output file.
    ASSERT_EQ(runTool("qpdf", shellQuoted(basePath) + " --overlay " + shellQuoted(source) + " --from=1 --to=1 -- "
                                  + shellQuoted(overlaid))
                  .exitCode,
              0);
    const std::string script = shellQuoted((testsDir() / "oracle" / "overlay_compare.py").string());
    // The matrix is read back from qpdf's own output instead of being worked out here, so rounding
    // or centring by qpdf cannot cause a difference between the two files.
    const ToolRun matrix = runTool(python, script + " --matrix " + shellQuoted(overlaid));
    ASSERT_EQ(matrix.exitCode, 0) << matrix.output;
    PgCmTD m = kIdentity;
    // All six numbers must be read, or the identity set above would partly remain. %f stores
    // through float pointers, so the fields of PgCmTD have to stay float for this call.
    ASSERT_EQ(std::sscanf(matrix.output.c_str(), "%f,%f,%f,%f,%f,%f", &m.a, &m.b, &m.c, &m.d, &m.e, &m.f), 6);
    std::ifstream in(source, std::ios::binary);
    CRynPageImport import(in, "");
    ASSERT_EQ(import.init(), 0);
    import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(-1));
    import.setAcroFormsEnable(static_cast<RynPageImportNS_AcroFormsEnableE>(-1));
    const PlacedFile placed = placePages(import, {{1, m}});
    ASSERT_TRUE(placed.failure.empty()) << placed.failure;
    const std::string out = dir / "ours.pdf";
    writeText(out, placed.pdf);
    // Both files now hold the same page under the same matrix, one placed by the importer and one
    // by qpdf. The script's exit code is the verdict, and its output is shown on failure.
    const ToolRun compared = runTool(python, script + " " + shellQuoted(out) + " " + shellQuoted(overlaid));
    EXPECT_EQ(compared.exitCode, 0) << source << " [" << matrix.output << "]\n" << compared.output;
}

TEST(AnnotationOracleTest, AnnotationsAgreeWithQpdfOverlay)
{
    if (!haveTool("qpdf"))
        GTEST_SKIP() << "qpdf is needed";
    const std::string python = pythonWithPikepdf();
    // The matrix itself comes from the Python script, so without pikepdf there is nothing to
    // compare, unlike in checkPlacements, which can do without it.
    if (python.empty())
        GTEST_SKIP() << "pikepdf is needed";
    const ScratchDir dir;
    const std::string source = dir / "source.pdf";
    writeText(source, annotatedDocument().classic());
    compareWithOverlay(source, python, dir);
    // No skip when the shared files are absent: the loop is then empty and the fixture above has
    // already been compared.
    for (const std::string& f : presentFiles(kAnnotationFiles))
        compareWithOverlay(f, python, dir);
}

TEST(AnnotationOracleTest, SharedAnnotationFilesFollowThePlacement)
{
    const std::vector<std::string> files = presentFiles(kAnnotationFiles);
    if (files.empty())
        GTEST_SKIP() << "none of the shared annotation files is here";
    if (!haveTool("qpdf") || !haveTool("pdftoppm"))
        GTEST_SKIP() << "qpdf and poppler-utils are needed";
    const ScratchDir dir;
    // python may be empty here without a skip. checkPlacements then still holds the shared files
    // to qpdf and to the source's pixels.
    const std::string python = pythonWithPikepdf();
    for (const std::string& f : files)
        checkPlacements(f, python, dir);
}

// The top-level fields of the widgets of a page, by /T, as pikepdf reads
// them.
const char* const kTopFields = "import pikepdf,sys\n"
                               "pdf = pikepdf.open(sys.argv[1])\n"
                               "page = pdf.pages[int(sys.argv[2]) - 1].obj\n"
                               "names = set()\n"
                               "for a in page.get('/Annots', []):\n"
                               "    if a.get('/Subtype') != '/Widget': continue\n"
                               "    f, seen = a, 0\n"
                               "    while '/Parent' in f and seen < 64: f, seen = f.Parent, seen + 1\n"
                               "    names.add(str(f.get('/T', '')))\n"
                               "print('\\n'.join(sorted(names)))\n";

// For each page the /T names of the fields handed over must equal those the script finds by
// climbing from the page's widgets through /Parent. The script gathers names in a set and this
// side in a list, so a field listed twice in /Fields shows as a difference.
void checkFields(const std::vector<std::string>& files, const std::string& python)
{
    for (const std::string& f : files) {
        std::ifstream in(f, std::ios::binary);
        CRynPageImport import(in, "");
        ASSERT_EQ(import.init(), 0) << f;
        import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(-1));
        import.setAcroFormsEnable(static_cast<RynPageImportNS_AcroFormsEnableE>(-1));
        for (int page = 1; page <= std::min(import.getPageCount(), 8); ++page) {
            // One importer serves all pages of a file, so the page is chosen and the first object
            // number set again in each round, before the fields are asked for.
            ASSERT_EQ(import.setPageNo(page), 0) << f;
            import.setStartObjNo(1000);
            // form may stay null for a page without fields. The list of names is then empty, and
            // the script has to find none either.
            const std::string* form = nullptr;
            ASSERT_EQ(import.getAcroFormFields(&form, 0), 0) << f;
            std::vector<std::string> names;
            static const std::regex ref(R"((\d+) 0 R)");
            // The opening bracket must follow /T, so /TU or /Type do not match. "/T (name)" gives
            // "name".
            static const std::regex title(R"(/T\s*\(([^)]*)\))");
            const std::string fields = form ? *form : std::string();
            const size_t at = fields.find("/Fields");
            // Cut at the first ] after /Fields, so references in later entries are not taken for
            // fields: "/Fields[1000 0 R 1004 0 R] /DR 1007 0 R" yields 1000 and 1004.
            const std::string list = at == std::string::npos ? std::string() : fields.substr(at, fields.find(']', at) - at);
            for (auto it = std::sregex_iterator(list.begin(), list.end(), ref); it != std::sregex_iterator(); ++it) {
                std::smatch t;
                // The references carry the new numbers, which are the keys of objectMap.
                // operator[] gives an empty text for a number without an object, so such a
                // reference appears as an empty name instead of throwing.
                const std::string& text = import.objectMap[{std::stoi((*it)[1]), 0}];
                names.push_back(std::regex_search(text, t, title) ? t[1].str() : std::string());
            }
            std::sort(names.begin(), names.end());
            std::string ours;
            for (const std::string& n : names)
                ours += (ours.empty() ? "" : "\n") + n;
            const ToolRun oracle = runTool(python, "-c " + shellQuoted(kTopFields) + " " + shellQuoted(f) + " "
                                                       + std::to_string(page));
            // Python's print ends with a newline and the joined names do not. For a page without
            // fields the output is a lone newline, which becomes the empty string.
            std::string expected = oracle.output;
            while (!expected.empty() && expected.back() == '\n')
                expected.pop_back();
            EXPECT_EQ(ours, expected) << f << " page " << page;
        }
    }
}

TEST(AnnotationOracleTest, FieldsAreThePageFieldsPikepdfFinds)
{
    const std::string python = pythonWithPikepdf();
    if (python.empty())
        GTEST_SKIP() << "pikepdf is needed";
    const ScratchDir dir;
    std::vector<std::string> files;
    for (const bool inlineForm : {false, true}) {
        files.push_back(dir / (inlineForm ? "inline.pdf" : "object.pdf"));
        writeText(files.back(), formDocument(inlineForm).classic());
    }
    checkFields(files, python);
    // The fixtures have been checked by now, so this skip speaks of the shared files only. A
    // failure recorded before it still fails the test.
    const std::vector<std::string> shared = presentFiles(kFieldFiles);
    if (shared.empty())
        GTEST_SKIP() << "none of the shared form files is here";
    checkFields(shared, python);
}

// The links of a page resolved by pikepdf: page index (1-based, 0 for
// none), fit type number and the numbers, sorted.
const char* const kLinkTargets =
    "import pikepdf,sys\n"
    "pdf = pikepdf.open(sys.argv[1])\n"
    "pages = {p.objgen: i + 1 for i, p in enumerate(pdf.pages)}\n"
    "fits = ['/XYZ','/Fit','/FitH','/FitV','/FitR','/FitB','/FitBH','/FitBV']\n"
    "root = pdf.Root\n"
    "tree = pikepdf.NameTree(root.Names.Dests) if '/Names' in root and '/Dests' in root.Names else None\n"
    "def resolve(d, depth=0):\n"
    "    if depth > 4: return None\n"
    "    if isinstance(d, (pikepdf.String, bytes)):\n"
    "        k = bytes(d)\n"
    "        if tree is None: return None\n"
    "        try: return resolve(tree[k.decode('latin-1')], depth + 1)\n"
    "        except Exception: return None\n"
    "    if isinstance(d, pikepdf.Name):\n"
    "        return resolve(root.Dests.get(str(d)), depth + 1) if '/Dests' in root else None\n"
    "    if isinstance(d, pikepdf.Dictionary): return resolve(d.get('/D'), depth + 1)\n"
    "    if isinstance(d, pikepdf.Array) and len(d) > 1: return d\n"
    "    return None\n"
    "out, actions = [], set()\n"
    "for a in pdf.pages[int(sys.argv[2]) - 1].obj.get('/Annots', []):\n"
    "    if a.get('/Subtype') != '/Link': continue\n"
    "    if '/Dest' in a: d = a.Dest\n"
    "    elif '/A' in a and a.A.get('/S') == '/GoTo':\n"
    "        if a.A.is_indirect and a.A.objgen in actions: continue\n"
    "        actions.add(a.A.objgen); d = a.A.get('/D')\n"
    "    else: continue\n"
    "    r = resolve(d)\n"
    "    if r is None: out.append((0, 2, [0, 0, 0, 0])); continue\n"
    "    p = pages.get(r[0].objgen, 0) if isinstance(r[0], pikepdf.Dictionary) else 0\n"
    "    t = fits.index(str(r[1])) + 1 if str(r[1]) in fits else 2\n"
    "    n = [(3.4028235e38 if t == 1 else 0) if v is None or isinstance(v, type(None)) else float(v) for v in list(r)[2:]]\n"
    "    n = (n + [0, 0, 0, 0])[:4]\n"
    "    out.append((p, t, n))\n"
    "for p, t, n in sorted(out): print(p, t, ' '.join('%g' % v for v in n))\n";

// Each destination becomes a line of page, fit type and numbers, compared as text with the
// script's, so placerNumber has to write numbers as %g does. [page 2 /XYZ 72 720 null] gives "2 1
// 72 720 3.40282e+38 0": the null is the largest float and the missing fourth number 0. A target
// that does not resolve is expected as "0 2 0 0 0 0", and a GoTo action object shared by several
// links counts once.
void checkDestinations(const std::vector<std::string>& files, const std::string& python)
{
    for (const std::string& f : files) {
        std::ifstream in(f, std::ios::binary);
        CRynPageImport import(in, "");
        ASSERT_EQ(import.init(), 0) << f;
        import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(-1));
        for (int page = 1; page <= std::min(import.getPageCount(), 20); ++page) {
            ASSERT_EQ(import.setPageNo(page), 0) << f;
            import.setStartObjNo(1000);
            std::vector<std::string> ours;
            // The vector belongs to the page chosen last, and its entries carry object numbers
            // counted from the start number, so both calls come first.
            for (const DestTD& d : import.getDestVector()) {
                std::string line = std::to_string(d.pageNo) + " " + std::to_string(d.fitType);
                for (const float v : d.param)
                    line += " " + placerNumber(v);
                ours.push_back(line);
            }
            // Sorted as text, where "10 1" comes before "2 1". The script sorts by number, so its
            // lines are sorted again below or pages from 10 on would seem to differ.
            std::sort(ours.begin(), ours.end());
            const ToolRun oracle = runTool(python, "-c " + shellQuoted(kLinkTargets) + " " + shellQuoted(f) + " "
                                                       + std::to_string(page));
            std::vector<std::string> theirs;
            std::istringstream lines(oracle.output);
            // getline drops the line ends and gives no empty last line, so a page without links
            // yields an empty list on both sides.
            for (std::string l; std::getline(lines, l);)
                theirs.push_back(l);
            std::sort(theirs.begin(), theirs.end());
            EXPECT_EQ(ours, theirs) << f << " page " << page;
        }
    }
}

TEST(AnnotationOracleTest, DestinationsResolveAsPikepdfDoes)
{
    const std::string python = pythonWithPikepdf();
    if (python.empty())
        GTEST_SKIP() << "pikepdf is needed";
    const ScratchDir dir;
    const std::string fixture = dir / "links.pdf";
    // The ways a link can name its target: an array, a string looked up in the name tree, a name
    // looked up in the catalog's /Dests, and a GoTo action. /FitR adds a fit type that uses all
    // four numbers.
    PdfAssembler links = linkDocument({"/Dest [11 0 R /XYZ 72 720 null]", "/Dest (alpha)", "/Dest (zeta)",
                                       "/Dest /old", "/A << /S /GoTo /D (beta) >>", "/Dest [10 0 R /FitR 1 2 3 4]"});
    // A root of kids only, as name trees are written.
    links.objects[40] = "<< /Kids [41 0 R 42 0 R] >>";
    writeText(fixture, links.classic());
    // A book of this formatter's whose links are GoTo actions to named
    // destinations.
    const std::string book = (std::filesystem::path(OYL_TEST_DATA_DIR) / "links-named-goto.pdf").string();
    checkDestinations({fixture, book}, python);
    // The destinations need only pikepdf, so missing qpdf or poppler-utils drops just this
    // placement check, not the test.
    if (haveTool("qpdf") && haveTool("pdftoppm"))
        checkPlacements(book, python, dir);
    const std::vector<std::string> shared = presentFiles(kDestinationFiles);
    if (shared.empty())
        GTEST_SKIP() << "none of the shared destination files is here";
    checkDestinations(shared, python);
}

} // namespace
} // namespace RynPageImportNS
