// MathML formulas as graphics: detection, loading through the loader, the
// document's configuration and error queue, the bounds on bad input, and
// the shared MathML corpus.

#include "MathMLTestDocument.h"

#include <RynGraphic/MathMLLimits.h>
#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicCheckBuff.h>
#include <RynGraphic/RyGraphicError.h>
#include <RynGraphic/RyGraphicFileInfo.h>
#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RyGraphicMathML.h>

#include "MathML/MathMLElementClasses.h"
#include "MathML/MathMLLength.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwGzipOStream.h>

#include "SharedData.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <pthread.h>
#include <fstream>
#include <sstream>
#include <string>

using namespace RynGraphic;
using namespace RynGraphicMathML;
using namespace KwCommonNS;
using MathMLTest::math;
using MathMLTest::ParsedFormula;

namespace {

// The compressed data are complete only after finish, and the block closes the compressing stream
// before out is read.
std::string gzip(const std::string& data)
{
    std::ostringstream out;
    {
        KwGzipOStream z(out);
        z << data;
        z.finish();
    }
    return out.str();
}

// Runs only the decision about the type, without loading anything; 0 means that no type was found.
// The stream is declared first, so it outlives the info and the buffer that read from it.
int32_t detect(const std::string& data, const char16_t* reported = u"")
{
    std::istringstream in(data);
    auto info = makeKw<RyGraphicFileInfo>();
    info->setLocalStream(&in, false);
    RyGraphicCheckBuff buff(*info);
    RYNParameters params;
    return RyGraphicLoader::decideGraphicType(reported, &params, buff).type;
}

// Loads a formula from memory and keeps what the load used. params points at map inside this same
// object, so a Loaded should stay where it was made and not be copied. graphic is declared last
// and is therefore released before the settings it was loaded with.
struct Loaded {
    MathMLSettingMap map;
    RYNParameters params;
    KwPtr<RyGraphicImage> graphic;

    explicit Loaded(const std::string& data)
    {
        map.init();
        params.mathML = &map;
        params.fontSize = KwLength(10.0f);
        // The loader goes away at the end of the constructor; the graphic lives on through the
        // reference held here.
        auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
        graphic = loader->loadFromMemory(data.data(), data.size(), u"", &params);
    }
    RyGraphicMathML* mathml() const { return kw_cast<RyGraphicMathML>(graphic.get()); }
    // Gives one line per error, with code and message, and an empty string when there are none.
    // Comparing it with "" therefore prints the errors themselves when a test fails.
    std::string errors() const
    {
        std::string s;
        for (const KwError& e : graphic->getErrors())
            s += std::to_string(e.getErrorCode()) + " " + utf8(e.getMessage()) + "\n";
        return s;
    }
};

// Builds a formula exactly depth levels deep. nest(5) gives the root, three mrow and the mi, which
// makes 5; for a depth of 2 or less there is no mrow at all.
std::string nest(int depth)
{
    std::string s;
    // The root and the token are two of the levels.
    for (int i = 2; i < depth; ++i)
        s += "<mrow>";
    s += "<mi>x</mi>";
    for (int i = 2; i < depth; ++i)
        s += "</mrow>";
    return math(s);
}

} // namespace

