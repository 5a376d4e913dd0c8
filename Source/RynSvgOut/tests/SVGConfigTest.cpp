// The option record: clamps and keyword codes, the DmX parameters and the
// maximum file size check, the error queue, embed-font lists, files and
// streams, and the options filled from the engine's settings section.

#include <RynSvgOut/SVGConfig.h>
#include <RynSvgOut/SVGConfigFill.h>

#include <RynCommon/RyUri.h>
#include <RynEngine/Settings/SVGSettings.h>

#include <KwCommon/KwValue.h>

#include "ScratchDir.h"
#include "SvgTestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace RynSvgOutNS {

namespace {

using KwCommonNS::KwName;

// Replaces an existing file. Binary mode keeps the byte count exact, which the size limit tests
// rely on, and the temporary stream is closed before the function returns.
void writeFile(const std::string& path, size_t bytes, char fill)
{
    std::ofstream(path, std::ios::binary) << std::string(bytes, fill);
}

// A file that cannot be opened reads as empty text, so a check for absence has to use the file
// system instead.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

UnicodeString u(const std::string& s)
{
    return UnicodeString::fromUTF8(s);
}

} // namespace

TEST(SVGConfig, DefaultsClampsAndKeywordCodes)
{
    SVGConfig c;
    EXPECT_EQ(utf8(c.getSVGVersion()), "1.1");
    EXPECT_EQ(utf8(c.getFormat()), "1");
    EXPECT_EQ(utf8(c.getImageCopyPath()), "./");
    EXPECT_TRUE(c.isStreamOut());
    EXPECT_TRUE(c.isErrorOnEmbedFault());
    // Bogus is ICU's state for a string with no value, distinct from an empty one, so an option
    // that was never set can be told from one set to empty text.
    EXPECT_TRUE(c.getComment().isBogus());
    EXPECT_TRUE(c.getSvgFile().isBogus());
    EXPECT_EQ(c.getJPEGQuality(), 80);
    EXPECT_EQ(c.getRasterizeResolution(), 108);
    EXPECT_EQ(c.getSingleFileMaxPages(), 5000);
    // No limit by default: a downsampled image keeps its proportions.
    EXPECT_EQ(c.getImageDownsamplingMaxPixel(), 0);
    EXPECT_FALSE(c.hasImageDownsamplingMaxPixel());

    // Pairs a setter with its getter through member pointers, so that one loop can check every
    // limited option.
    struct Clamp {
        void (SVGConfig::*set)(int32_t);
        int32_t (SVGConfig::*get)() const;
        int32_t in, out;
    };
    // Quality is held to 1 to 100 and the rasterize resolution to 70 to 500, each going to the
    // nearer end. The downsampling values have 0 as their lower end. The page limit differs: 0 and
    // -3 both go back to the default of 5000, not to the nearest allowed value.
    const Clamp clamps[] = {
        {&SVGConfig::setJPEGQuality, &SVGConfig::getJPEGQuality, 0, 1},
        {&SVGConfig::setJPEGQuality, &SVGConfig::getJPEGQuality, 150, 100},
        {&SVGConfig::setJPEGQuality, &SVGConfig::getJPEGQuality, 55, 55},
        {&SVGConfig::setRasterizeResolution, &SVGConfig::getRasterizeResolution, 20, 70},
        {&SVGConfig::setRasterizeResolution, &SVGConfig::getRasterizeResolution, 800, 500},
        {&SVGConfig::setImageDownsamplingDPI, &SVGConfig::getImageDownsamplingDPI, -5, 0},
        {&SVGConfig::setImageDownsamplingDPI, &SVGConfig::getImageDownsamplingDPI, 150, 150},
        {&SVGConfig::setImageDownsamplingMaxPixel, &SVGConfig::getImageDownsamplingMaxPixel, -5, 0},
        {&SVGConfig::setImageDownsamplingMaxPixel, &SVGConfig::getImageDownsamplingMaxPixel, 640, 640},
        {&SVGConfig::setSingleFileMaxPages, &SVGConfig::getSingleFileMaxPages, 0, 5000},
        {&SVGConfig::setSingleFileMaxPages, &SVGConfig::getSingleFileMaxPages, -3, 5000},
    };
    for (const Clamp& k : clamps) {
        (c.*k.set)(k.in);
        EXPECT_EQ((c.*k.get)(), k.out) << k.in;
    }

    struct Method {
        int32_t in;
        SVGConfig::DownsamplingMethod stored;
        int32_t raster;
    };
    // An unknown number such as 7 falls back to averaging. The raster numbering is not the same as
    // the input numbering: input 2 is bicubic and gives raster method 3, while input 3 is
    // subsampling and gives 2.
    for (const Method& m : {Method{7, SVGConfig::DOWNSAMPLING_AVERAGE, 1}, Method{1, SVGConfig::DOWNSAMPLING_AVERAGE, 1},
                            Method{2, SVGConfig::DOWNSAMPLING_BICUBIC, 3}, Method{3, SVGConfig::DOWNSAMPLING_SUBSAMPLE, 2}}) {
        c.setImageDownsamplingMethod(m.in);
        EXPECT_EQ(c.getImageDownsamplingMethod(), m.stored) << m.in;
        EXPECT_EQ(c.getGsDownsamplingMethod(), m.raster) << m.in;
    }

    struct Keyword {
        const char16_t* name;
        int32_t conversion, processing;
    };
    // Each word goes to both setters, so a keyword of one option is also an unknown word to the
    // other and must give code 0 there. The match is case-sensitive: jpeg gives conversion 1, JPEG
    // gives 0.
    const Keyword keywords[] = {
        {u"auto", 0, 0},    {u"jpeg", 1, 0},    {u"jpg", 1, 0},     {u"png", 2, 0},
        {u"jpg-all", 3, 0}, {u"png-all", 4, 0}, {u"gif", 0, 0},     {u"JPEG", 0, 0},
        {u"embed-all", 0, 0}, {u"link", 0, 1}, {u"copy-all", 0, 2}, {u"copy", 0, 3},
        {u"nonsense", 0, 0},
    };
    for (const Keyword& k : keywords) {
        c.setImageConversion(KwName(k.name));
        c.setImageProcessingType(KwName(k.name));
        EXPECT_EQ(c.getImageConvMode(), k.conversion) << utf8(k.name);
        EXPECT_EQ(c.getImageProcType(), k.processing) << utf8(k.name);
        // The name stays as given, keyword or not.
        EXPECT_EQ(c.getImageConversion(), KwName(k.name));
        EXPECT_EQ(c.getImageProcessingType(), KwName(k.name));
    }

    // An empty format leaves the default in place, while 01 is kept as text with its leading zero.
    c.setFormat(u"");
    EXPECT_EQ(utf8(c.getFormat()), "1");
    c.setFormat(u"01");
    EXPECT_EQ(utf8(c.getFormat()), "01");
}

