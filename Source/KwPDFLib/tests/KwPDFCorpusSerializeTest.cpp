// The values of every object of the corpus and the fixtures, built from
// qpdf's JSON, written as PDF syntax and read back by pikepdf.

#include "object/KwPDFObjectImpl.h"

#include "PdfTestSupport.h"
#include "corpus/PdfCorpus.h"

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace KwPDFNS;
using KwCommonNS::makeKw;

namespace {

// Builds the object of a value in object_values.py's prefix form.
KwPDFObjectPtr buildValue(std::istringstream& in)
{
    // Extraction stops at white space, so one call takes exactly the tokens of one value and
    // leaves the stream behind it. The array case depends on this. A stream with nothing left
    // gives the null object, not an error.
    std::string token;
    if (!(in >> token) || token.empty())
        return KwPDFObjectPtr(sharedNull());
    // The first letter is the type and the rest its payload: "i42" gives 'i' and "42".
    std::string rest = token.substr(1);
    switch (token[0]) {
    case 'z':
        return KwPDFObjectPtr(sharedNull());
    case 't':
    case 'f':
        return makeKw<KwPDFObjectBool>(token[0] == 't');
    case 'i': {
        long long value = std::stoll(rest);
        // A number outside 32 bits becomes a real: 2147483648 is one above INT32_MAX and takes the
        // float path, where digits beyond float precision are lost.
        if (value >= INT32_MIN && value <= INT32_MAX)
            return makeKw<KwPDFObjectInteger>(static_cast<int32_t>(value));
        return makeKw<KwPDFObjectReal>(static_cast<float>(value));
    }
    case 'r': {
        float value = 0;
        // from_chars ignores the locale and leaves value untouched when nothing parses, so such a
        // token gives 0.
        std::from_chars(rest.data(), rest.data() + rest.size(), value);
        return makeKw<KwPDFObjectReal>(value);
    }
    case 's':
        return makeKw<KwPDFObjectString>(KwPDFTest::fromHex(rest));
    case 'u':
        return KwPDFObjectString::fromText(icu::UnicodeString::fromUTF8(KwPDFTest::fromHex(rest)));
    case 'n':
        return makeKw<KwPDFObjectName>(std::string_view(KwPDFTest::fromHex(rest)));
    case 'R': {
        // "R12.0" splits at the dot into 12 and 0.
        size_t dot = rest.find('.');
        return makeKw<KwPDFObjectIndirect>(static_cast<uint32_t>(std::stoul(rest.substr(0, dot))),
            static_cast<uint32_t>(std::stoul(rest.substr(dot + 1))));
    }
    case 'a': {
        KwPtr<KwPDFObjectArray> array = makeKw<KwPDFObjectArray>();
        // The count stands before the elements, so nested arrays need no closing mark: "a2 i1 a1
        // i2" reads i1, then an inner array that takes i2 itself. "a0" gives an empty array.
        int count = std::stoi(rest);
        for (int i = 0; i < count; ++i)
            array->append(buildValue(in));
        return array;
    }
    default:
        return KwPDFObjectPtr(sharedNull());
    }
}

} // namespace

TEST(KwPDFCorpusSerialize, WrittenObjectsReadBackWithPikepdf)
{
    if (const std::string reason = KwPDFTest::oraclesMissing(); !reason.empty())
        GTEST_SKIP() << reason;
    // The process id keeps test runs at the same time from overwriting each other's file.
    std::string written = "/tmp/kwpdf-serialised-" + std::to_string(getpid()) + ".tsv";
    size_t checked = 0;
    for (const KwPDFTest::CorpusFile& file : KwPDFTest::corpusAndFixtures()) {
        KwPDFTest::CommandRun dump = KwPDFTest::runCommand(KwPDFTest::shellQuoted(KwPDFTest::python3()) + " "
            + KwPDFTest::shellQuoted(std::string(OYL_PDF_ORACLE_DIR) + "/object_values.py") + " dump "
            + KwPDFTest::shellQuoted(file.path) + " " + KwPDFTest::shellQuoted(KwPDFTest::openPassword(file)) + " 2>/dev/null");
        if (dump.exitCode != 0)
            continue;
        {
            // Opening truncates what the previous corpus file left. The enclosing block closes the
            // stream, which flushes it before the check command reads the file.
            std::ofstream out(written, std::ios::binary);
            std::istringstream lines(dump.output);
            std::string line;
            while (std::getline(lines, line)) {
                size_t tab = line.find('\t');
                if (line.rfind("V ", 0) != 0 || tab == std::string::npos)
                    continue;
                // In "V 5<tab>i42" the tab is at 3, so the key is the one character from position
                // 2 and the value starts at 4.
                std::istringstream value(line.substr(tab + 1));
                // Hex keeps tabs and line ends inside the serialised bytes from breaking the line
                // format.
                out << line.substr(2, tab - 2) << '\t' << KwPDFTest::toHex(buildValue(value)->serialize()) << '\n';
            }
        }
        KwPDFTest::CommandRun check = KwPDFTest::runCommand(KwPDFTest::shellQuoted(KwPDFTest::python3()) + " "
            + KwPDFTest::shellQuoted(std::string(OYL_PDF_ORACLE_DIR) + "/object_values.py") + " check "
            + KwPDFTest::shellQuoted(file.path) + " " + KwPDFTest::shellQuoted(KwPDFTest::openPassword(file)) + " "
            + KwPDFTest::shellQuoted(written) + " 2>/dev/null");
        std::istringstream lines(check.output);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("DIFF ", 0) == 0)
                ADD_FAILURE() << file.name << ": " << line;
            else if (line.rfind("checked ", 0) == 0)
                checked += std::stoul(line.substr(8));
        }
        EXPECT_EQ(check.exitCode, 0) << file.name;
    }
    unlink(written.c_str());
    // Without this the test would pass when the dump failed for every file.
    EXPECT_GT(checked, 0u);
    std::cout << "read back " << checked << " values\n";
}
