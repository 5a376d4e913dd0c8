// Text strings and dates of the corpus and the fixtures against pikepdf.

#include <KwPDFLib/KwPDFDate.h>
#include <KwPDFLib/KwPDFTextString.h>

#include "PdfTestSupport.h"
#include "corpus/PdfCorpus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

using KwPDFNS::KwPDFDate;
using KwPDFNS::KwPDFTextString;

namespace {

// One text string as the oracle gives it: the raw bytes of the PDF string and the text they stand
// for.
struct OracleText {
    std::string bytes;
    std::string text; // UTF-8
};

// One date string; seconds has a meaning only when decoded is true, because 0 is also a real time.
struct OracleDate {
    std::string bytes;
    bool decoded = false;
    int64_t seconds = 0;
};

void readOracle(const std::string& output, std::vector<OracleText>& texts, std::vector<OracleDate>& dates)
{
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        size_t tab = line.find('\t');
        if (line.size() < 2 || tab == std::string::npos)
            continue;
        // A line is a letter, a separator, the bytes in hex, a tab and the value. In "X
        // 4142<tab>4142" the tab is at 6, so the hex part is the 4 characters from position 2.
        std::string bytes = KwPDFTest::fromHex(line.substr(2, tab - 2));
        std::string value = line.substr(tab + 1);
        if (line[0] == 'X')
            texts.push_back({ bytes, KwPDFTest::fromHex(value) });
        else if (line[0] == 'D')
            dates.push_back({ bytes, value != "none", value != "none" ? std::strtoll(value.c_str(), nullptr, 10) : 0 });
    }
}

bool hasUndefinedPDFDocByte(const std::string& bytes)
{
    // These three codes have no character in PDFDocEncoding, so a string holding one cannot be
    // expected to encode to the same bytes again.
    return bytes.find_first_of(std::string("\x7F\x9F\xAD", 3)) != std::string::npos;
}

} // namespace

TEST(KwPDFCorpusText, TextStringsAndDatesMatchPikepdf)
{
    // The call is made for its reason alone; the files come from corpusAndFixtures below.
    std::string reason;
    KwPDFTest::fixtureFiles(&reason);
    if (!reason.empty())
        GTEST_SKIP() << reason;
    std::vector<std::string> differences;
    size_t textsCompared = 0, datesCompared = 0, languageMarked = 0;
    bool sawLittleEndian = false;
    const char* zones[] = { "UTC", "Asia/Tokyo", "America/New_York" };
    const char* oldZone = std::getenv("TZ");
    // The value is copied because the setenv calls below may invalidate the pointer that getenv
    // returned.
    std::string savedZone = oldZone ? oldZone : "";
    for (const KwPDFTest::CorpusFile& file : KwPDFTest::corpusAndFixtures()) {
        KwPDFTest::CommandRun run = KwPDFTest::runOracle("text_strings.py", file, " 2>/dev/null");
        if (run.exitCode != 0)
            continue;
        std::vector<OracleText> texts;
        std::vector<OracleDate> dates;
        readOracle(run.output, texts, dates);
        for (const OracleText& t : texts) {
            ++textsCompared;
            std::string where = file.name + " " + KwPDFTest::toHex(t.bytes.substr(0, 40)) + ": ";
            KwPDFTextString text;
            text.setData(t.bytes);
            std::string decoded = KwPDFTest::utf8(text.getConnectedString());
            // qpdf drops the escape of a language mark and reads its
            // letters as characters; such strings are checked by the unit
            // tables instead.
            bool languageMark = (t.bytes.rfind("\xFE\xFF", 0) == 0 || t.bytes.rfind("\xFF\xFE", 0) == 0)
                && (t.bytes.find(std::string("\x00\x1B", 2)) != std::string::npos
                    || t.bytes.find(std::string("\x1B\x00", 2)) != std::string::npos);
            // Such strings are left out of the comparison with pikepdf alone; the round trip below
            // still covers them.
            if (languageMark)
                ++languageMarked;
            else if (decoded != t.text)
                differences.push_back(where + "decodes to " + decoded + ", pikepdf " + t.text);
            bool littleEndian = t.bytes.size() >= 2 && t.bytes[0] == '\xFF' && t.bytes[1] == '\xFE';
            bool utf16 = littleEndian || (t.bytes.size() >= 2 && t.bytes[0] == '\xFE' && t.bytes[1] == '\xFF');
            // Gathered over all files, so the check at the end shows that the byte-swapped path
            // was really taken.
            sawLittleEndian = sawLittleEndian || littleEndian;
            // Encoding gives back the text, and the bytes themselves where
            // the bytes are the form the encoder chooses: PDFDocEncoding of
            // defined codes, or big-endian UTF-16 of a text without one.
            std::string encoded = text.toPDFString();
            KwPDFTextString back;
            back.setData(encoded);
            // The round trip is measured against the library's own decoding, not the oracle's, so
            // it tests the encoder separately.
            if (KwPDFTest::utf8(back.getConnectedString()) != decoded)
                differences.push_back(where + "does not read back from " + KwPDFTest::toHex(encoded));
            bool pdfDocForm = !utf16 && !hasUndefinedPDFDocByte(t.bytes);
            // The bytes FE FF 00 41 are just "A", which may be encoded as the single byte 41; the
            // test for the mark in encoded leaves that case out. An odd length is left out because
            // half a code unit cannot come back.
            bool utf16Form = utf16 && !littleEndian && encoded.rfind("\xFE\xFF", 0) == 0
                && t.bytes.find(std::string("\x00\x1B", 2)) == std::string::npos && t.bytes.size() % 2 == 0;
            if ((pdfDocForm || utf16Form) && encoded != t.bytes)
                differences.push_back(where + "encodes to " + KwPDFTest::toHex(encoded));
        }
        for (const OracleDate& d : dates) {
            if (!d.decoded)
                continue;
            ++datesCompared;
            // The oracle has one time per date, so utcTime must not change with the local zone. A
            // parser that let the zone in could agree under UTC and still be nine hours off under
            // Asia/Tokyo.
            for (const char* zone : zones) {
                setenv("TZ", zone, 1);
                // The C library may keep the old zone until tzset reads TZ again.
                tzset();
                KwPDFDate date;
                date.parse(d.bytes);
                if (date.utcTime != d.seconds)
                    differences.push_back(file.name + " date " + KwPDFTest::toHex(d.bytes) + " under " + zone + ": "
                        + std::to_string(date.utcTime) + ", pikepdf " + std::to_string(d.seconds));
            }
        }
    }
    if (savedZone.empty())
        unsetenv("TZ");
    else
        setenv("TZ", savedZone.c_str(), 1);
    // The zone belongs to the whole process, so it is put back before the failures are reported
    // and later tests run.
    tzset();
    for (const std::string& d : differences)
        ADD_FAILURE() << d;
    // These counts catch a run in which the oracle failed on every file and nothing was compared.
    EXPECT_GT(textsCompared, 0u);
    EXPECT_GT(datesCompared, 0u);
    EXPECT_TRUE(sawLittleEndian) << "no little-endian text string was compared (utf16le.pdf)";
    std::cout << "compared " << textsCompared << " text strings (" << languageMarked
              << " with language marks, decoding not compared) and " << datesCompared << " dates\n";
}
