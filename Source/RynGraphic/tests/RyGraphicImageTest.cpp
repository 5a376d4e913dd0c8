/*
 * Checks how graphics turn their native sizes into lengths and pixels, how an image holds render
 * objects, and how a file info handles its stream and temporary copy. Small subclasses set the
 * size fields directly, so the size tests need no graphic file. Lengths depend on a parameter set
 * that must be given to an image before it is measured. The file tests work in folders named after
 * the process ID, so parallel runs do not collide.
 */
#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicFileInfo.h>
#include <RynGraphic/RyGraphicImage.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace RynGraphic;
using namespace KwCommonNS;

namespace {

// A raster with chosen pixel size and resolution; the PNG type is only a fixed answer with no PNG
// data behind it. A resolution of 0 means the graphic states none.
class TestRaster : public RyGraphicRaster {
public:
    TestRaster(int32_t w, int32_t h, float dpiX, float dpiY)
    {
        pixelWidth_ = w;
        pixelHeight_ = h;
        resolutionX_ = dpiX;
        resolutionY_ = dpiY;
    }
    RyGraphicType getGraphicType() const override { return RYGRAPHIC_PNG; }
};

class TestVector : public RyGraphicVector {
public:
    TestVector(float w, KwUnitType wu, float h, KwUnitType hu)
    {
        nativeWidth_ = w;
        widthUnit_ = wu;
        nativeHeight_ = h;
        heightUnit_ = hu;
    }
    RyGraphicType getGraphicType() const override { return RYGRAPHIC_SVG; }
};

// The cache finds objects by type ID, so this type and the next carry different IDs to be told
// apart.
class RenderThing : public KwRCObject {
    KW_DECLARE_TYPE(RenderThing, KwRCObject, 0x51E0A001u)
};

class OtherThing : public KwRCObject {
    KW_DECLARE_TYPE(OtherThing, KwRCObject, 0x51E0A002u)
};

// Every value differs from the others, so a mixed-up axis or unit changes a result: a pixel is
// 0.75 pt wide but 1.5 pt high, and ex is 4 pt rather than half of em.
RYNParameters params()
{
    RYNParameters p;
    p.pixelWidth = KwLength(0.75f);
    p.pixelHeight = KwLength(1.5f);
    p.fontSize = KwLength(10);
    p.xHeight = KwLength(4);
    p.referenceWidth = KwLength(200);
    p.referenceHeight = KwLength(100);
    return p;
}

} // namespace

TEST(RyGraphicImageTest, RasterSizes)
{
    // The width is pixels / dpi * 72: 96 pixels at 192 dpi give 36 pt, and at 48 dpi 144 pt. A dpi
    // argument of 0 leaves the choice to the graphic's own resolution, and if that is 0 too, to
    // the parameters' pixel width.
    struct Case {
        float ownDpi;
        float dpiArgument;
        float widthPt;
    };
    // 96 pixels wide.
    const Case cases[] = {
        { 0, 0, 72 }, // the parameters' 0.75 pt pixel: 96 dpi
        { 192, 0, 36 }, // its own resolution
        { 192, 48, 144 }, // the argument over both
    };
    for (const Case& c : cases) {
        auto r = makeKw<TestRaster>(96, 10, c.ownDpi, c.ownDpi);
        r->setParam(params());
        EXPECT_FLOAT_EQ(r->getWidth(c.dpiArgument, KwLength(), KwLength()).getValue(), c.widthPt) << c.ownDpi;
        // The same width in inches, so the 36 pt case must give 0.5.
        EXPECT_FLOAT_EQ(r->getLengthX(c.dpiArgument, KW_UNIT_IN), c.widthPt / 72) << c.ownDpi;
    }
    auto r = makeKw<TestRaster>(96, 96, 0, 0);
    r->setParam(params());
    EXPECT_FLOAT_EQ(r->getHeight(KwLength(), KwLength()).getValue(), 144) << "the pixel height: 48 dpi";
    EXPECT_FALSE(r->isVector());
    EXPECT_TRUE(r->isA(RyGraphicImage::getStaticTypeID()));
    EXPECT_EQ(RyGraphicRaster::getStaticTypeID(), 0xA6C7E8F1u);
}

