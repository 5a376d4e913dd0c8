// The element factory of MathML documents: the class of every name, the
// identity of every class, and the names that get no element.

#include "MathML/MathMLElementClasses.h"
#include "MathML/MathMLElementFactory.h"
#include "MathMLTestDocument.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace RynGraphicMathML;
using namespace KwCommonNS;

namespace {

// One row of kClasses, where the map key is the class name. The rows form a tree through their
// base names, and the first test walks it upwards from a class to work out which type ids an
// element must answer to.
struct ClassRow {
    // Has to be another key of kClasses or "KwElement". The walk looks each base up with at(),
    // which throws std::out_of_range for a name without a row, and "KwElement" is the one name
    // that ends it.
    const char* base;
    // The expected id is written out as a literal, so a changed id in the class itself shows up as
    // a failure. Ids must differ between rows: the isA check finds a row in the chain by its id
    // alone.
    uint32_t id;
};

// The class tree: each class with its base and type id.
const std::map<std::string, ClassRow> kClasses = {
    { "MathMLElement", { "KwElement", 0x59EDBE82u } },
    { "MathMLPresentationElement", { "MathMLElement", 0x1668016Fu } },
    { "MathMLPresentationContainer", { "MathMLPresentationElement", 0xB2BB69DAu } },
    { "MathMLPresentationToken", { "MathMLPresentationElement", 0x17D9A6B6u } },
    { "MathMLOperatorElement", { "MathMLPresentationToken", 0x18F3E9B9u } },
    { "MathMLStringLitElement", { "MathMLPresentationToken", 0x30D5481Eu } },
    { "MathMLFencedElement", { "MathMLPresentationContainer", 0x13E849A6u } },
    { "MathMLActionElement", { "MathMLPresentationContainer", 0x198E0B54u } },
    { "MathMLEncloseElement", { "MathMLPresentationContainer", 0x19899D76u } },
    { "MathMLStyleElement", { "MathMLPresentationContainer", 0xB4724A7Du } },
    { "MathMLTableCellElement", { "MathMLPresentationContainer", 0x19A78B2Cu } },
    { "MathMLScriptElement", { "MathMLPresentationElement", 0x24C90CC4u } },
    { "MathMLFractionElement", { "MathMLPresentationElement", 0x20733274u } },
    { "MathMLAlignGroupElement", { "MathMLPresentationElement", 0x2B879087u } },
    { "MathMLAlignMarkElement", { "MathMLPresentationElement", 0x2C430AB4u } },
    { "MathMLGlyphElement", { "MathMLPresentationElement", 0x1788F184u } },
    { "MathMLPaddedElement", { "MathMLPresentationElement", 0xD243FBA7u } },
    { "MathMLPreScriptsElement", { "MathMLPresentationElement", 0xA3CE6AC6u } },
    { "MathMLRadicalElement", { "MathMLPresentationElement", 0x61023FC1u } },
    { "MathMLSpaceElement", { "MathMLPresentationElement", 0x17A7E024u } },
    { "MathMLUnderOverElement", { "MathMLPresentationElement", 0x19E243C8u } },
    { "MathMLMultiScriptsElement", { "MathMLPresentationElement", 0x84F216B9u } },
    { "MathMLTableElement", { "MathMLPresentationElement", 0x4D3C8153u } },
    { "MathMLTableRowElement", { "MathMLPresentationElement", 0xC65A1B29u } },
    { "MathMLMathElement", { "MathMLElement", 0xB5E5D7CDu } },
    { "MathMLSemanticsElement", { "MathMLElement", 0x130D04D5u } },
    { "MathMLAnnotationElement", { "MathMLElement", 0x13348F2Du } },
    { "MathMLXMLAnnotationElement", { "MathMLElement", 0x16440195u } },
    { "MathMLContentElement", { "MathMLElement", 0x2CC9CD94u } },
    { "MathMLContentContainer", { "MathMLContentElement", 0x424212C7u } },
    { "MathMLApplyElement", { "MathMLContentContainer", 0x4674D6BCu } },
    { "MathMLBvarElement", { "MathMLContentContainer", 0x40E2A666u } },
    { "MathMLFnElement", { "MathMLContentContainer", 0x347167A3u } },
    { "MathMLLambdaElement", { "MathMLContentContainer", 0x348F2EBAu } },
    { "MathMLListElement", { "MathMLContentContainer", 0xC3591F60u } },
    { "MathMLSetElement", { "MathMLContentContainer", 0x4A05D2DEu } },
    { "MathMLContentToken", { "MathMLContentElement", 0x3040513Bu } },
    { "MathMLCiElement", { "MathMLContentToken", 0x3BD625D0u } },
    { "MathMLCnElement", { "MathMLContentToken", 0x38CDC1B8u } },
    { "MathMLCsymbolElement", { "MathMLContentToken", 0x33E6F4B6u } },
    { "MathMLCaseElement", { "MathMLContentElement", 0x55A36967u } },
    { "MathMLConditionElement", { "MathMLContentElement", 0x468EEDA2u } },
    { "MathMLIntervalElement", { "MathMLContentElement", 0x584C9AE4u } },
    { "MathMLMatrixElement", { "MathMLContentElement", 0x51E5885Fu } },
    { "MathMLMatrixrowElement", { "MathMLContentElement", 0x52055DEEu } },
    { "MathMLPiecewiseElement", { "MathMLContentElement", 0x5339F4F8u } },
    { "MathMLVectorElement", { "MathMLContentElement", 0x4E592355u } },
    { "MathMLPredefinedSymbol", { "MathMLContentElement", 0x8D067D2Bu } },
    { "MathMLTendsToElement", { "MathMLPredefinedSymbol", 0x3C4874A2u } },
};

// Matched by exact class name, without a look at the bases. A class derived from a token class
// therefore needs its own entry, as MathMLOperatorElement has beside MathMLPresentationToken.
const char* const kTokenClasses[] = { "MathMLPresentationToken", "MathMLOperatorElement",
    "MathMLStringLitElement", "MathMLContentToken", "MathMLCiElement", "MathMLCnElement",
    "MathMLCsymbolElement" };

// Element names with the class each gets.
const std::vector<std::pair<std::string, std::string>> kNames = {
    { "math", "MathMLMathElement" },
    { "mi mn none", "MathMLPresentationToken" },
    { "mo", "MathMLOperatorElement" },
    { "mtext ms", "MathMLStringLitElement" },
    { "mspace", "MathMLSpaceElement" },
    { "mglyph", "MathMLGlyphElement" },
    { "mrow merror mphantom", "MathMLPresentationContainer" },
    { "mstyle", "MathMLStyleElement" },
    { "mpadded", "MathMLPaddedElement" },
    { "mfenced", "MathMLFencedElement" },
    { "menclose", "MathMLEncloseElement" },
    { "maction", "MathMLActionElement" },
    { "mfrac", "MathMLFractionElement" },
    { "msqrt mroot", "MathMLRadicalElement" },
    { "msub msup msubsup", "MathMLScriptElement" },
    { "munder mover munderover", "MathMLUnderOverElement" },
    { "mmultiscripts", "MathMLMultiScriptsElement" },
    { "mprescripts", "MathMLPreScriptsElement" },
    { "mtable", "MathMLTableElement" },
    { "mtr mlabeledtr", "MathMLTableRowElement" },
    { "mtd", "MathMLTableCellElement" },
    { "maligngroup", "MathMLAlignGroupElement" },
    { "malignmark", "MathMLAlignMarkElement" },
    { "semantics", "MathMLSemanticsElement" },
    { "annotation", "MathMLAnnotationElement" },
    { "annotation-xml", "MathMLXMLAnnotationElement" },
    { "ci", "MathMLCiElement" },
    { "cn", "MathMLCnElement" },
    { "csymbol", "MathMLCsymbolElement" },
    { "apply degree domainofapplication lowlimit uplimit momentabout reln", "MathMLApplyElement" },
    { "logbase", "MathMLContentContainer" },
    { "bvar", "MathMLBvarElement" },
    { "condition", "MathMLConditionElement" },
    { "fn", "MathMLFnElement" },
    { "interval", "MathMLIntervalElement" },
    { "lambda", "MathMLLambdaElement" },
    { "list", "MathMLListElement" },
    { "set", "MathMLSetElement" },
    { "matrix", "MathMLMatrixElement" },
    { "matrixrow", "MathMLMatrixrowElement" },
    { "vector", "MathMLVectorElement" },
    { "piecewise", "MathMLPiecewiseElement" },
    { "piece otherwise", "MathMLCaseElement" },
    { "tendsto", "MathMLTendsToElement" },
    { "abs and approx arccos arccosh arccot arccoth arccsc arccsch arcsec arcsech arcsin arcsinh "
      "arctan arctanh arg card cartesianproduct ceiling codomain complexes compose conjugate cos "
      "cosh cot coth csc csch curl determinant diff divergence divide domain emptyset eq "
      "equivalent eulergamma exists exp exponentiale factorial factorof false floor forall gcd geq "
      "grad gt ident image imaginary imaginaryi implies in infinity int integers intersect inverse "
      "laplacian lcm leq limit ln log lt max mean median min minus mode moment naturalnumbers neq "
      "not notanumber notin notprsubset notsubset or outerproduct partialdiff pi plus power primes "
      "product prsubset quotient rationals real reals rem root scalarproduct sdev sec sech selector "
      "setdiff sin sinh subset sum tan tanh times transpose true union variance vectorproduct xor",
        "MathMLPredefinedSymbol" },
};

// Splits a list of kNames at whitespace, in order, and gives an empty vector for a text without
// words. The long symbol list is built from adjacent string literals, so each piece but the last
// must end in a space. Without it, "arcsinh" and "arctan" would fuse into one unknown name.
std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    // The extraction is the loop condition, so the loop ends at the first read that yields no word
    // and nothing empty is appended.
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Creates an element through the document, as both tests of names and the test of constructors
// need it. The result is null when the name and namespace have no class. It owns a reference, so
// callers keep it in a variable while they use raw pointers taken from it.
KwPtr<KwElement> make(MathMLDocument& doc, const char* name, KwName ns = KwName(KwCommonNS::KN_ns_mathml))
{
    // The same name goes in as second and third argument, so the element is made without a prefix.
    const KwName n(icu::UnicodeString::fromUTF8(name));
    return doc.createElementNS(ns, n, n);
}

} // namespace