// Checks the values that adjustConfig settles once the other options are known: the height limit
// of a single file, and the image conversion under DmX.
TEST(SVGConfig, AdjustConfig)
{
    struct Row {
        SVGConfig::SVGTYPE type;
        bool empty;
        float height;
        bool dmx;
        float adjusted;
    };
    // An unset or negative height becomes 32768. A full profile keeps 50000 and Basic keeps 1000,
    // while the Tiny row comes down from 50000 to 32768.
    const Row rows[] = {
        {SVGConfig::SVG_FULL, true, 0, false, 32768},
        {SVGConfig::SVG_FULL, false, -10, false, 32768},
        {SVGConfig::SVG_FULL, false, 50000, false, 50000},
        {SVGConfig::SVG_TINY, false, 50000, true, 32768},
        {SVGConfig::SVG_BASIC, false, 1000, false, 1000},
    };
    for (const Row& r : rows) {
        SVGConfig c;
        c.setSVGType(r.type);
        // The height is given in points and read back as the same number; an empty value reads as
        // 0 until adjustConfig has run.
        c.setSinglefileMaxHeight(r.empty ? KwCommonNS::KwValue() : KwCommonNS::KwValue(r.height, KwCommonNS::KW_UNIT_PT));
        if (r.empty) {
            EXPECT_EQ(c.getSinglefileMaxHeight(), 0);
        }
        // The list is the same in every row, so the change to JPEG for all images follows from the
        // flag and not from the parameters.
        c.setDmX(r.dmx, u"maxsize=300");
        c.adjustConfig();
        EXPECT_EQ(c.getSinglefileMaxHeight(), r.adjusted) << r.height;
        EXPECT_EQ(c.getImageConvMode(), r.dmx ? SVGConfig::IMG_CONV_JPEG_ALL : SVGConfig::IMG_CONV_AUTO);
    }
}