TEST(RyGraphicImageTest, VectorSizesByNativeUnit)
{
    // getWidth takes em and the percentage base from its arguments, while getLengthX takes them
    // from the parameters, hence two expected lengths. Pixels follow from the second one: 50 % of
    // 200 pt is 100 pt, and 100 / 0.75 = 133.3 gives 133. Halves round away from zero, so 2.5
    // gives 3 and -2.5 gives -3.
    struct Case {
        float native;
        KwUnitType unit;
        float widthPt; // em 20 pt, base 300 pt
        float lengthPt; // the parameters: em 10, ex 4, base 200, pixel 0.75
        int pixels;
    };
    const Case cases[] = {
        { 50, KW_UNIT_PERCENT, 150, 100, 133 },
        { 0, KW_UNIT_PERCENT, 0, 0, 0 },
        { 2, KW_UNIT_EM, 40, 20, 27 },
        { 2, KW_UNIT_EX, 20, 8, 11 }, // half an em here, the parameters' ex there
        { 1, KW_UNIT_IN, 72, 72, 96 },
        { 10, KW_UNIT_PT, 10, 10, 13 },
        { 100, KW_UNIT_PX, 75, 75, 100 },
        { 100, KW_UNIT_NUMBER, 75, 75, 100 },
        { 2.5f, KW_UNIT_NUMBER, 1.875f, 1.875f, 3 },
        { -2.5f, KW_UNIT_NUMBER, -1.875f, -1.875f, -3 },
    };
    for (const Case& c : cases) {
        auto v = makeKw<TestVector>(c.native, c.unit, 1, KW_UNIT_IN);
        v->setParam(params());
        EXPECT_FLOAT_EQ(v->getWidth(KwLength(20), KwLength(300)).getValue(), c.widthPt) << c.native << " " << c.unit;
        EXPECT_FLOAT_EQ(v->getLengthX(0, KW_UNIT_PT), c.lengthPt) << c.native << " " << c.unit;
        EXPECT_EQ(v->getPixelX(), c.pixels) << c.native << " " << c.unit;
    }
    // The height uses the pixel height, not the width: 10 * 1.5 = 15 pt, and 15 / 1.5 gives the 10
    // pixels back.
    auto v = makeKw<TestVector>(1, KW_UNIT_IN, 10, KW_UNIT_NUMBER);
    v->setParam(params());
    EXPECT_FLOAT_EQ(v->getHeight(KwLength(), KwLength()).getValue(), 15) << "the pixel height";
    EXPECT_EQ(v->getPixelY(), 10);
}

// First checks the reference counts in one thread, then lets four threads set, look up and clear
// objects of two types on one image.
TEST(RyGraphicImageTest, RenderObjectCacheUnderConcurrentUse)
{
    auto image = makeKw<TestRaster>(1, 1, 0, 0);
    auto thing = makeKw<RenderThing>();
    image->setRenderObject(thing.get());
    EXPECT_EQ(image->getRenderObject(RenderThing::getStaticTypeID()), thing.get());
    EXPECT_EQ(thing->getRefCount(), 2) << "the cache holds a reference";
    image->clearRenderObject(RenderThing::getStaticTypeID());
    EXPECT_EQ(thing->getRefCount(), 1);

    // The threads only raise this flag; it is checked once they have all joined.
    std::atomic<bool> wrong { false };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                if (t % 2) {
                    // The local pointer ends with this block, so from then on only the cache can
                    // keep the object alive.
                    auto other = makeKw<OtherThing>();
                    image->setRenderObject(other.get());
                } else {
                    image->setRenderObject(thing.get());
                }
                KwRCObject* got = image->getRenderObject(RenderThing::getStaticTypeID());
                // Null is a valid answer, as another thread may have cleared or replaced the
                // object just before. What must not come back is an object of the other type. The
                // pointer is only compared, not followed.
                if (got && got != thing.get())
                    wrong = true;
                if (i % 50 == 0)
                    image->clearRenderObject();
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_FALSE(wrong);
    image->clearRenderObject();
    // Back to the test's own reference: a higher count would mean that the cache leaked one under
    // contention, a lower one that it released one too often.
    EXPECT_EQ(thing->getRefCount(), 1);
}