TEST(RyGraphicMathMLTest, DetectionByNameMediaTypeAndContent)
{
    EXPECT_EQ(RyGraphicLoader::getGraphicTypeByExt(".mml"), 11);
    for (const char16_t* type : { u"application/mathml+xml", u"image/mathml+xml", u"xml/mathml" })
        EXPECT_EQ(RyGraphicLoader::getGraphicTypeByMime(type), 11);
    const std::string formula = math("<mi>x</mi>");
    // The namespace of the root element decides, not its prefix, and the root must be math.
    // Compressed data are judged by what they unpack to. Anything else is expected to give 0,
    // including a root tag that never ends.
    const struct {
        const char* what;
        std::string data;
        int32_t type;
    } cases[] = {
        { "MathML namespace", formula, 11 },
        { "with a prefix", "<m:math xmlns:m='http://www.w3.org/1998/Math/MathML'><m:mi>x</m:mi></m:math>", 11 },
        { "no namespace", "<math><mi>x</mi></math>", 0 },
        { "another namespace", "<math xmlns='http://example.com/other'/>", 0 },
        { "another root", "<mrow xmlns='http://www.w3.org/1998/Math/MathML'/>", 0 },
        { "not XML", "math is fun", 0 },
        { "broken XML", "<math xmlns='http://www.w3.org/1998/Math/MathML'", 0 },
        { "gzip", gzip(formula), 11 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(detect(c.data), c.type);
        // What a reported type says does not make other content MathML.
        EXPECT_EQ(detect(c.data, u"application/mathml+xml"), c.type);
    }
}

TEST(RyGraphicMathMLTest, AFormulaLoadsAsAVectorTextGraphicInEms)
{
    Loaded l(math("<mrow><mi>x</mi><mo>+</mo><mn>1</mn></mrow>"));
    ASSERT_TRUE(l.mathml());
    EXPECT_EQ(l.errors(), "");
    // g refers into the graphic that l holds, so l has to stay alive to the end of the test.
    const RyGraphicMathML& g = *l.mathml();
    EXPECT_EQ(g.getGraphicType(), 11);
    EXPECT_TRUE(g.isText());
    EXPECT_TRUE(g.isVector());
    EXPECT_EQ(utf8(g.getMimeType()), "application/mathml+xml");
    EXPECT_EQ(std::string(g.getExt()), ".mml");
    EXPECT_TRUE(g.isA(RyGraphicVector::getStaticTypeID()));
    EXPECT_EQ(g.getTypeID(), 0x1E64C089u);
    ASSERT_TRUE(g.getDocument());
    ASSERT_TRUE(g.getDocument()->getMathRoot());
    EXPECT_EQ(g.getDocument()->getMathRoot()->getNArgumentElements(), 1);
    // A comment or an instruction before the root does not hide it.
    Loaded commented("<?xml version='1.0'?><!-- a formula --><?style x?>" + math("<mi>x</mi>"));
    ASSERT_TRUE(commented.mathml()->getDocument()->getMathRoot());
    // The identifier sits in the inferred row and has the document's
    // font weight.
    MathMLElement* row = commented.mathml()->getDocument()->getMathRoot()->getFirstArgumentElement();
    ASSERT_TRUE(row);
    MathMLElement* mi = row->getFirstArgumentElement();
    ASSERT_TRUE(mi);
    EXPECT_EQ(mi->getMathElement(), commented.mathml()->getDocument()->getMathRoot());
    EXPECT_EQ(utf8(mi->getAttribute(KwName(u"fontweight")).toString()), "400");
    // Laid out without a font control, only the italic spaces of x take
    // room (0.05 + 0.06 em at 10 pt), and nothing reaches below the
    // baseline.
    EXPECT_EQ(g.getDepth(KwLength(10.0f)).getValue(), 0.0f);
    // 0.05 + 0.06 = 0.11 em, times 10 points, gives 1.1. The operator and the number add nothing.
    EXPECT_NEAR(g.getWidth(KwLength(10.0f), KwLength(100.0f)).getValue(), 1.1f, 1e-4);
}

TEST(RyGraphicMathMLTest, MalformedInputGivesTheParseErrorInBoundedTime)
{
    // Each entity from b to k consists of ten references to the one before it. With a at 10
    // characters, b stands for 100, c for 1000 and, ten steps on, k for 10 to the power of 11, far
    // more than could ever be expanded.
    std::string laughs = "<?xml version='1.0'?><!DOCTYPE math [<!ENTITY a 'hahahahaha'>";
    char prev = 'a';
    for (char c = 'b'; c <= 'k'; ++c) {
        laughs += std::string("<!ENTITY ") + c + " '";
        for (int i = 0; i < 10; ++i)
            laughs += std::string("&") + prev + ";";
        laughs += "'>";
        prev = c;
    }
    laughs += "]><math xmlns='http://www.w3.org/1998/Math/MathML'><mi>&k;</mi></math>";
    std::string wide;
    // The elements in the row alone use up the bound, and the root around them takes the count
    // past it.
    for (int i = 0; i < kMaxElementCount; ++i)
        wide += "<mi>x</mi>";
    // An empty string in says is found in every message, so those cases check only the code and
    // the common start. The cases for the bounds also look for the number that was exceeded. The
    // nest and the text are each just one over, so a bound that was off by one would show.
    const struct {
        const char* what;
        std::string data;
        const char* says;
    } cases[] = {
        { "unclosed element", math("<mrow><mi>x</mi>"), "" },
        { "billion laughs", laughs, "" },
        { "external entity", "<!DOCTYPE math [<!ENTITY e SYSTEM 'file:///etc/passwd'>]>"
                             "<math xmlns='http://www.w3.org/1998/Math/MathML'><mi>&e;</mi></math>", "" },
        { "nest beyond the bound", nest(kMaxElementDepth + 1), "500" },
        { "more elements than the bound", math(wide), "50000" },
        { "more text than the bound", math("<mtext>" + std::string(size_t(kMaxFormulaTextLength) + 1, 'x') + "</mtext>"),
            "1000000 characters" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        Loaded l(c.data);
        // This cannot interrupt a load that runs away; it only reports, after the load has
        // returned, that it took too long.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        ASSERT_TRUE(l.mathml());
        // A parse error is not thrown. The graphic is still made, of the MathML type, with the
        // error in its list.
        ASSERT_EQ(l.graphic->getErrors().size(), 1u) << l.errors();
        const KwError& e = l.graphic->getErrors()[0];
        EXPECT_EQ(e.getErrorCode(), 18953);
        EXPECT_EQ(utf8(e.getMessage()).rfind("MathML parse error: ", 0), 0u) << utf8(e.getMessage());
        EXPECT_NE(utf8(e.getMessage()).find(c.says), std::string::npos) << utf8(e.getMessage());
        // A formula that failed can still be measured and has no depth.
        EXPECT_EQ(l.mathml()->getDepth(KwLength(10.0f)).getValue(), 0.0f);
    }
    // At the bound the formula loads.
    Loaded deep(nest(kMaxElementDepth));
    EXPECT_EQ(deep.errors(), "");
    ASSERT_TRUE(deep.mathml()->getDocument()->getMathRoot());
}

// Conversion and the later steps walk the tree recursively: the deepest
// formula allowed loads on a quarter of a megabyte of stack (the load
// needs about 128 KiB under the sanitizers; threads get 8 MiB).
TEST(RyGraphicMathMLTest, TheDeepestFormulaLoadsOnASmallStack)
{
    // pthread_create takes a plain function pointer, which a static member function can supply.
    // The body uses no test assertions; it hands its findings back as a string for the main thread
    // to judge.
    struct Run {
        static void* body(void* arg)
        {
            // The formula is made and also destroyed on the small stack, so freeing the deep tree
            // has to fit as well.
            Loaded l(nest(kMaxElementDepth));
            *static_cast<std::string*>(arg) = l.errors() + (l.mathml()->getDocument()->getMathRoot() ? "root" : "");
            return nullptr;
        }
    };
    std::string result;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // The standard thread class has no way to set a stack size, hence the pthread calls. 256 *
    // 1024 is 262144 bytes.
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, &Run::body, &result), 0);
    // The thread writes into result, which lives on this function's stack, so it must be joined
    // before result is read or goes out of scope.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    // The exact match proves two things: no error text stands before the word, and the document
    // has a root.
    EXPECT_EQ(result, "root");
}

