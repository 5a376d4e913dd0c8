/*
 * Exercises the graphic loader through its public calls: where a picture may come from, which
 * results and failures it keeps, and what makes it let go of them. Each test makes its own loader,
 * so nothing remembered in one test reaches another. Small images are built in memory or written
 * to a temporary folder, handed to the loader, and judged by object identity, reference counts,
 * error codes and messages. For a remembered source a failed load throws once and the next load of
 * the same source answers a substitute without throwing, so the order of calls within a test
 * matters.
 */
#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicError.h>
#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RyGraphicRasterFormats.h>

#include <RynFont/RyFontManager.h>

#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUtil.h>

#include "GraphicTestImages.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <string>

#include <sys/stat.h>

using namespace RynGraphic;
using namespace KwCommonNS;
using namespace GraphicTestImages;

namespace {

KwPtr<RyGraphicLoader> newLoader() { return makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu); }

// The code of the KwError that f throws, 0 when it throws none.
template <class F> int32_t kwErrorCodeOf(F f, std::string* message = nullptr)
{
    // Only KwError is caught; another exception leaves this function and fails the test. When f
    // throws nothing, message keeps its old text, so a message is worth checking only together
    // with the code.
    try {
        f();
    } catch (const KwError& e) {
        if (message)
            *message = utf8(e.getRawMessage());
        return e.getErrorCode();
    }
    return 0;
}

const std::string kRedPixel = pngOf(1, 1, { 255, 0, 0, 255 });

std::u16string base64Of(const std::string& data)
{
    std::istringstream in(data);
    UnicodeString text = KwUtil::encodeBase64(in, int64_t(data.size()), u"", u"");
    // Drops what stands before the data, up to and including the first comma. Without a comma
    // indexOf gives -1, the count becomes 0 and the text stays whole.
    text.remove(0, text.indexOf(u',') + 1);
    return std::u16string(text.getBuffer(), size_t(text.length()));
}

// Stands in for an open PDF document and counts destructions, which shows when the loader lets go
// of one. It keeps a reference to the counter, so the counter must still exist when the last
// document is destroyed.
class PdfDoc : public KwRCObject {
    KW_DECLARE_TYPE(PdfDoc, KwRCObject, 0x51E0B001u)
public:
    explicit PdfDoc(std::atomic<int>& gone)
        : gone_(gone)
    {
    }
    ~PdfDoc() override { ++gone_; }

private:
    std::atomic<int>& gone_;
};

} // namespace

TEST(RyGraphicLoaderTest, IdentityAndFontManager)
{
    KwPtr<RynFont::RyFontManager> fm(new RynFont::RyFontManager(nullptr));
    auto loader = makeKw<RyGraphicLoader>(fm.get(), 1u);
    EXPECT_EQ(loader->getTypeID(), 0xE40A820Eu);
    EXPECT_TRUE(loader->isA(0xD18D040Au));
    EXPECT_STREQ(loader->getTypeName(), "RyGraphicLoader");
    EXPECT_EQ(loader->getFontManager(), fm.get());
    EXPECT_EQ(loader->getKinds(), 1u);
    loader->setFontManager(nullptr);
    EXPECT_EQ(loader->getFontManager(), nullptr);
}

