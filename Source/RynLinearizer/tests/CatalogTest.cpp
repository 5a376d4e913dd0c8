// The catalog, the page-tree nodes, rectangles and the viewer settings, on
// small files whose objects the map finds by their headers.

#include "SourceFixture.h"

#include "Catalog.h"
#include "LinearizerError.h"
#include "PageTree.h"
#include "SourceTokens.h"
#include "ViewerSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A named namespace: the test files are compiled as one unit.
namespace CatalogTest {

using namespace RynLinearizer;
using namespace LinearizerTest;

// The objects given (numbered from 1) with the map filled; object 1 is
// loaded as the catalog.
struct CatalogOf {
    Source source;
    // Declared after source because members are built in this order and the catalog takes the
    // address of source.file.
    CCatalog catalog{&source.file};
    // A refused catalog leaves both flags false; one that throws leaves ok false and sets threw,
    // so threw is what tells damage from a refusal.
    bool ok = false;
    bool threw = false;

    explicit CatalogOf(const std::vector<std::string>& bodies)
        : source(objects(bodies))
    {
        source.mapObjects();
        catalog.objNum = 1;
        // This lookup stands outside the try, so an object missing from the map ends the test
        // instead of setting threw.
        const XrefEntry entry = source.file.fileInfo.entries.at(XrefKey{1, 0, 0});
        try {
            std::istream& in = source.at(entry.first);
            ok = catalog.readObjectHeader(in) && catalog.parse(in);
        } catch (PDFLinearizeErr) {
            threw = true;
        }
    }
};

// Takes a tree node through the object header, the "<<" and then its keys. ok receives the result
// when a pointer is given, while a throw passes through to the test. The node is built on s.file,
// so s has to outlive it.
CPages nodeOf(Source& s, uint32_t number, bool* ok = nullptr)
{
    CPages node(&s.file, number, 0, 0, kBlockIndirect);
    const XrefEntry entry = s.file.fileInfo.entries.at(XrefKey{number, 0, 0});
    std::istream& in = s.at(entry.first);
    const bool read = node.readObjectHeader(in) && opensContainer(in) && node.parse(in);
    if (ok != nullptr)
        *ok = read;
    return node;
}

TEST(LinearizerCatalog, KeysOfTheCatalog)
{
    {
        // Nested dictionaries repeat key names that matter in the catalog: /Pages under /Names and
        // /URI inside /AA. A reader that did not follow the nesting could take object 9 for the
        // root of the page tree.
        CatalogOf c({"<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R /AcroForm 4 0 R /PageMode /UseOutlines "
                     "/PageLayout /TwoColumnLeft /Names << /Pages 9 0 R >> /AA << /WC << /S /URI /URI (x) >> >> >>",
                     "<< /Type /Pages /Kids [] /Count 0 >>", "<< /Type /Outlines >>", "<< /Fields [] >>"});
        ASSERT_TRUE(c.ok);
        EXPECT_EQ(c.catalog.pagesRoot.objNum, 2u) << "the name tree's /Pages is not the page tree";
        EXPECT_EQ(c.catalog.outlineRoot.objNum, 3u);
        EXPECT_EQ(c.catalog.acroForm.objNum, 4u);
        EXPECT_EQ(c.catalog.pageMode, "/UseOutlines");
        EXPECT_TRUE(c.catalog.outlinesFirst);
        EXPECT_EQ(c.catalog.pageLayout, "/TwoColumnLeft");
        EXPECT_FALSE(c.catalog.uriGiven) << "an action's /URI is not the catalog's";
    }
    {
        CatalogOf c({"<< /Pages 2 0 R /PageMode 3 0 R /PageLayout 4 0 R >>", "<< >>", "/UseOutlines", "/OneColumn"});
        ASSERT_TRUE(c.ok);
        EXPECT_EQ(c.catalog.pageMode, "/UseOutlines");
        EXPECT_TRUE(c.catalog.outlinesFirst);
        EXPECT_EQ(c.catalog.pageLayout, "/OneColumn");
    }
    {
        // A page mode other than /UseOutlines shows that the flag depends on the name and not on
        // the key being present.
        CatalogOf c({"<< /Pages 2 0 R /PageMode /UseThumbs >>", "<< >>"});
        ASSERT_TRUE(c.ok);
        EXPECT_FALSE(c.catalog.outlinesFirst);
    }
    // /Pages or /Outlines not given by reference: the catalog is refused;
    // the data ending inside it is damage.
    EXPECT_FALSE(CatalogOf({"<< /Pages << /Kids [] >> >>"}).ok);
    EXPECT_FALSE(CatalogOf({"<< /Pages 2 0 R /Outlines << >> >>", "<< >>"}).ok);
    // The data ends right after the /PageMode key, so its value is what is missing. No map is
    // filled, as at(0) leads straight to the object.
    Source cut("1 0 obj\n<< /Pages 2 0 R /PageMode ");
    CCatalog catalog(&cut.file);
    EXPECT_THROW(
        {
            std::istream& in = cut.at(0);
            catalog.readObjectHeader(in);
            catalog.parse(in);
        },
        PDFLinearizeErr);
}

TEST(LinearizerCatalog, OpenActionDestinations)
{
    constexpr float keep = kKeepValue;
    // A named destination is expected to give page 0 and fit 2, the values COpenAction starts
    // with, and keep stands where the array has null. The empty bodies in the GoTo case fill
    // numbers 3 and 4 so that the action becomes object 5.
    const struct {
        const char* name;
        std::vector<std::string> bodies;
        uint32_t page;
        int32_t fit;
        std::vector<float> values;
    } cases[] = {
        {"direct XYZ array", {"<< /Pages 2 0 R /OpenAction [4 0 R /XYZ null 700 null] /PageMode /UseOutlines >>"},
         4, 1, {keep, 700, keep}},
        {"GoTo action by reference", {"<< /Pages 2 0 R /OpenAction 5 0 R >>", "<< >>", "", "", "<< /S /GoTo /D [3 0 R /FitR 1 2 3.5 4] >>"},
         3, 5, {1, 2, 3.5f, 4}},
        {"array by reference", {"<< /Pages 2 0 R /OpenAction 2 0 R >>", "[7 0 R /Fit]"}, 7, 2, {}},
        {"FitBH with a null page", {"<< /OpenAction [null /FitBH 10] /Pages 2 0 R >>"}, 0, 7, {10}},
        {"named destination", {"<< /OpenAction (chapter) /Pages 2 0 R >>"}, 0, 2, {}},
        {"action with a named destination", {"<< /OpenAction << /S /GoTo /D (x>>) >> /Pages 2 0 R >>"}, 0, 2, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> bodies = c.bodies;
        // The cases with one body still give 2 0 R as /Pages, so they get an empty object 2.
        if (bodies.size() < 2)
            bodies.push_back("<< >>");
        CatalogOf catalog(bodies);
        ASSERT_TRUE(catalog.ok) << c.name;
        // Where /Pages stands after /OpenAction, this fails if the reader stopped inside the
        // action. The string (x>>) holds a ">>" that must not be taken for the end of a
        // dictionary.
        EXPECT_EQ(catalog.catalog.pagesRoot.objNum, 2u) << c.name << ": the keys after the action are read";
        EXPECT_EQ(catalog.catalog.openActionPage.objNum, c.page) << c.name;
        EXPECT_EQ(catalog.catalog.openActionPos.kind, c.fit) << c.name;
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(catalog.catalog.openActionPos.values[i], c.values[i]) << c.name << " number " << i;
    }
    EXPECT_TRUE(CatalogOf({"<< /Pages 2 0 R /OpenAction [4 0 R /XYZ null 700 null] /PageMode /UseOutlines >>", "<< >>"})
                    .catalog.outlinesFirst);
    // A string may stand for the whole destination, but as the page of an array it is damage.
    EXPECT_TRUE(CatalogOf({"<< /OpenAction [(page) /Fit] /Pages 2 0 R >>", "<< >>"}).threw);
}

TEST(LinearizerCatalog, ViewerPreferencesAndUri)
{
    {
        CatalogOf c({"<< /Pages 2 0 R /ViewerPreferences << /HideToolbar true /HideMenubar false /Direction /R2L "
                     "/Duplex /DuplexFlipLongEdge /PrintArea /TrimBox /PrintScaling /None /PickTrayByPDFSize true "
                     "/NumCopies 3 /PrintPageRange [1 3 5 5] /NonFullScreenPageMode /UseOC >> "
                     "/URI << /Base <68747470> >> >>",
                     "<< >>"});
        ASSERT_TRUE(c.ok);
        const ViewPreference& v = c.catalog.viewPreference;
        EXPECT_TRUE(v.hideToolbar);
        EXPECT_FALSE(v.hideMenubar);
        EXPECT_TRUE(v.rightToLeft);
        EXPECT_EQ(v.duplex, 3);
        EXPECT_EQ(v.printArea, 3);
        EXPECT_EQ(v.printScaling, 1);
        // This field holds a number and not a bool: true is expected as 2.
        EXPECT_EQ(v.pickTrayByPDFSize, 2);
        EXPECT_EQ(v.numCopies, 3);
        EXPECT_EQ(v.nonFullScreenPageMode, 3);
        // The count is of pairs, so four numbers give 2. It is asserted because the next line
        // reads four values through the pointer.
        ASSERT_EQ(v.printPageRangeCount, 2);
        EXPECT_EQ(std::vector<int32_t>(v.printPageRanges, v.printPageRanges + 4), (std::vector<int32_t>{1, 3, 5, 5}));
        // The hex digits 68 74 74 70 are the bytes of "http"; hexForm records that the string was
        // written that way.
        EXPECT_EQ(c.catalog.uriBase.base, "http");
        EXPECT_TRUE(c.catalog.uriBase.hexForm);
        EXPECT_FALSE(c.catalog.uriIsReference);
    }
    {
        CatalogOf c({"<< /Pages 2 0 R /ViewerPreferences 3 0 R /URI 4 0 R >>", "<< >>",
                     "<< /FitWindow true /PrintPageRange [1 3 5] >>", "<< /Base (http://a.b/) >>"});
        ASSERT_TRUE(c.ok);
        EXPECT_TRUE(c.catalog.viewPreference.fitWindow);
        // Three numbers do not divide into pairs, so the count stays 0 and the pointer null.
        EXPECT_EQ(c.catalog.viewPreference.printPageRangeCount, 0) << "an odd list leaves the ranges unset";
        EXPECT_EQ(c.catalog.viewPreference.printPageRanges, nullptr);
        EXPECT_EQ(c.catalog.uriBase.base, "http://a.b/");
        EXPECT_FALSE(c.catalog.uriBase.hexForm);
        EXPECT_TRUE(c.catalog.uriIsReference);
    }
    EXPECT_TRUE(CatalogOf({"<< /Pages 2 0 R /ViewerPreferences << /NonFullScreenPageMode /Other >> >>", "<< >>"}).threw);
    EXPECT_TRUE(CatalogOf({"<< /Pages 2 0 R /ViewerPreferences << /FitWindow true", "<< >>"}).threw);
}

TEST(LinearizerPageTree, NodesAndRectangles)
{
    // Objects 1 to 3 are readable nodes, 4 is a rectangle array, 5 is a reference to it, and 6 and
    // 7 are the nodes that must be refused.
    Source s(objects({"<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 /MediaBox [0 0 595.3 841.9] /Rotate 90 >>",
                      "<< /Type /Page /Parent 1 0 R /MediaBox 4 0 R /Resources << /XObject << /Type /X >> >> "
                      "/Annots [<< /Rect [1 2 3 4] /Rotate 180 >>] >>",
                      "<< /Type /Page /Kids 2 0 R /CropBox 5 0 R >>", "[10 20 30 40]", "4 0 R",
                      "<< /Type /Pages /Kids [2 0 R /Count 1 >>", "<< /Type /Pages /Count x >>"}));
    s.mapObjects();
    CPages root = nodeOf(s, 1);
    EXPECT_EQ(root.nodeType, "/Pages");
    ASSERT_EQ(root.kids.size(), 2u);
    EXPECT_EQ(root.kids[0].objNum, 2u);
    EXPECT_EQ(root.kids[1].objNum, 3u);
    EXPECT_EQ(root.kids[0].kind, kKindKid);
    EXPECT_EQ(root.count, 2);
    EXPECT_TRUE(root.mediaBoxFound);
    // The fractions have no exact float form, so a small rounding difference is allowed; the whole
    // numbers further down are compared exactly.
    EXPECT_FLOAT_EQ(root.mediaBox[2], 595.3f);
    EXPECT_FLOAT_EQ(root.mediaBox[3], 841.9f);
    EXPECT_TRUE(root.rotateFound);
    EXPECT_EQ(root.rotate, 90);

    CPages page = nodeOf(s, 2);
    EXPECT_EQ(page.nodeType, "/Page");
    EXPECT_TRUE(page.mediaBoxFound);
    EXPECT_EQ(page.mediaBox[0], 10.0f);
    EXPECT_EQ(page.mediaBox[3], 40.0f);
    EXPECT_FALSE(page.rotateFound) << "an annotation's /Rotate is not the page's";

    CPages single = nodeOf(s, 3);
    ASSERT_EQ(single.kids.size(), 1u);
    // A /Kids given as a single reference yields one kid of kind 0, where the members of an array
    // get kKindKid.
    EXPECT_EQ(single.kids[0].kind, 0u);
    EXPECT_TRUE(single.cropBoxFound) << "a reference to a reference to the array";
    EXPECT_EQ(single.cropBox[1], 20.0f);

    bool ok = true;
    nodeOf(s, 6, &ok);
    EXPECT_FALSE(ok) << "a /Kids array not closed";
    nodeOf(s, 7, &ok);
    EXPECT_FALSE(ok) << "an unreadable /Count";

    // A rectangle that names itself ends after a few steps.
    Source loop(objects({"<< /MediaBox 1 0 R >>"}));
    loop.mapObjects();
    // That this call returns at all is part of the check: a reader following the reference without
    // a bound would not come back.
    CPages looping = nodeOf(loop, 1);
    EXPECT_FALSE(looping.mediaBoxFound);
}

} // namespace CatalogTest