TEST(SVGConfig, DmXParameters)
{
    struct Row {
        bool on;
        const char16_t* list;
        int32_t maxSize;
        const char* errorSvg;
    };
    // Parameter names must match in full and in case, so xmaxsize and MaxSize are ignored. The
    // order is free, the first of two equal names wins, and with the flag off the whole list
    // counts for nothing.
    const Row rows[] = {
        {true, u"maxsize=300,errorsvg=err.svg", 300, "err.svg"},
        {false, u"maxsize=300,errorsvg=err.svg", 0, ""},
        {true, u"xmaxsize=5", 0, ""},
        {true, u"errorsvg=e.svg,maxsize=5,maxsize=9", 5, "e.svg"},
        {true, u"", 0, ""},
        {true, u"MaxSize=5", 0, ""},
    };
    for (const Row& r : rows) {
        SVGConfig c;
        c.setDmX(r.on, r.list);
        EXPECT_EQ(c.getMaxFileSize(), r.maxSize) << utf8(r.list);
        EXPECT_EQ(utf8(c.getMaxFileSizeErrorSvg()), r.errorSvg) << utf8(r.list);
    }
}

// The limit is given in units of 1024 bytes: maxsize=2 allows 2048 bytes, and a file of 2049 is
// over it.
TEST(SVGConfig, MaxFileSizeReplacesALargerFileByTheAlternative)
{
    ScratchDir dir;
    const std::string alt = dir / "err.svg";
    // The length and fill byte differ from those of the page file, so its content shows whether it
    // was replaced.
    writeFile(alt, 10, 'e');
    struct Row {
        size_t bytes;
        bool withAlternative;
        bool replaced;
        int32_t code; // 0: nothing queued
    };
    // The last row stays within the limit and still reports an error, so an alternative file that
    // does not exist is noticed whatever the page size. The expected codes are the message table's
    // 16424 and 16423 with the bits of their kind added: 16424 + 896 = 17320 and 16423 + 512 =
    // 16935.
    const Row rows[] = {
        {2048, true, false, 0},
        {2049, true, true, 17320},
        {2049, false, false, 16935},
        {2048, false, false, 16935},
    };
    for (const Row& r : rows) {
        const std::string page = dir / "page.svg";
        // Written again for each row, because the row before may have replaced the page by the
        // alternative.
        writeFile(page, r.bytes, 'p');
        SVGConfig c;
        c.setDmX(true, u("maxsize=2,errorsvg=") + (r.withAlternative ? u(alt) : u(dir / "missing.svg")));
        // The second argument is the page number that the message for an oversized file repeats.
        c.checkMaxFileSize(u(page), 7);
        EXPECT_EQ(readFile(page), r.replaced ? std::string(10, 'e') : std::string(r.bytes, 'p')) << r.bytes;
        if (r.code == 0) {
            EXPECT_FALSE(c.hasError()) << r.bytes;
            continue;
        }
        const KwCommonNS::KwError e = c.popError();
        EXPECT_EQ(e.getErrorCode(), r.code);
        EXPECT_EQ(utf8(e.getRawMessage()),
                  r.code == 17320 ? "The size of the output file exceeded the limitation of a specified maximum. "
                                    "(page no = 7)"
                                  : "There is no alternative file for the maximum size error.");
        // The queue is empty after one pop, so the check queued a single error.
        EXPECT_FALSE(c.hasError());
    }

    // A limit of 2 GB and more is computed without overflow.
    const std::string page = dir / "page.svg";
    writeFile(page, 4096, 'p');
    SVGConfig big;
    // 4194304 * 1024 is 2 to the power of 32, which would wrap to 0 in 32 bits and make the
    // 4096-byte page look too large.
    big.setDmX(true, u("maxsize=4194304,errorsvg=") + u(alt));
    big.checkMaxFileSize(u(page), 1);
    EXPECT_EQ(readFile(page).size(), 4096u);
    EXPECT_FALSE(big.hasError());
}