// Goes through every word of kNames, creates the element and compares it with what kClasses
// derives for its class. The counters at the end guard the table itself, since the loop can only
// check names that are listed.
TEST(MathMLElementFactoryTest, EveryNameGetsItsClassWithItsChainOfIds)
{
    auto doc = makeKw<MathMLDocument>();
    int32_t names = 0;
    int32_t symbols = 0;
    for (const auto& [list, className] : kNames) {
        for (const std::string& name : words(list)) {
            // Adds the element name to each failure in this pass, which would otherwise show only
            // the line inside the loop.
            SCOPED_TRACE(name);
            ++names;
            // The comparison counts as 0 or 1, so this adds one for each name of exactly that
            // class.
            symbols += className == "MathMLPredefinedSymbol";
            KwPtr<KwElement> e = make(*doc, name.c_str());
            // Ends the test here on a null element, because the lines below dereference it.
            ASSERT_TRUE(e);
            EXPECT_EQ(std::string(e->getTypeName()), className);
            EXPECT_EQ(e->getLocalName().toString(), icu::UnicodeString::fromUTF8(name));
            EXPECT_EQ(e->getNamespaceUri(), KwName(KwCommonNS::KN_ns_mathml));
            // isA holds for the class and every base, not for the others.
            std::vector<uint32_t> chain;
            // Collects the ids from the class itself up to MathMLElement. For "mo" that gives
            // 0x18F3E9B9, 0x17D9A6B6, 0x1668016F and 0x59EDBE82. KwElement has no row in the table
            // and is checked separately below.
            for (std::string c = className; c != "KwElement"; c = kClasses.at(c).base)
                chain.push_back(kClasses.at(c).id);
            // The walk starts at the class itself, so the first id is its own and the rest belong
            // to its bases.
            EXPECT_EQ(e->getTypeID(), chain.front());
            // Asks about all classes of the table, so wrong yes answers fail as well as wrong no
            // answers. An "mi", for example, is a MathMLPresentationToken and must deny the id of
            // MathMLOperatorElement, which derives from its class.
            for (const auto& [other, row] : kClasses) {
                const bool inChain = std::find(chain.begin(), chain.end(), row.id) != chain.end();
                EXPECT_EQ(e->isA(row.id), inChain) << other;
            }
            EXPECT_TRUE(e->isA(KwElement::getStaticTypeID()));
            // The cast must succeed for every name, since all classes of the table descend from
            // MathMLElement. isTokenElement() is asked through that base.
            const auto* m = kw_cast<MathMLElement>(e.get());
            ASSERT_TRUE(m);
            const bool token = std::find(std::begin(kTokenClasses), std::end(kTokenClasses), className)
                != std::end(kTokenClasses);
            EXPECT_EQ(m->isTokenElement(), token);
        }
    }
    // Counts the words of the long list only. "tendsto" is not among them: its class derives from
    // MathMLPredefinedSymbol but has a name of its own.
    EXPECT_EQ(symbols, 117);
    // Ties the table to the factory: 62 other names and the 117 symbols make 179. A name added on
    // one side alone, or listed twice in kNames, breaks the equality even if each single element
    // passes.
    EXPECT_EQ(names, elementMakerCount());
}