TEST(RyGraphicImageTest, LocalStreamOfAFileIsReopenedAndMemoryIsKept)
{
    auto dir = std::filesystem::temp_directory_path() / ("rygraphic-img-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / "data.bin";
    std::ofstream(path, std::ios::binary) << "abc";
    // The part after # is split off as the fragment, and the stream must still open the plain
    // path.
    auto file = makeKw<RyGraphicFileInfo>(UnicodeString::fromUTF8(path.string() + "#page=2"));
    EXPECT_EQ(file->getFragment(), u"page=2");
    std::istream* first = file->getLocalStream();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get(), 'a');
    file->releaseLocalStream();
    std::istream* again = file->getLocalStream();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->get(), 'a') << "opened again from the start";
    std::filesystem::remove_all(dir);

    // Declared before the file info that points to it, so it is destroyed after it.
    std::istringstream memory("xyz");
    auto mem = makeKw<RyGraphicFileInfo>();
    mem->setLocalStream(&memory, false);
    // Takes the x, so reading x again below shows that the release rewound the stream as well as
    // keeping it.
    mem->getLocalStream()->get();
    mem->releaseLocalStream();
    ASSERT_EQ(mem->getLocalStream(), &memory) << "memory cannot be opened again";
    EXPECT_EQ(memory.get(), 'x');
}

TEST(RyGraphicImageTest, TemporaryCopyIsMadeOnceAndItsRemovalChecked)
{
    std::istringstream memory(std::string("\x89PNG data", 9));
    auto info = makeKw<RyGraphicFileInfo>(u"pic.png");
    info->setLocalStream(&memory, false);
    std::string path = info->getTempFile(nullptr, "rygraphic-", ".png");
    ASSERT_FALSE(path.empty());
    std::ifstream copy(path, std::ios::binary);
    std::string copied((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
    EXPECT_EQ(copied, std::string("\x89PNG data", 9));
    // Swaps the copy for a file with other content under the same name: if the second call copied
    // again, the marker would be overwritten.
    std::filesystem::remove(path);
    std::ofstream(path) << "marker";
    EXPECT_EQ(info->getTempFile(nullptr, "rygraphic-", ".png"), path);
    std::ifstream again(path);
    std::string second;
    again >> second;
    EXPECT_EQ(second, "marker") << "the second call makes no new copy";
    // Deletes whatever now stands at the path, here the marker file, and forgets the name.
    info->releaseTempFile();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(info->getTempFileName().empty());

    // A temporary "file" that cannot be removed (a folder with something in
    // it) is reported with its name and the reason.
    auto dir = std::filesystem::temp_directory_path() / ("rygraphic-keep-" + std::to_string(::getpid()));
    // The inner folder makes the outer one non-empty, so its removal fails whatever rights the
    // user has.
    std::filesystem::create_directories(dir / "inner");
    info->setTempFile(dir.string());
    try {
        info->releaseTempFile();
        ADD_FAILURE() << "no error for a file that stays";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getErrorCode(), 0x4801);
        std::string text;
        e.getRawMessage().toUTF8String(text);
        // The path comes first, then the system's reason on a new line, then the graphic's own
        // name.
        EXPECT_EQ(text, "Cannot remove temporary file: " + dir.string() + "\nDirectory not empty: \"pic.png\"");
    }
    // The failed release left the folder in place, so the test removes it with its content.
    std::filesystem::remove_all(dir);
}