TEST(SVGConfig, ErrorQueueAndEmbedFonts)
{
    SVGConfig c;
    // Popping an empty queue is allowed and gives an error with code 0.
    EXPECT_EQ(c.popError().getErrorCode(), 0);
    c.pushError(KwCommonNS::KwError(1, u"A"));
    c.pushError(KwCommonNS::KwError(2, u"B"));
    c.pushError(KwCommonNS::KwError(3, u"C"));
    // Copied while all three errors are queued. Popping them from c must leave the copy's queue
    // untouched, which the drain below confirms.
    SVGConfig copy(c);
    // popError takes the newest error first, the reverse of the order in which drainErrors gives
    // them.
    EXPECT_EQ(c.popError().getErrorCode(), 3);
    EXPECT_EQ(c.popError().getErrorCode(), 2);
    EXPECT_EQ(c.popError().getErrorCode(), 1);
    EXPECT_FALSE(c.hasError());
    // The drain gives them oldest first.
    const auto drained = drainErrors(copy);
    // Stops the test here on a wrong count, as the lines below index into the result.
    ASSERT_EQ(drained.size(), 3u);
    EXPECT_EQ(drained[0].getErrorCode(), 1);
    EXPECT_EQ(drained[2].getErrorCode(), 3);
    EXPECT_FALSE(copy.hasError());

    struct Row {
        const char16_t* list;
        const char16_t* name;
        bool embedded;
    };
    // The list is split at commas, outer blanks are trimmed and empty entries dropped, while
    // blanks inside a name stay. Names are compared with case, and an empty name never matches.
    const Row rows[] = {
        {u", Arial,, Times New Roman ,", u"Arial", true},
        {u", Arial,, Times New Roman ,", u"Times New Roman", true},
        {u", Arial,, Times New Roman ,", u"arial", false},
        {u", Arial,, Times New Roman ,", u"", false},
        {u"  ", u"Arial", false},
    };
    for (const Row& r : rows) {
        // Each call replaces the earlier list: after the last row Arial is no longer embedded,
        // although the rows before it had named it.
        c.setEmbedFonts(r.list);
        EXPECT_EQ(c.isEmbedFont(r.name), r.embedded) << utf8(r.list) << " / " << utf8(r.name);
    }
    // A list of nothing but separators asks for no embedding. The flag for all fonts then makes
    // every name count as embedded, listed or not.
    c.setEmbedFonts(u" , ");
    EXPECT_FALSE(c.isEmbedFontRequired());
    c.setEmbedAllFonts(true);
    EXPECT_TRUE(c.isEmbedFontRequired());
    EXPECT_TRUE(c.isEmbedFont(u"anything"));
}