// Creation answers null here instead of a general element. That is why the parser leaves such
// names out of the tree.
TEST(MathMLElementFactoryTest, NamesWithoutAClassAndOtherNamespacesGiveNone)
{
    auto doc = makeKw<MathMLDocument>();
    for (const char* name : { "declare", "sep", "mathvariant", "mstack", "mline", "mcolumn", "foo", "" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(make(*doc, name));
    }
    // "math" does get an element in the MathML namespace, so here the namespace alone is the
    // reason for the null result.
    EXPECT_FALSE(make(*doc, "math", KwName(u"http://example.com/other")));
    EXPECT_FALSE(make(*doc, "math", KwName()));
}

// Covers state that differs by name or class right after construction, before any attribute is set
// or any layout is run.
TEST(MathMLElementFactoryTest, ConstructorsSetWhatTheirClassesAdd)
{
    auto doc = makeKw<MathMLDocument>();
    // Both names give a MathMLTableRowElement, so the class cannot tell them apart. The labeled
    // flag has to come from the name at construction.
    auto labeled = make(*doc, "mlabeledtr");
    auto row = make(*doc, "mtr");
    EXPECT_TRUE(kw_cast<MathMLTableRowElement>(labeled.get())->isLabeled());
    EXPECT_FALSE(kw_cast<MathMLTableRowElement>(row.get())->isLabeled());

    auto math = make(*doc, "math");
    const auto* root = kw_cast<MathMLMathElement>(math.get());
    // These are the values a root has without settings or attributes; the language stays empty
    // until something sets it.
    EXPECT_EQ(root->getFontFamily(), u"Times New Roman, Courier, Garamond, serif");
    EXPECT_EQ(root->getFontWeight(), 400);
    EXPECT_EQ(root->getFontStyle().toString(), u"normal");
    EXPECT_TRUE(root->getLanguage().isEmpty());

    auto style = make(*doc, "mstyle");
    std::vector<icu::UnicodeString> spaces;
    for (KwName n : kw_cast<MathMLStyleElement>(style.get())->getNamedSpaceNames())
        spaces.push_back(n.toString());
    // Vector equality checks count and order too. The seven names must come from the narrowest
    // space to the widest.
    EXPECT_EQ(spaces, (std::vector<icu::UnicodeString> { u"veryverythinmathspace", u"verythinmathspace",
                          u"thinmathspace", u"mediummathspace", u"thickmathspace", u"verythickmathspace",
                          u"veryverythickmathspace" }));

    // Fields of the base as construction leaves them.
    auto mi = make(*doc, "mi");
    // Read through the base class, because these fields belong to every MathML element and "mi"
    // merely serves as a plain example.
    const auto* e = kw_cast<MathMLElement>(mi.get());
    EXPECT_EQ(e->getEmRatio(), 1.0);
    EXPECT_EQ(e->getScriptLevel(), 0);
    EXPECT_TRUE(e->getEmbellished().isNull());
    EXPECT_EQ(e->getLayoutTextCount(), 0);
    KwName s;
    // Starts at a value no border width should have, so the 0 expected below proves that
    // getBorderInf wrote to it.
    double w = -1;
    e->getBorderInf(RynCommon::MathMLName(RynCommon::MML_border_left), &s, &w);
    EXPECT_EQ(s.toString(), u"none");
    EXPECT_EQ(w, 0);
    // This is 0.1 in single precision, widened to double. The comparison is exact, so the literal
    // 0.1 would fail here.
    EXPECT_EQ(e->getItalicShift(), 0.10000000149011612);
    EXPECT_EQ(e->getMathMLDocument(), doc.get());
}