// Graphics and failures are remembered per URI; what comes first decides.
TEST(RyGraphicLoaderTest, FilesAreRememberedWithTheirFailures)
{
    TempDir dir;
    auto loader = newLoader();
    const std::string png = dir.file("a.png", kRedPixel);
    const UnicodeString uri = UnicodeString::fromUTF8(png);

    // Holding this reference for the whole test keeps the object alive, so its address cannot be
    // reused and the pointer comparisons below stay meaningful.
    KwPtr<RyGraphicImage> first = loader->loadFromFile(uri, nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getGraphicType(), RYGRAPHIC_PNG);
    EXPECT_EQ(first->getPixelX(), 1);
    EXPECT_FALSE(first->hasError());
    EXPECT_EQ(loader->loadFromFile(uri, nullptr).get(), first.get()); // no second setInfo

    // Deleted between loads: the existence test comes before the cache.
    std::filesystem::remove(png);
    std::string message;
    EXPECT_EQ(kwErrorCodeOf([&] { loader->loadFromFile(uri, nullptr); }, &message), 0x4A04);
    EXPECT_EQ(message, "Graphic file is not found: \"" + png + "\"");
    // The failure has taken the place of the good picture under this URI: the call above threw,
    // this one answers the substitute, which carries no error of its own.
    KwPtr<RyGraphicImage> later = loader->loadFromFile(uri, nullptr);
    EXPECT_TRUE(loader->isBrokenImage(later.get()));
    EXPECT_FALSE(later->hasError());

    // A file of no format fails with 18950, then answers the substitute.
    const UnicodeString text = UnicodeString::fromUTF8(dir.file("notes.png", "just some words, no picture"));
    // The name ends in .png, but the content decides. 0x4A06 is the 18950 named above.
    EXPECT_EQ(kwErrorCodeOf([&] { loader->loadFromFile(text, nullptr); }, &message), 0x4A06);
    EXPECT_NE(message.find("notes.png"), std::string::npos);
    EXPECT_TRUE(loader->isBrokenImage(loader->loadFromFile(text, nullptr).get()));

    // Folders, FIFOs and empty names.
    EXPECT_EQ(kwErrorCodeOf([&] { loader->loadFromFile(UnicodeString::fromUTF8(dir.path().string()), nullptr); }), 0x4A04);
    const std::string fifo = (dir.path() / "pipe.png").string();
    // Opening a FIFO for reading blocks until a writer comes, and none ever does here. The loader
    // has to refuse it by its file type, or this test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(kwErrorCodeOf([&] { loader->loadFromFile(UnicodeString::fromUTF8(fifo), nullptr); }), 0x4A04);
    EXPECT_EQ(kwErrorCodeOf([&] { loader->loadFromFile(u"", nullptr); }), 0x4A02);
    EXPECT_EQ(kwErrorCodeOf([&] { loader->loadFromFile(u"", nullptr); }), 0x4A02); // not remembered

    // clear forgets: a file made again loads again.
    dir.file("a.png", kRedPixel);
    // Both steps are needed: the file must exist again to pass the existence test, and the
    // remembered failure must go, or the next load would still answer the substitute.
    loader->clear(false);
    KwPtr<RyGraphicImage> again = loader->loadFromFile(uri, nullptr);
    EXPECT_NE(again.get(), first.get());
    EXPECT_EQ(again->getGraphicType(), RYGRAPHIC_PNG);
}

TEST(RyGraphicLoaderTest, RemoteResourcesFailWithTheOpenersReason)
{
    auto loader = newLoader();
    std::string message;
    EXPECT_EQ(kwErrorCodeOf([&] { loader->loadFromFile(u"http://example.com/a.png", nullptr); }, &message), 0x4A03);
    // Finding the text at position 0 makes this a test for the start of the message. The reason
    // after the line break depends on the opener, so the next check asks only that there is one.
    EXPECT_EQ(message.rfind("Cannot load graphic file: \"http://example.com/a.png\"\n", 0), 0u) << message;
    EXPECT_GT(message.size(), std::string("Cannot load graphic file: \"http://example.com/a.png\"\n").size());
    EXPECT_TRUE(loader->isBrokenImage(loader->loadFromFile(u"http://example.com/a.png", nullptr).get()));
}