TEST(RyGraphicMathMLTest, DocumentDefaultsFromParametersAndSettings)
{
    // A mode in the settings wins over the family from the parameters: with STIX, "Serif A" gives
    // way to STIXGeneral. An unknown mode counts as none, and an empty family leaves the default
    // list.
    const struct {
        const char* what;
        const char* section;
        const char* family;
        const char* expected;
    } families[] = {
        { "defaults", "", "", "Times New Roman, Courier, Garamond, serif" },
        { "parameters", "", "Serif A", "Serif A" },
        { "STIX", "<mathml font-family-mode='STIX'/>", "Serif A", "STIXGeneral" },
        { "CambriaMath", "<mathml font-family-mode='CambriaMath'/>", "", "CambriaMath" },
        { "another mode", "<mathml font-family-mode='Other'/>", "", "Times New Roman, Courier, Garamond, serif" },
    };
    for (const auto& c : families) {
        SCOPED_TRACE(c.what);
        MathMLSettingMap map;
        map.init();
        // An empty section leaves the map as init set it up.
        if (*c.section)
            MathMLTest::loadSection(map, c.section);
        RYNParameters params;
        params.mathML = &map;
        params.fontFamily = icu::UnicodeString::fromUTF8(c.family);
        params.fontWeight = 700;
        params.fontStyle = KwName(u"italic");
        auto doc = makeKw<MathMLDocument>();
        doc->setInfo(icu::UnicodeString::fromUTF8(math("<mi>x</mi>")), nullptr, &params);
        const auto* root = kw_cast<MathMLMathElement>(doc->getMathRoot());
        ASSERT_TRUE(root);
        EXPECT_EQ(utf8(root->getFontFamily()), c.expected);
        EXPECT_EQ(root->getFontWeight(), 700);
        EXPECT_EQ(utf8(root->getFontStyle().toString()), "italic");
        EXPECT_TRUE(doc->getInlineMode());
        // The mode is read from the settings to choose the family but does not show up as the
        // document's own mode.
        EXPECT_TRUE(doc->getFontFamilyMode().isEmpty());
    }
    // A font size of 6 gives an em of 8, so small sizes are raised, while 10 stays 10.
    for (const auto& [size, em] : { std::pair { 6.0f, 8.0 }, std::pair { 10.0f, 10.0 } }) {
        ParsedFormula f(math("<mi>x</mi>"), "", size);
        EXPECT_EQ(f.doc->getMathMLLength()->getEmUnitSize(), em);
    }
    ParsedFormula f(math("<mi>x</mi>"));
    // The reference size is set after the formula was parsed and still takes effect, so the
    // rectangle is worked out from the parameters when it is asked for. It comes out in units of
    // 10: 100 / 10 = 10 and 50 / 10 = 5.
    f.params.referenceWidth = KwLength(100.0f);
    f.params.referenceHeight = KwLength(50.0f);
    EXPECT_EQ(f.doc->getFoBlockRect().right, 10);
    EXPECT_EQ(f.doc->getFoBlockRect().bottom, 5);
    EXPECT_EQ(f.doc->getFoBlockRect().left, 0);
    EXPECT_EQ(f.doc->getOperatorDictionary(), f.map.getOperatorDictionary());
}

