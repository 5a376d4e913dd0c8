// The parser against qpdf: every uncompressed object of every unencrypted
// file of the corpus and the fixtures, read at the offset qpdf's
// --show-xref gives, equals its values in qpdf's JSON (object_values.py).

#include "ObjectCompare.h"

#include <gtest/gtest.h>

using namespace KwPDFNS;

namespace {

bool ignoreWarnings(const KwPDFError&, void*)
{
    return false;
}

} // namespace

TEST(KwPDFCorpusParser, ObjectsEqualQpdfsValues)
{
    if (const std::string reason = KwPDFTest::oraclesMissing(); !reason.empty())
        GTEST_SKIP() << reason;
    KwPDFTest::Compared compared;
    for (const KwPDFTest::CorpusFile& file : KwPDFTest::corpusAndFixtures()) {
        if (!KwPDFTest::openPassword(file).empty()
            || KwPDFTest::runCommand("qpdf --is-encrypted " + KwPDFTest::shellQuoted(file.path)).exitCode == 0)
            continue;
        KwPDFImpl document(ignoreWarnings, nullptr);
        KwPDFTest::compareWithQpdf(file, document, "", true, compared);
    }
    EXPECT_GT(compared.objects, 0u);
    std::cout << "compared " << compared.objects << " objects, " << compared.values << " values, " << compared.streams
              << " streams (" << compared.decodedStreams << " decoded)\n";
}