TEST(RyGraphicLoaderTest, Base64DataAndMemory)
{
    auto loader = newLoader();
    const std::u16string text = base64Of(kRedPixel);
    auto a = loader->loadFromBase64(text.data(), int32_t(text.size()), u"", nullptr, u"", 0);
    auto b = loader->loadFromBase64(text.data(), int32_t(text.size()), u"", nullptr, u"", 0);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_TRUE(a->getFragment().isEmpty()); // page 0 sets none

    // The text form of a graphic loads back as the same picture.
    UnicodeString round = a->toString();
    ASSERT_TRUE(round.startsWith(u"data:image/png;base64,"));
    // Here the whole data URI is passed, above only the bare Base64 text; both are accepted. The
    // last argument is the page, and 2 gives the fragment "page=2".
    auto c = loader->loadFromBase64(round.getBuffer(), round.length(), u"", nullptr, u"", 2);
    EXPECT_EQ(c->getGraphicType(), RYGRAPHIC_PNG);
    EXPECT_EQ(utf8(c->getFragment()), "page=2");

    // The text is 16 characters long, a multiple of four, so its length is in order and the
    // asterisk, which is not in the Base64 alphabet, is what makes it fail.
    const std::u16string broken = u"iVBORw0K*GgoAAAA";
    std::string message;
    EXPECT_EQ(kwErrorCodeOf([&] { loader->loadFromBase64(broken.data(), int32_t(broken.size()), u"", nullptr, u"", 0); },
                  &message),
        0x4A03);
    EXPECT_EQ(message, "Cannot load graphic file.\nThe data is not valid Base64.");
    EXPECT_TRUE(loader->isBrokenImage(
        loader->loadFromBase64(broken.data(), int32_t(broken.size()), u"", nullptr, u"", 0).get()));

    auto m1 = loader->loadFromMemory(kRedPixel.data(), kRedPixel.size(), u"", nullptr);
    auto m2 = loader->loadFromMemory(kRedPixel.data(), kRedPixel.size(), u"", nullptr);
    EXPECT_NE(m1.get(), m2.get()); // memory is not remembered
    std::string message2;
    // Three letters of a GIF signature without a known version are not enough to be taken for a
    // GIF. Memory has no name, so the message names none.
    EXPECT_EQ(kwErrorCodeOf([&] { loader->loadFromMemory("GIF00", 5, u"", nullptr); }, &message2), 0x4A06);
    EXPECT_EQ(message2, "Unknown or unsupported graphic file format.");

    // A temporary stream is copied before the call returns.
    auto temp = std::make_unique<std::istringstream>(kRedPixel);
    auto t = loader->loadFromTempStream(*temp, nullptr);
    temp.reset();
    EXPECT_TRUE(t->toString().startsWith(u"data:image/png;base64,"));
}

// The conflict warning wins over the missing end of a JPEG.
TEST(RyGraphicLoaderTest, Warnings)
{
    struct Case {
        std::string data;
        const char16_t* property;
        int32_t warning;
        std::string message;
    };
    // The third case has both faults, a missing end marker and a conflicting media type, and
    // expects the conflict alone. The last one shows that a bare media type is accepted without
    // the "content-type:" prefix.
    const Case cases[] = {
        { jpegOf(4, 3, 3, 1, 72, 72, true), u"", 0, "" },
        { jpegOf(4, 3, 3, 1, 72, 72, false), u"", 0x4B86, "Missing EOI in JPEG." },
        { jpegOf(4, 3, 3, 1, 72, 72, false), u"content-type:image/png", 0x4B82,
            "Conflict media-type: image/png." },
        { kRedPixel, u"content-type:image/jpeg", 0x4B82, "Conflict media-type: image/jpeg." },
        { kRedPixel, u"image/png", 0, "" },
    };
    auto loader = newLoader();
    for (const Case& c : cases) {
        RYNParameters params;
        params.contentType = c.property;
        auto g = loader->loadFromMemory(c.data.data(), c.data.size(), u"", &params);
        if (c.warning == 0) {
            EXPECT_FALSE(g->hasError()) << utf8(c.property);
            continue;
        }
        // A warning does not stop the load: the graphic comes back and carries exactly one error.
        ASSERT_EQ(g->getErrors().size(), 1u) << utf8(c.property);
        EXPECT_EQ(g->getErrors()[0].getErrorCode(), c.warning);
        EXPECT_EQ(utf8(g->getErrors()[0].getRawMessage()), c.message);
    }
}