// setError queues ordinary errors, and getError takes the newest one out, so three calls empty the
// queue. Asking an empty queue is allowed and gives an error with code 0. A fatal code is not
// queued but thrown by setError itself.
TEST(RyGraphicMathMLTest, QueuedErrorsNewestFirstAndFatalOnesThrown)
{
    ParsedFormula f(math("<mi>x</mi>"));
    for (const char16_t* m : { u"first", u"second", u"third" })
        f.doc->setError(KwError(0x4B85, m));
    EXPECT_TRUE(f.doc->hasError());
    for (const char* m : { "third", "second", "first" })
        EXPECT_EQ(utf8(f.doc->getError().getRawMessage()), m);
    EXPECT_FALSE(f.doc->hasError());
    EXPECT_EQ(f.doc->getError().getErrorCode(), 0);
    EXPECT_THROW(f.doc->setError(KwError(RYGRAPHIC_CANNOT_REMOVE_TEMPFILE, u"fatal")), KwError);
}

TEST(RyGraphicMathMLTest, UnknownNamesAreRecordedOnceOutsideAnnotations)
{
    // Two mstack give one entry. The mline is not recorded because it goes with the mstack that
    // contains it, and the b is not because it sits in an annotation. The h:i is recorded with its
    // prefix.
    ParsedFormula f(math("<mstack><mn>1</mn><mline/></mstack><mstack/><mi>y</mi>"
                         "<semantics><mi>x</mi><annotation-xml encoding='text/html'>"
                         "<b xmlns='http://www.w3.org/1999/xhtml'>x</b></annotation-xml></semantics>"
                         "<h:i xmlns:h='http://www.w3.org/1999/xhtml'>z</h:i>"));
    std::vector<std::string> names;
    for (const icu::UnicodeString& n : f.doc->getUnknownNames())
        names.push_back(utf8(n));
    EXPECT_EQ(names, (std::vector<std::string> { "mstack", "h:i" }));
    // Left out with their content; the rest stays.
    ASSERT_EQ(f.at({ 0 })->getNArgumentElements(), 2);
    EXPECT_EQ(utf8(f.at({ 0, 0 })->getLocalName().toString()), "mi");
    EXPECT_EQ(f.at({ 0, 1, 1 })->getChildElementsCount(), 0);
}

// Every file of the shared MathML corpus loads and converts; the files
// of the error-handling section too, since their faults are recoverable.
TEST(RyGraphicMathMLTest, TheSharedCorpusLoadsAndConverts)
{
    int missing = 0;
    const auto entries = OylTest::corpusEntries("mathml", &missing);
    // Without the shared data there is nothing to check, so the test is skipped and not failed.
    if (entries.empty())
        GTEST_SKIP() << "no shared MathML data";
    int loaded = 0;
    for (const OylTest::CorpusEntry& entry : entries) {
        SCOPED_TRACE(entry.name);
        std::ifstream in(entry.path, std::ios::binary);
        std::stringstream data;
        data << in.rdbuf();
        Loaded l(data.str());
        // A failed ASSERT ends the whole test, so the files after this one are not tried; the
        // trace above names the one that failed.
        ASSERT_TRUE(l.mathml());
        // Elements without a class are told, at the information level.
        for (const KwError& e : l.graphic->getErrors())
            EXPECT_EQ(e.getErrorCode(), RYGRAPHIC_MATHML_UNKNOWN_ELEMENT) << l.errors();
        ASSERT_TRUE(l.mathml()->getDocument()->getMathRoot());
        ++loaded;
        // For these files an error list with nothing in it would also pass the loop above, so the
        // unknown name is asked for explicitly.
        if (entry.name.find("TokenElements/mline/") != std::string::npos) {
            EXPECT_FALSE(l.mathml()->getDocument()->getUnknownNames().empty());
        }
    }
    EXPECT_GT(loaded, 0);
}
