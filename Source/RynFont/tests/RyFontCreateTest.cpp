#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>

#include <FreeTypeOracle.h>
#include "RyFontManagerTestPeer.h"
#include "TestCatalog.h"

#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_FontService.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwNameScope.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

using namespace RynFont;
using KwCommonNS::KwError;
using KwCommonNS::KwValue;
using KwFontService_NS::FS_FontStyle;
namespace fs = std::filesystem;

namespace {

constexpr FS_FontStyle kNormal = KwFontService_NS::FS_STYLE_NORMAL;
constexpr FS_FontStyle kItalic = KwFontService_NS::FS_STYLE_ITALIC;

uint32_t bitsOf(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

KwValue keyword(KwCommonNS::KwNameEnum name)
{
    return KwValue(KwName(name));
}

class RyFontCreateTest : public ::testing::Test {
protected:
    RyFont* create(const char16_t* family, int weight = 400, FS_FontStyle style = kNormal,
        const KwValue& stretch = KwValue())
    {
        return manager_->createFont(nameOf(family), weight, style, KwWritingMode(), stretch);
    }

    KwCommonNS::KwPtr<RyFontManager> manager_ = makeManager();
};

} // namespace

TEST(RyFontStretchTest, RatiosOfTheStretchValues)
{
    using namespace KwCommonNS;
    struct Case {
        const char* name;
        KwValue value;
        float ratio;
    };
    const Case cases[] = {
        { "ultra-condensed", keyword(KN_ultra_condensed), 0.48225302f },
        { "extra-condensed", keyword(KN_extra_condensed), 0.57870364f },
        { "condensed", keyword(KN_condensed), 0.69444442f },
        { "semi-condensed", keyword(KN_semi_condensed), 0.83333331f },
        { "semi-expanded", keyword(KN_semi_expanded), 1.2f },
        { "expanded", keyword(KN_expanded), 1.44f },
        { "extra-expanded", keyword(KN_extra_expanded), 1.7280002f },
        { "ultra-expanded", keyword(KN_ultra_expanded), 2.0736003f },
        { "normal", keyword(KN_normal), 1.0f },
        { "another keyword", keyword(KN_italic), 1.0f },
        { "80%", KwValue(80.0f, KW_UNIT_PERCENT), 0.8f },
        { "number 1.5", KwValue(1.5f, KW_UNIT_NUMBER), 1.5f },
        { "integer 2", KwValue(int32_t(2)), 2.0f },
        { "a length", KwValue(12.0f, KW_UNIT_PT), 1.0f },
        { "null", KwValue(), 1.0f },
    };
    for (const Case& c : cases)
        EXPECT_EQ(bitsOf(RyFontManager::getFontStretchRatio(c.value)), bitsOf(c.ratio)) << c.name;
}

TEST(RyFontStretchTest, WeightClasses)
{
    const std::pair<int, int> cases[] = { { 0, 400 }, { 30, 100 }, { 149, 100 }, { 150, 200 }, { 600, 600 },
        { 640, 600 }, { 650, 700 }, { 949, 900 }, { 1000, 900 }, { -40, 100 }, { INT_MAX, 900 },
        { INT_MIN, 100 } };
    for (const auto& [weight, weightClass] : cases)
        EXPECT_EQ(RyFontManager::getWeightClass(weight), weightClass) << weight;
}

// Which requests share a font: the key is the family, the weight class,
// the style letter, the writing mode and the stretch ratio.
TEST_F(RyFontCreateTest, RequestsOfOneKeyShareOneFont)
{
    using namespace KwCommonNS;
    RyFont* w600 = create(u"DejaVu Sans", 600);
    EXPECT_EQ(create(u"DejaVu Sans", 640), w600);
    // Opened with the weight of the first request, not its class.
    EXPECT_EQ(w600->getWeight(), 600);
    RyFont* w650 = create(u"DejaVu Sans", 650);
    EXPECT_NE(w650, w600);
    EXPECT_EQ(create(u"DejaVu Sans", 700), w650);
    EXPECT_EQ(create(u"DejaVu Sans", 0), create(u"DejaVu Sans", 400));
    EXPECT_EQ(create(u"DejaVu Sans", 1000), create(u"DejaVu Sans", 900));
    EXPECT_EQ(create(u"DejaVu Sans", 30), create(u"DejaVu Sans", 100));

    RyFont* italic = create(u"DejaVu Sans", 400, kItalic);
    RyFont* oblique = create(u"DejaVu Sans", 400, KwFontService_NS::FS_STYLE_OBLIQUE);
    EXPECT_NE(italic, oblique);
    EXPECT_EQ(create(u"DejaVu Sans", 400, static_cast<FS_FontStyle>(5)), create(u"DejaVu Sans"));
    EXPECT_NE(create(u"DejaVu Sans"), create(u"DejaVu Serif"));
    EXPECT_NE(manager_->createFont(nameOf(u"DejaVu Sans"), 400, kNormal, KwWritingMode(2), KwValue()),
        create(u"DejaVu Sans"));

    // A number 1, a percentage of 100 and normal are one ratio.
    EXPECT_EQ(create(u"DejaVu Sans", 400, kNormal, KwValue(1.0f, KW_UNIT_NUMBER)), create(u"DejaVu Sans"));
    EXPECT_EQ(create(u"DejaVu Sans", 400, kNormal, KwValue(100.0f, KW_UNIT_PERCENT)),
        create(u"DejaVu Sans", 400, kNormal, keyword(KN_normal)));
}

TEST_F(RyFontCreateTest, StretchedCopySharesItsBase)
{
    using namespace KwCommonNS;
    RyFont* condensed = create(u"DejaVu Sans", 700, kNormal, keyword(KN_condensed));
    EXPECT_EQ(bitsOf(condensed->getStretch()), bitsOf(0.69444442f));
    EXPECT_EQ(RyFontManagerTestPeer(*manager_).fontCacheSize(), 2u);

    // The base was cached by the stretched request.
    RyFont* base = create(u"DejaVu Sans", 700, kNormal, keyword(KN_normal));
    EXPECT_EQ(condensed->getRootFont(), base);
    EXPECT_EQ(condensed->fontInfo(), base->fontInfo());
    EXPECT_EQ(RyFontManagerTestPeer(*manager_).fontCacheSize(), 2u);

    EXPECT_EQ(condensed->getFaceName(), base->getFaceName());
    EXPECT_EQ(condensed->getWeight(), 700);
    EXPECT_EQ(condensed->getStyle(), kNormal);
    EXPECT_EQ(condensed->getAscent(), base->getAscent());
    EXPECT_EQ(condensed->getDescent(), base->getDescent());
    EXPECT_NE(base->getAverageCharWidth().getValue(), 0.0f);
    EXPECT_EQ(condensed->getAverageCharWidth().getValue(), 0.0f);
    EXPECT_EQ(condensed->getStretchSize(KwLength(10)).getValue(), 0.69444442f * 10.0f);
    EXPECT_EQ(create(u"DejaVu Sans", 700, kNormal, keyword(KN_condensed)), condensed);
}

// The metrics of DejaVu Sans are the font service's text metric at an em
// of 2048, and the scaled getters are float(v * size) / 2048.
TEST_F(RyFontCreateTest, MetricsComeFromTheFontServiceTextMetric)
{
    RyFont* font = create(u"DejaVu Sans");
    KwFontService_NS::FS_FontInfo info;
    ASSERT_TRUE(info.createFont(u"DejaVu Sans", 400, false, nullptr));
    KwFontService_NS::FS_NewTextMetricEx tm;
    ASSERT_TRUE(info.getOutlineTextMetrics(tm, -2048));

    struct Metric {
        const char* name;
        KwLength (RyFont::*raw)() const;
        float expected;
    };
    const Metric metrics[] = {
        { "ascent", &RyFont::getAscent, tm.ascent },
        { "descent", &RyFont::getDescent, tm.descent },
        { "leadingA", &RyFont::getLeadingA, tm.internalLeadingA },
        { "leadingD", &RyFont::getLeadingD, tm.internalLeadingD },
        { "typoAscender", &RyFont::getTypoAscender, tm.typoAscender },
        { "typoDescender", &RyFont::getTypoDescender, tm.typoDescender },
        { "externalLeading", &RyFont::getExternalLeading, tm.externalLeading },
        { "averageCharWidth", &RyFont::getAverageCharWidth, tm.aveCharWidth },
    };
    for (const Metric& m : metrics)
        EXPECT_EQ((font->*m.raw)().getValue(), m.expected) << m.name;
    // DejaVu Sans has 2048 units per em: its ascent is the OS/2 value.
    EXPECT_EQ(font->getAscent().getValue(), 1901.0f);
    EXPECT_EQ(font->getLeading().getValue(), tm.internalLeadingA + tm.internalLeadingD);
    EXPECT_EQ(font->getXHeight(), info.getXHeight());
    EXPECT_EQ(font->getScalingUnit(), 1.0f);

    const KwLength size = KwLength::fromPoints(10.5f);
    const auto scaled = [&](float v) { return float(v * 10.5f) / 2048.0f; };
    EXPECT_EQ(font->getAscent(size).getValue(), scaled(tm.ascent));
    EXPECT_EQ(font->getDescent(size).getValue(), scaled(tm.descent));
    EXPECT_EQ(font->getAltitude(size).getValue(), scaled(tm.ascent - tm.internalLeadingA));
    EXPECT_EQ(font->getDepth(size).getValue(), scaled(tm.descent - tm.internalLeadingD));
    EXPECT_EQ(font->getTypoDescender(size).getValue(), scaled(tm.typoDescender));
    EXPECT_EQ(font->calcFontSize(KwLength(1000), size).getValue(), scaled(1000.0f));
    EXPECT_EQ(font->getScalingSize(size), size);
    EXPECT_EQ(font->getLogSize().getValue(), 2048.0f);

    EXPECT_TRUE(font->isCalcAdjust());
    EXPECT_TRUE(font->getAdjustWidth(size).isAuto());
    font->setAdjustWidth(KwLength(1024));
    EXPECT_FALSE(font->isCalcAdjust());
    EXPECT_EQ(font->getAdjustWidth(size).getValue(), 5.25f);

    EXPECT_EQ(utf8(font->getFamilyName(0)), "DejaVu Sans");
    EXPECT_EQ(utf8(font->getPostScriptName(0)), "DejaVuSans");
    EXPECT_EQ(utf8(font->getFontFileName().getFileName()), "DejaVuSans.ttf");
    EXPECT_EQ(font->getStyleName(), KwName(KwCommonNS::KN_normal));
    EXPECT_FALSE(font->isFixedCJK());
    EXPECT_FALSE(font->isZerizevFont());
    EXPECT_EQ(font->getTypeID(), 0x03A0AB0Au);
    for (uint32_t id : { 0x03A0AB0Au, 0xD18D040Au, 0xDF537371u })
        EXPECT_TRUE(font->isA(id)) << std::hex << id;
    EXPECT_STREQ(font->getTypeName(), "RyFont");
}

// Advances through the glyph cache are FreeType's, scaled to an em of 2048
// and truncated.
TEST_F(RyFontCreateTest, AdvancesMatchFreeType)
{
    struct Face {
        const char16_t* family;
        const char* file;
    };
    for (const Face& f : { Face { u"DejaVu Sans", "DejaVuSans.ttf" }, Face { u"Noto Sans", "NotoSans-Regular.ttf" },
             Face { u"Liberation Serif", "LiberationSerif-Regular.ttf" } }) {
        RyFont* font = create(f.family);
        RynFontTest::FreeTypeOracle oracle(RynFontTest::TestCatalog::fontFile(f.file));
        for (int c : { int('A'), int('V'), int('i'), int('W'), int(' '), 0x00E9, 0x2014 }) {
            const long units = oracle.advance(static_cast<unsigned long>(c));
            EXPECT_EQ(font->getGlyphIDCash(c), oracle.glyph(static_cast<unsigned long>(c))) << f.file << " " << c;
            EXPECT_EQ(font->getGlyphWidthCash(c), static_cast<int>(float(units) * 2048.0f / float(oracle.unitsPerEm())))
                << f.file << " " << c;
            EXPECT_EQ(font->getGlyphWidthRaw(font->getGlyphIDCash(c)), units) << f.file << " " << c;
        }
        // A character the face lacks.
        EXPECT_EQ(font->getGlyphIDCash(0x4E00), 0xFFFF);
        EXPECT_EQ(font->getGlyphWidthCash(0x4E00), 0);
    }
}

TEST_F(RyFontCreateTest, ScalingUnitOfAThousandUnitFace)
{
    RyFont* noto = create(u"Noto Sans");
    EXPECT_EQ(noto->fontInfo()->getUnitsPerEm(), 1000);
    EXPECT_EQ(noto->getScalingUnit(), 2.048f);
    // Its metrics are still in units of an em of 2048.
    EXPECT_EQ(noto->getTypoAscender().getValue(), 1069.0f * 2048.0f / 1000.0f);
}

// The operating system's font interface is never used here, whatever the
// setting says.
TEST_F(RyFontCreateTest, NoFontUsesTheSystemInterface)
{
    RyFontManagerTestPeer(*manager_).useWindowsAPI() = true;
    RyFont* font = create(u"Liberation Sans");
    EXPECT_FALSE(font->useWindowsAPI());
    EXPECT_EQ(font->getLogicalFont(), nullptr);
    EXPECT_TRUE(font->fontInfo()->isCreatedFont());
}

TEST_F(RyFontCreateTest, AFaceThatCannotBeFoundThrowsAndLeavesNothingCached)
{
    using namespace KwCommonNS;
    struct Case {
        int weight;
        FS_FontStyle style;
        KwValue stretch;
        const char* message;
    };
    const Case cases[] = {
        { 700, kItalic, KwValue(), "Create font error: No Such Face-Bold-Italic" },
        { 400, kNormal, KwValue(), "Create font error: No Such Face" },
        { 100, KwFontService_NS::FS_STYLE_OBLIQUE, KwValue(), "Create font error: No Such Face-Thin" },
        { 850, kNormal, KwValue(), "Create font error: No Such Face" },
        { 900, kItalic, keyword(KN_condensed), "Create font error: No Such Face-Heavy-Italic" },
    };
    for (const Case& c : cases) {
        // Twice: a failure is not remembered.
        for (int round = 0; round < 2; ++round) {
            try {
                create(u"No Such Face", c.weight, c.style, c.stretch);
                ADD_FAILURE() << "no error for " << c.message;
            } catch (const KwError& e) {
                EXPECT_EQ(e.getErrorCode(), 0x5801);
                EXPECT_EQ(utf8(e.getRawMessage()), c.message);
            }
        }
    }
    EXPECT_EQ(RyFontManagerTestPeer(*manager_).fontCacheSize(), 0u);
    EXPECT_FALSE(manager_->hasError());
}

// A face the catalog lists but cannot open any more: the font service's
// message follows the face name after a line break.
TEST(RyFontOpenFailureTest, CarriesTheFontServiceMessage)
{
    const fs::path dir = fs::temp_directory_path() / ("rynfont-gone-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(RynFontTest::TestCatalog::fontFile("DejaVuSerif.ttf"), dir / "DejaVuSerif.ttf");
    RynFontTest::TestCatalog::useFolder(dir);
    KwFontService_NS::FontServiceOpen(nullptr);
    fs::remove(dir / "DejaVuSerif.ttf");
    {
        KwFontService_NS::FS_FontInfo oracle;
        EXPECT_FALSE(oracle.createFont(u"DejaVu Serif", 700, false, nullptr));
        const UnicodeString serviceMessage = oracle.getError().getMessage();
        EXPECT_FALSE(serviceMessage.isEmpty());

        auto manager = makeManager();
        try {
            manager->createFont(nameOf(u"DejaVu Serif"), 700, kNormal, KwWritingMode(), KwValue());
            ADD_FAILURE() << "no error";
        } catch (const KwError& e) {
            EXPECT_EQ(e.getErrorCode(), 0x5801);
            EXPECT_EQ(utf8(e.getRawMessage()), "Create font error: DejaVu Serif-Bold\n" + utf8(serviceMessage));
        }
        EXPECT_EQ(RyFontManagerTestPeer(*manager).fontCacheSize(), 0u);
    }
    RynFontTest::TestCatalog::restore();
    fs::remove_all(dir);
}

// A listed family whose file is damaged (its cmap table overwritten) is
// selected like a missing family: one warning carrying the font service's
// message, then the next family of the list (or the default family)
// instead of a fatal error. Creating the face directly still fails.
TEST(RyFontOpenFailureTest, ADamagedFamilyFallsBackLikeAMissingOne)
{
    const fs::path dir = fs::temp_directory_path() / ("rynfont-damaged-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(RynFontTest::TestCatalog::fontFile("DejaVuSerif.ttf"), dir / "DejaVuSerif.ttf");
    std::string bytes;
    {
        std::ifstream in(RynFontTest::TestCatalog::fontFile("DejaVuSans.ttf"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The table directory: each record is tag, checksum, offset, length.
    const auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16
            | uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
    };
    const size_t tables = size_t(uint8_t(bytes[4])) << 8 | uint8_t(bytes[5]);
    bool damaged = false;
    for (size_t i = 0; i < tables; ++i) {
        const size_t record = 12 + 16 * i;
        if (bytes.compare(record, 4, "cmap") == 0) {
            std::fill_n(bytes.begin() + be32(record + 8), 64, '\xEE');
            damaged = true;
        }
    }
    ASSERT_TRUE(damaged);
    std::ofstream(dir / "DejaVuSans.ttf", std::ios::binary) << bytes;
    RynFontTest::TestCatalog::useFolder(dir);
    KwFontService_NS::FontServiceOpen(nullptr);
    {
        auto manager = makeManager();
        // The list's next family, then the default family (the first of
        // the catalog that can be opened).
        for (const char16_t* families : { u"DejaVu Sans, DejaVu Serif", u"DejaVu Sans" }) {
            RyFont* font = manager->selectFont(families, KwWritingMode(), RyScript(USCRIPT_LATIN), RyLang(), 400,
                KwName(), KwValue(), KwName());
            ASSERT_NE(font, nullptr);
            EXPECT_EQ(utf8(font->fontInfo()->getFamilyName(0)), "DejaVu Serif");
        }
        ASSERT_TRUE(manager->hasError());
        const KwError warning = manager->popError();
        EXPECT_EQ(warning.getErrorCode(), 0x5A02);
        EXPECT_EQ(warning.getErrorLevel(), KwCommonNS::KW_ERRLEVEL_WARNING);
        EXPECT_EQ(utf8(warning.getRawMessage()).rfind("Create font error: DejaVu Sans\n", 0), 0u)
            << utf8(warning.getRawMessage());
        // The family is missing from now on; no second warning.
        while (manager->hasError())
            EXPECT_NE(manager->popError().getErrorCode(), 0x5A02);
        EXPECT_THROW(manager->createFont(nameOf(u"DejaVu Sans"), 400, kNormal, KwWritingMode(), KwValue()),
            KwError);
    }
    RynFontTest::TestCatalog::restore();
    fs::remove_all(dir);
}

// A family named in a document's name scope is cached under its process
// name: the font stays found when the scope is gone and its ids are reused.
TEST_F(RyFontCreateTest, FamiliesOfADocumentScopeAreKeyedByProcessNames)
{
    manager_->appendFont(RyUri(UnicodeString::fromUTF8(RynFontTest::TestCatalog::fontFile("DejaVuSerif.ttf")),
                             KwCommonNS::KwUri::URISTR_FILEPATH),
        u"Scoped Family Only", KwFontService_NS::FS_FILETYPE_NONE);
    RyFont* font = nullptr;
    {
        auto scope = KwCommonNS::makeKw<KwCommonNS::KwNameScope>();
        const KwName scoped = scope->getName(u"Scoped Family Only");
        ASSERT_TRUE(KwCommonNS::KwNameScope::isScopedID(scoped.getID()));
        font = manager_->createFont(scoped, 400, kNormal, KwWritingMode(), KwValue());
    }
    {
        // Another document's first name may take the same id.
        auto scope = KwCommonNS::makeKw<KwCommonNS::KwNameScope>();
        const KwName other = scope->getName(u"Another Scoped Family");
        EXPECT_THROW(manager_->createFont(other, 400, kNormal, KwWritingMode(), KwValue()), KwError);
    }
    EXPECT_EQ(create(u"Scoped Family Only"), font);
    EXPECT_EQ(utf8(font->getFamilyName(0)), "DejaVu Serif");
}

// The engine may create a font of a family it knows before any selection
// names that family: the family is then recorded as present, and a later
// selection of it neither reports it missing nor takes another family.
TEST_F(RyFontCreateTest, AFontMadeFirstLeavesItsFamilyPresent)
{
    RyFontManagerTestPeer peer(*manager_);
    RyFont* font = create(u"Liberation Mono");
    const RyTextMetric* record = font->getTextMetrics();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isPresent());
    EXPECT_EQ(peer.getFontMetric(nameOf(u"Liberation Mono")), record);
    RyFont* selected = manager_->selectFont(u"Liberation Mono", KwWritingMode(), RyScript(USCRIPT_LATIN),
        RyLang(), 400, KwName(), KwValue(), KwName());
    EXPECT_EQ(selected, font);
    EXPECT_FALSE(manager_->hasError());
    // A face opened under a name the catalog does not list as a family
    // keeps the empty record of an absent family.
    EXPECT_FALSE(create(u"@Liberation Mono")->getTextMetrics()->isPresent());
}

// A rendering thread creates fonts and reads their family records while
// the formatting thread's selections test new family names: the family
// table is read and grown by both at once.
TEST_F(RyFontCreateTest, FamilyTableServesCreationAndSelectionAtOnce)
{
    RyFontManagerTestPeer peer(*manager_);
    const char16_t* families[] = { u"DejaVu Sans", u"DejaVu Serif", u"Liberation Sans", u"Liberation Mono" };
    std::atomic<bool> done { false };
    std::atomic<int> wrong { 0 };
    std::thread rendering([&] {
        for (int round = 0; !done.load() || round < 50; ++round) {
            for (const char16_t* family : families) {
                RyFont* font = create(family, 100 + (round % 9) * 100);
                const RyTextMetric* record = font->getTextMetrics();
                if (!record || !record->isPresent())
                    ++wrong;
            }
        }
    });
    for (int i = 0; i < 400; ++i) {
        const UnicodeString absent = UnicodeString(u"Absent Face ") + UnicodeString::fromUTF8(std::to_string(i));
        if (peer.checkFontExists(KwCommonNS::KwNameTable::getSharedNameEnum(absent)))
            ++wrong;
    }
    done = true;
    rendering.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_NE(peer.getFontMetric(nameOf(u"Liberation Mono")), nullptr);
    EXPECT_TRUE(peer.hasFamilyRecord(nameOf(u"Absent Face 399")));
}