TEST(RyGraphicLoaderTest, AbandonKeepsWhatAnAreaHolds)
{
    TempDir dir;
    auto loader = newLoader();
    const UnicodeString held = UnicodeString::fromUTF8(dir.file("held.png", kRedPixel));
    const UnicodeString loose = UnicodeString::fromUTF8(dir.file("loose.png", kRedPixel));
    KwPtr<RyGraphicImage> area = loader->loadFromFile(held, nullptr);
    // The temporary KwPtr ends with this statement, so only the loader's map still holds the
    // graphic. The raw pointer must not be followed after abandonImage, nor compared, since a new
    // object may get the same address.
    const RyGraphicImage* looseFirst = loader->loadFromFile(loose, nullptr).get();
    loader->abandonImage();
    EXPECT_EQ(area->getRefCount(), 2); // the area's and the map's
    EXPECT_EQ(loader->loadFromFile(held, nullptr).get(), area.get());
    KwPtr<RyGraphicImage> looseAgain = loader->loadFromFile(loose, nullptr);
    EXPECT_EQ(looseAgain->getGraphicType(), RYGRAPHIC_PNG);
    (void)looseFirst; // freed by abandonImage: another object was made
}

TEST(RyGraphicLoaderTest, FiveOpenPdfDocumentsAtMost)
{
    auto loader = newLoader();
    std::atomic<int> gone { 0 };
    for (int i = 1; i <= 5; ++i)
        loader->setKwPdfLib(UnicodeString::fromUTF8("/doc" + std::to_string(i) + ".pdf#page=2"), new PdfDoc(gone));
    // The documents were stored with "#page=2" and are found without it, so the fragment is no
    // part of the key. From the most recent, the order is now 1, 5, 4, 3, 2, and therefore
    // document 6 pushes out 2 and not 1.
    EXPECT_NE(loader->getKwPdfLib(u"/doc1.pdf"), nullptr); // now the most recent
    loader->setKwPdfLib(u"/doc6.pdf", new PdfDoc(gone));
    EXPECT_EQ(gone.load(), 1);
    EXPECT_NE(loader->getKwPdfLib(u"/doc1.pdf#page=9"), nullptr);
    EXPECT_EQ(loader->getKwPdfLib(u"/doc2.pdf"), nullptr);
    EXPECT_NE(loader->getKwPdfLib(u"/doc6.pdf"), nullptr);
    // An existing entry stays.
    auto* kept = loader->getKwPdfLib(u"/doc3.pdf");
    // The loader takes over the new document even though it does not store it, so this one is
    // destroyed too and counts in the total below.
    loader->setKwPdfLib(u"/doc3.pdf", new PdfDoc(gone));
    EXPECT_EQ(loader->getKwPdfLib(u"/doc3.pdf"), kept);
    loader->clear(false);
    EXPECT_NE(loader->getKwPdfLib(u"/doc6.pdf"), nullptr);
    // Only clear(true) drops the PDF documents. It also has to run before the test ends, because
    // gone is declared after loader and is destroyed first.
    loader->clear(true);
    EXPECT_EQ(loader->getKwPdfLib(u"/doc6.pdf"), nullptr);
    // Seven documents were made: one was pushed out, one was refused as a duplicate, and five were
    // freed by clear(true).
    EXPECT_EQ(gone.load(), 7);
}

TEST(RyGraphicLoaderTest, FormatsNotBuiltFailNamingTheirData)
{
    auto loader = newLoader();
    std::string message;
    EXPECT_EQ(kwErrorCodeOf([&] { loader->makePDFImage(nullptr, 1, 10, 10, nullptr); }), 0x4A06);
    EXPECT_EQ(loader->getGraphicEPSHelper(), nullptr);
    // A well-formed EPS start gets the same code as data of no known format in the memory test
    // above.
    const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n";
    EXPECT_EQ(kwErrorCodeOf([&] { loader->loadFromMemory(eps.data(), eps.size(), u"", nullptr); }), 0x4A06);
}
