// Image checks and size queries: what the writer answers about image data
// before placing it, read through the raster image service.

#include "PdfErrors.h"
#include "PdfPageDoc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kCheckImages = std::string(OYL_TEST_DATA_DIR) + "/images/";

// Turns the recorded UTF-16 message into UTF-8, so that tests can compare it with plain literals
// and file paths.
std::string checkMessage(C_Pdf* doc)
{
    std::string out;
    UnicodeString(pl_GetErrorMessage(doc)).toUTF8String(out);
    return out;
}

TEST(PdfImageCheckTest, ImagesAndMasksByKind)
{
    struct Case {
        const char* file;
        unsigned frame;
        PL_ERROR image; // pl_CheckImage
        PL_ERROR mask; // pl_CheckImageMask
        float width, height;
    };
    // Frames count from 0, so frame 2 of the two-frame TIFF is out of range and gives 2008, as
    // does frame 1 of a single-frame PNG. Data that is not an image gives 2003. The grey and RGBA
    // pictures are valid images but get 2004 as masks, which the 1-bit ones pass.
    const Case cases[] = {
        {"gray-4x3.png", 0, 0, 2004, 4, 3},
        {"rgba-5x2.png", 0, 0, 2004, 5, 2},
        {"bilevel-8x2.png", 0, 0, 0, 8, 2},
        {"two-frames.tif", 0, 0, 0, 300, 120},
        {"two-frames.tif", 1, 0, 0, 300, 120},
        {"two-frames.tif", 2, 2008, 2008, 0, 0},
        {"gray-4x3.png", 1, 2008, 2008, 0, 0},
        {"make-images.py", 0, 2003, 2003, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string path = kCheckImages + c.file;
        SCOPED_TRACE(std::string(c.file) + " frame " + std::to_string(c.frame));
        PdfPageDoc d;
        EXPECT_EQ(pl_CheckImage(d.doc, path.c_str(), c.frame), c.image);
        EXPECT_EQ(pl_CheckImageMask(d.doc, path.c_str(), c.frame), c.mask);
        EXPECT_EQ(checkMessage(d.doc), "") << "the checks record no message";
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(pl_CheckImage_Stream(d.doc, in, c.frame), c.image);
        // Starting from -1 shows that the query writes the sizes even when it fails: the 2003 and
        // 2008 cases expect 0.
        float width = -1, height = -1;
        // A second stream lets the query start at the first byte, however far the check above has
        // read.
        std::ifstream again(path, std::ios::binary);
        const PL_ERROR e = pl_GetImageWH_Stream(d.doc, again, width, height, c.frame, c.file);
        EXPECT_EQ(e, c.image == 2003 ? 2003 : c.image == 2008 ? 2008 : 0);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        d.close();
    }
}

TEST(PdfImageCheckTest, AlphaInPdf13NeedsTransparentImageProcessing)
{
    const std::string path = kCheckImages + "rgba-5x2.png";
    for (int mode : {0, 1}) {
        PdfPageDoc d;
        // The version is set directly on the document, where 3 stands for PDF 1.3. With mode 0 the
        // alpha channel is refused with 2004; mode 1 accepts it.
        d->document.version = 3;
        d->options.transImageMode = mode;
        EXPECT_EQ(pl_CheckImage(d.doc, path.c_str(), 0), mode == 0 ? 2004 : 0) << mode;
        // Raising the same document to PDF 1.4 is enough for the image to pass in both modes, so
        // the check goes by the version at the time of the call.
        d->document.version = 4;
        EXPECT_EQ(pl_CheckImage(d.doc, path.c_str(), 0), 0) << mode;
        d.close();
    }
}

TEST(PdfImageCheckTest, SizeQueryMessagesNameTheFile)
{
    PdfPageDoc d;
    // Values other than 0 make it possible to tell sizes left alone from sizes reset.
    float width = 7, height = 9;
    const std::string missing = kCheckImages + "no-such-image.png";
    EXPECT_EQ(pl_GetImageWH(d.doc, missing.c_str(), width, height, 0), 3301);
    EXPECT_EQ(checkMessage(d.doc), "File Open Error,File name is : " + missing);
    EXPECT_EQ(width, 7) << "sizes are kept when the file does not open";
    EXPECT_EQ(height, 9);
    // The check reports a missing file with the same code as the size query.
    EXPECT_EQ(pl_CheckImage(d.doc, missing.c_str(), 0), 3301);

    const std::string text = kCheckImages + "make-images.py";
    EXPECT_EQ(pl_GetImageWH(d.doc, text.c_str(), width, height, 0), 2003);
    // This message ends in a line feed, unlike the file open and frame messages. The width is now
    // 0: once the file has opened, a failed query resets it.
    EXPECT_EQ(checkMessage(d.doc), "Image Data Loading Error,File name is : " + text + "\n");
    EXPECT_EQ(width, 0);
    std::istringstream junk("not an image at all");
    // Without a file name the message drops the part that names the file but keeps its line feed.
    EXPECT_EQ(pl_GetImageWH_Stream(d.doc, junk, width, height, 0, nullptr), 2003);
    EXPECT_EQ(checkMessage(d.doc), "Image Data Loading Error\n");

    const std::string tif = kCheckImages + "two-frames.tif";
    // The TIFF has frames 0 and 1, so 5 is out of range. The file itself can be read, which is why
    // the error is 2008 and not 2003.
    EXPECT_EQ(pl_GetImageWH(d.doc, tif.c_str(), width, height, 5), 2008);
    EXPECT_EQ(checkMessage(d.doc), "Invalid Frame No Error,File name is : " + tif);
    d.close();
}

} // namespace
