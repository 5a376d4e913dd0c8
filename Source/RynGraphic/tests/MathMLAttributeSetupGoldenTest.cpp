// The attribute set-up of a few formulas of the shared corpus (mstyle with
// mathvariant, colours, style texts, display block under a DOCTYPE) written as text and compared
// with the files under tests/data/mathml-setup/, which were reviewed by
// hand. OYL_UPDATE_MATHML_SETUP=1 writes them anew.

#include "MathMLTestDocument.h"

#include "SharedData.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace RynGraphicMathML;
using namespace KwCommonNS;

namespace {

const char* const kFiles[] = {
    "w3c-mml3/Presentation/GeneralLayout/mstyle/mstyleA2.mml",
    "w3c-mml3/Presentation/TokenElements/mi/mimathvariant13.mml",
    "w3c-mml3/Presentation/TokenElements/mi/miScolorscope7.mml",
    "w3c-mml3/General/GenAttribs/style2.mml",
    "jeuclid-examples/example10.mml",
};

// One line per element: its name, the set-up attributes it holds, the
// effective size and whether it is laid out inline.
void dump(const MathMLElement* e, int depth, std::ostringstream& out)
{
    out << std::string(size_t(depth) * 2, ' ') << utf8(e->getLocalName().toString());
    for (const char16_t* name : { u"fontfamily", u"fontweight", u"fontstyle", u"mathcolor", u"mathbackground" }) {
        const KwName n(name);
        if (e->hasAttribute(n))
            out << " " << utf8(icu::UnicodeString(name)) << "=" << MathMLTest::text(e->getAttribute(n));
    }
    out << " size=" << MathMLTest::text(e->getAttributeMathsize()) << (e->isInlineMode() ? " inline" : " display")
        << "\n";
    for (int32_t i = 0; const MathMLElement* c = e->getArgumentElement(i); ++i)
        dump(c, depth + 1, out);
}

} // namespace

TEST(MathMLAttributeSetupGoldenTest, FiveFormulasOfTheCorpus)
{
    const std::filesystem::path shared = OylTest::sharedDataDir();
    if (shared.empty() || !std::filesystem::exists(shared / "mathml" / kFiles[0]))
        GTEST_SKIP() << "no shared MathML data";
    const bool update = std::getenv("OYL_UPDATE_MATHML_SETUP") != nullptr;
    for (const char* file : kFiles) {
        SCOPED_TRACE(file);
        std::ifstream in(shared / "mathml" / file, std::ios::binary);
        std::stringstream xml;
        xml << in.rdbuf();
        MathMLTest::ParsedFormula f(xml.str());
        ASSERT_TRUE(f.root());
        std::ostringstream out;
        dump(f.root(), 0, out);
        const std::filesystem::path golden = std::filesystem::path(OYL_TEST_DATA_DIR) / "mathml-setup"
            / (std::filesystem::path(file).stem().string() + ".txt");
        if (update) {
            std::ofstream(golden) << out.str();
            continue;
        }
        std::ifstream expected(golden);
        std::stringstream text;
        text << expected.rdbuf();
        EXPECT_EQ(out.str(), text.str()) << golden;
    }
}