TEST(SVGConfig, FilesStreamsImageNamesAndTheOutputUri)
{
    ScratchDir dir;
    const std::string made = dir / "made.svg";
    writeFile(made, 3, 'x');

    // Stream output is on by default, so this record neither keeps nor deletes the file it is told
    // about.
    SVGConfig streamed;
    streamed.entryCreatedFile(u(made));
    streamed.deleteEntryeFiles();
    EXPECT_TRUE(std::filesystem::exists(made)) << "stream output deletes nothing";
    EXPECT_TRUE(streamed.getCreatedFiles().empty());

    SVGConfig local;
    // With stream output off the file is recorded, and the clean-up both deletes it and empties
    // the list.
    local.setStreamOut(false);
    local.entryCreatedFile(u(made));
    local.deleteEntryeFiles();
    EXPECT_FALSE(std::filesystem::exists(made));
    EXPECT_TRUE(local.getCreatedFiles().empty());

    // Streams: a rename with the stream's own path touches nothing; with an
    // owned URI another path moves the bytes.
    local.setSvgUri(u(dir / "out.svg"));
    // The renames below depend on the record owning its URI, so the test stops here if it does
    // not.
    ASSERT_TRUE(local.isLocalUri());
    std::ostream* s = local.createOStream(u(dir / "a.svg"));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(local.isCreatedOStream(u(dir / "a.svg")));
    *s << "<svg/>";
    EXPECT_EQ(local.renameOStream(s, u(dir / "a.svg")), s);
    // The file under the old path is gone after this, so only the returned stream is used from
    // here on.
    std::ostream* moved = local.renameOStream(s, u(dir / "b.svg"));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, s);
    EXPECT_FALSE(std::filesystem::exists(dir / "a.svg"));
    // Released before the file is read, so that the bytes written before the rename are expected
    // on disk.
    local.releaseOStream(moved);
    EXPECT_FALSE(local.isCreatedOStream(u(dir / "b.svg")));
    EXPECT_EQ(readFile(dir / "b.svg"), "<svg/>");
    // Releasing without an argument is also allowed when no stream is left open.
    local.releaseOStream();
    // The directory does not exist, and the failure shows as a null pointer that callers have to
    // check.
    EXPECT_EQ(local.createOStream(u(dir / "no/such/dir/x.svg")), nullptr);

    // Without an owned URI the stream is answered unchanged.
    SVGConfig borrowed;
    // Given by pointer, this URI stays the test's own: it lives on the stack, so the record must
    // not delete it.
    RynCommon::RyUri uri(u(dir / "c.svg"), KwCommonNS::KwUri::URISTR_FILEPATH);
    borrowed.setSvgUri(&uri);
    EXPECT_FALSE(borrowed.isLocalUri());
    std::ostream* t = borrowed.createOStream(u(dir / "c.svg"));
    ASSERT_NE(t, nullptr);
    // The same stream comes back even though the path differs, in contrast to the record with its
    // own URI above.
    EXPECT_EQ(borrowed.renameOStream(t, u(dir / "d.svg")), t);
    borrowed.releaseOStream();

    // A copy owns a URI of its own: both delete theirs (checked by the
    // address sanitizer), and they are equal.
    {
        SVGConfig copy(local);
        EXPECT_TRUE(copy.isLocalUri());
        // Different pointers with equal text show that the URI itself was duplicated and not
        // shared.
        EXPECT_NE(copy.getSvgUri(), local.getSvgUri());
        EXPECT_EQ(copy.getSvgUri()->toString(), local.getSvgUri()->toString());
        SVGConfig assigned;
        // Assignment must duplicate the URI just as the copy constructor does, or both records
        // would delete the same one.
        assigned = copy;
        EXPECT_NE(assigned.getSvgUri(), copy.getSvgUri());
    }

    SVGConfig names;
    names.setImageNumber(4);
    // The source a.png is entered twice. Both output names count as entered, but the lookup by
    // source keeps answering img1.png.
    names.enterImageName(u"img", u"a.png", u"img1.png");
    names.enterImageName(u"img", u"a.png", u"img2.png");
    // With an empty first argument the output name is marked as entered, yet a lookup by its
    // source finds nothing.
    names.enterImageName(u"", u"b.png", u"b.png");
    EXPECT_TRUE(names.isEnteredImagename(u"img2.png"));
    EXPECT_TRUE(names.isEnteredImagename(u"b.png"));
    EXPECT_EQ(utf8(names.getEnteredImageName(u"a.png")), "img1.png") << "the first name stays";
    EXPECT_EQ(utf8(names.getEnteredImageName(u"b.png")), "");
    EXPECT_EQ(utf8(names.getEnteredImageName(u"")), "");
    // Clears the entered names and also sets the image number back from 4 to 0.
    names.initImageName();
    EXPECT_FALSE(names.isEnteredImagename(u"img1.png"));
    EXPECT_EQ(names.getImageNumber(), 0);
}

