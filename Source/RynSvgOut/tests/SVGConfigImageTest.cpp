// How the processing type decides whether an image is embedded, copied or
// (neither) linked.

#include <RynSvgOut/SVGConfig.h>

#include <RynGraphic/RyGraphicFileInfo.h>
#include <RynGraphic/RyGraphicImage.h>

#include <gtest/gtest.h>

namespace RynSvgOutNS {

namespace {

using KwCommonNS::KwLength;

// An image of a type with a source file name, nothing else.
class NamedImage : public RynGraphic::RyGraphicImage {
public:
    NamedImage(RynGraphic::RyGraphicType type, const UnicodeString& name)
        : type_(type)
    {
        // An empty name leaves the image without any file info, which is how the rows with an
        // empty file stand for an image of unknown source.
        if (!name.isEmpty())
            setFileInfo(KwCommonNS::makeKw<RynGraphic::RyGraphicFileInfo>(name).get());
    }
    RynGraphic::RyGraphicType getGraphicType() const override { return type_; }
    bool isVector() const override { return type_ == RynGraphic::RYGRAPHIC_SVG; }
    // The sizes are fixed at 1 to satisfy the interface; the rows vary only the processing type,
    // the graphic type and the file name.
    int getPixelX() const override { return 1; }
    int getPixelY() const override { return 1; }
    float getLengthX(float, KwCommonNS::KwUnitType) const override { return 1; }
    float getLengthY(float, KwCommonNS::KwUnitType) const override { return 1; }
    KwLength getWidth(float, KwLength, KwLength) const override { return KwLength(1); }
    KwLength getHeight(float, KwLength, KwLength) const override { return KwLength(1); }

private:
    RynGraphic::RyGraphicType type_;
};

} // namespace

// Asks both questions of the same image in each row. The two answers are never both true, and both
// false means that the image is linked.
TEST(SVGConfig, ImageDecisions)
{
    struct Row {
        const char16_t* processing;
        RynGraphic::RyGraphicType type;
        const char16_t* file;
        bool embed, copy;
    };
    using namespace RynGraphic;
    // An unknown keyword behaves like embed-all. link falls back to embedding when there is no
    // file name or when the type is TIFF, while PNG, JPEG and SVG stay linked. copy-all copies
    // even without a file name, but copy then embeds instead.
    const Row rows[] = {
        {u"embed-all", RYGRAPHIC_PNG, u"a.png", true, false},
        {u"unknown", RYGRAPHIC_PNG, u"a.png", true, false},
        {u"link", RYGRAPHIC_PNG, u"a.png", false, false},
        {u"link", RYGRAPHIC_JPEG, u"a.jpg", false, false},
        {u"link", RYGRAPHIC_SVG, u"a.svg", false, false},
        {u"link", RYGRAPHIC_PNG, u"", true, false},
        {u"link", RYGRAPHIC_TIFF, u"a.tif", true, false},
        {u"copy-all", RYGRAPHIC_PNG, u"", false, true},
        {u"copy", RYGRAPHIC_PNG, u"a.png", false, true},
        {u"copy", RYGRAPHIC_PNG, u"", true, false},
    };
    for (const Row& r : rows) {
        // A new record for each row keeps one processing type from affecting the next.
        SVGConfig c;
        c.setImageProcessingType(KwCommonNS::KwName(r.processing));
        auto image = KwCommonNS::makeKw<NamedImage>(r.type, UnicodeString(r.file));
        EXPECT_EQ(c.isEmbedImage(image.get()), r.embed) << r.type;
        EXPECT_EQ(c.isCopyImage(image.get()), r.copy) << r.type;
    }
}

} // namespace RynSvgOutNS