// Checks that fillSVGConfig carries the settings over, first the enumerated options row by row and
// then the plain values together.
TEST(SVGConfig, FilledFromTheSettingsSection)
{
    using RynEngine::SVGSettings;
    struct Row {
        SVGSettings::SVGVERSION version;
        SVGSettings::IMAGEPROCTYPE processing;
        SVGSettings::IMAGECONVERSION conversion;
        SVGConfig::SVGTYPE type;
        int32_t procCode;
        const char16_t* procName;
        int32_t convCode;
        const char16_t* convName;
    };
    // Each row names the settings' enumerators first and then what the record must hold: the
    // profile, and for processing and conversion both the code and the keyword. The keyword is
    // checked as well because the record stores the name next to the code.
    const Row rows[] = {
        {SVGSettings::SVG11, SVGSettings::IMAGE_EMBED_ALL, SVGSettings::CONVERT_AUTO, SVGConfig::SVG_FULL,
         SVGConfig::IMG_EMBED_ALL, u"embed-all", SVGConfig::IMG_CONV_AUTO, u"auto"},
        {SVGSettings::SVGBASIC, SVGSettings::IMAGE_COPY_ALL, SVGSettings::CONVERT_JPEG, SVGConfig::SVG_BASIC,
         SVGConfig::IMG_COPY_ALL, u"copy-all", SVGConfig::IMG_CONV_JPEG, u"jpeg"},
        {SVGSettings::SVGTINY, SVGSettings::IMAGE_LINK, SVGSettings::CONVERT_PNG, SVGConfig::SVG_TINY,
         SVGConfig::IMG_LINK, u"link", SVGConfig::IMG_CONV_PNG, u"png"},
        {SVGSettings::SVG11, SVGSettings::IMAGE_COPY, SVGSettings::CONVERT_JPEG_ALL, SVGConfig::SVG_FULL,
         SVGConfig::IMG_COPY, u"copy", SVGConfig::IMG_CONV_JPEG_ALL, u"jpg-all"},
    };
    for (const Row& r : rows) {
        auto s = KwCommonNS::makeKw<SVGSettings>();
        s->setSVGVersion(r.version);
        s->setImageProcessingType(r.processing);
        s->setImageConversion(r.conversion);
        // A new record for each row, so an option that was not carried over shows its default and
        // not the value of the row before.
        SVGConfig c;
        fillSVGConfig(c, *s);
        EXPECT_EQ(c.getSVGType(), r.type);
        EXPECT_EQ(c.getImageProcType(), r.procCode);
        EXPECT_EQ(c.getImageProcessingType(), KwName(r.procName));
        EXPECT_EQ(c.getImageConvMode(), r.convCode);
        EXPECT_EQ(c.getImageConversion(), KwName(r.convName));
        // Single file output was not switched on in these settings; the second part below covers
        // that case.
        EXPECT_FALSE(c.isMultiplePage());
    }

    // The second part uses values that differ from the record's defaults where these are known,
    // such as quality 42 against 80, so an option that was not carried over is noticed.
    auto s = KwCommonNS::makeKw<SVGSettings>();
    s->setSingleFile(true);
    s->setGzipCompression(true);
    s->setEmbedFonts(u"Arial, Serif");
    s->setImageDownsamplingDPI(150);
    s->setImageDownsamplingMaxPixel(800);
    s->setImageDownsamplingMethod(2);
    s->setDmX(true, u"maxsize=12");
    s->setJPEGQuality(42);
    s->setImageCopyPath(u"img/");
    SVGConfig c;
    fillSVGConfig(c, *s);
    // Single file in the settings corresponds to multiple pages in the record, as all pages then
    // go into one output.
    EXPECT_TRUE(c.isMultiplePage()) << "single file";
    EXPECT_TRUE(c.isGzipCompression());
    EXPECT_TRUE(c.isEmbedFont(u"Serif"));
    // Naming fonts in the list must not switch on the flag for all fonts.
    EXPECT_FALSE(c.isEmbedAllFonts());
    EXPECT_EQ(c.getImageDownsamplingDPI(), 150);
    EXPECT_EQ(c.getImageDownsamplingMaxPixel(), 800);
    // Number 2 in the settings goes through the same mapping as the setter tested above and ends
    // as bicubic.
    EXPECT_EQ(c.getImageDownsamplingMethod(), SVGConfig::DOWNSAMPLING_BICUBIC);
    EXPECT_TRUE(c.getDmX());
    // The limit is kept in the unit of the parameter list, so maxsize=12 reads back as 12 and not
    // as a number of bytes.
    EXPECT_EQ(c.getMaxFileSize(), 12);
    EXPECT_EQ(c.getJPEGQuality(), 42);
    EXPECT_EQ(utf8(c.getImageCopyPath()), "img/");
    // The settings above do not name a format, so the record's default remains.
    EXPECT_EQ(utf8(c.getFormat()), "1");
}

} // namespace RynSvgOutNS
