// PDF functions of the writer: checks, sharing, the objects written for
// those something refers to, and what pdftoppm paints through them as the
// tint transforms of Separation spaces.

#include "PdfColors.h"
#include "PdfErrors.h"
#include "PdfPageDoc.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>

namespace {

// A record of pl_InitFunction, freed at the end of its scope.
struct FnRecord {
    // Needed again by the destructor and by create(), since each call on the record takes the
    // document too.
    C_Pdf* doc;
    PL_FunctionTD* f = nullptr;
    // first is the number of inputs and second the number of outputs. EXPECT is used because the
    // fatal ASSERT macros return from the function and cannot stand in a constructor.
    FnRecord(C_Pdf* d, PL_FunTypeE type, int first, int second)
        : doc(d)
    {
        EXPECT_EQ(pl_InitFunction(doc, type, first, second, &f), 0);
    }
    // Locals die in reverse order, so a record declared after its PdfPageDoc is freed while that
    // object still exists, even if d.close() has already run.
    ~FnRecord() { pl_FreeFunction(doc, &f); }
    PL_FunctionTD* operator->() { return f; }
    // Registers the fields as they are at the time of the call, so a test can change the record
    // and call again for another definition. A char16_t message cannot go into gtest's stream, so
    // a failure prints its length instead.
    int create()
    {
        int handle = 0;
        EXPECT_EQ(pl_CreateFunction(doc, f, handle), 0) << std::u16string(pl_GetErrorMessage(doc)).size();
        return handle;
    }
};

const uint8_t kFnRamp[6] = {255, 255, 255, 0, 0, 255}; // white to blue, two RGB samples
// The stack goes from t to t t, then t t 0, and exch swaps the top two to t 0 t. Tint 1 thus gives
// 1 0 1, magenta.
const char kFnMagenta[] = "{ dup 0 exch }"; // t -> t 0 t

// Two samples of three 8-bit outputs take 2 * 3 = 6 bytes, the size of kFnRamp. The record gets
// the bare pointer, so the array must live until create(). Flags are left alone; callers set them
// afterwards.
void fnSampled(FnRecord& f, const uint8_t* data, int length)
{
    f->domain[1] = 1;
    f->range[1] = f->range[3] = f->range[5] = 1;
    f->size[0] = 2;
    f->bitsPerSample = 8;
    f->data = data;
    f->dataLength = length;
}

// With n = 1 the function is the straight line from 0 to `to`, so input 0.5 gives to / 2. Only the
// first output gets its end values here, also in records with three outputs.
void fnExponential(FnRecord& f, float to)
{
    f->domain[1] = 1;
    f->flags = PL_FunC0 | PL_FunC1;
    f->c0[0] = 0;
    f->c1[0] = to;
    f->n = 1;
}

// Makes searches in qpdf's listing independent of its line breaks and indentation.
std::string fnSqueezed(const std::string& text)
{
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

TEST(PdfFunctionTest, EqualDefinitionsShareOneEntry)
{
    PdfPageDoc d;
    FnRecord a(d.doc, PL_FunExponential, 1, 1);
    fnExponential(a, 0.5f);
    const int h = a.create();
    // Taken after the first create(), so an object number spent on the duplicate would show as a
    // higher count.
    const int32_t objects = d->xrefCount();
    EXPECT_EQ(a.create(), h);
    EXPECT_EQ(d->xrefCount(), objects) << "one object number for both";
    a->c1[0] = 0.50001f;
    EXPECT_NE(a.create(), h) << "values compare exactly";

    FnRecord s1(d.doc, PL_FunSampled, 1, 3);
    fnSampled(s1, kFnRamp, 6);
    // Length and all other fields match s1; the last byte alone differs, so the sample bytes
    // themselves have to be compared.
    const uint8_t other[6] = {255, 255, 255, 0, 0, 254};
    FnRecord s2(d.doc, PL_FunSampled, 1, 3);
    fnSampled(s2, other, 6);
    EXPECT_NE(s1.create(), s2.create()) << "sampled functions differing in their data";
    // Two exponential entries (0.5 and 0.50001) and two sampled ones; the repeated create() added
    // none.
    EXPECT_EQ(d->colors().functions.size(), 4u);
    d.close();
}

TEST(PdfFunctionTest, InvalidDefinitionsFailAndAddNothing)
{
    struct Case {
        const char* what;
        PL_FunTypeE type;
        int first, second;
        // Runs after pl_InitFunction, so each case starts from a valid default record and spoils
        // just what it names.
        std::function<void(FnRecord&)> fill;
        PL_ERROR code;
        const char16_t* message;
    };
    // Three codes are told apart: 3351 for bad parameters, 3354 for a stitched handle without a
    // function (handle 4 in a document that has none), and 3324 for a missing pointer.
    const Case cases[] = {
        {"3 bits per sample", PL_FunSampled, 1, 3,
            [](FnRecord& f) {
                fnSampled(f, kFnRamp, 6);
                f->bitsPerSample = 3;
            },
            3351, u"Invalid Function Parameters Error"},
        {"a size of 0", PL_FunSampled, 1, 3,
            [](FnRecord& f) {
                fnSampled(f, kFnRamp, 6);
                f->size[0] = 0;
            },
            3351, u"Invalid Function Parameters Error"},
        {"order 2", PL_FunSampled, 1, 3,
            [](FnRecord& f) {
                fnSampled(f, kFnRamp, 6);
                // The flag is what makes the order count: the same order 2 without it is accepted
                // further down.
                f->flags = PL_FunOrder;
                f->order = 2;
            },
            3351, u"Invalid Function Parameters Error"},
        {"PostScript without code", PL_FunPostScript, 1, 3, [](FnRecord& f) { f->dataLength = 0; },
            3351, u"Invalid Function Parameters Error"},
        {"a stitched handle that names no function", PL_FunStitching, 1, 1,
            [](FnRecord& f) { f->functions[0] = 4; }, 3354, u"Empty Function Error"},
        {"a negative output count", PL_FunExponential, 1, -2, [](FnRecord&) {}, 3351,
            u"Invalid Function Parameters Error"},
        {"an unknown type", static_cast<PL_FunTypeE>(1), 1, 1, [](FnRecord&) {}, 3351,
            u"Invalid Function Parameters Error"},
        {"data length without data", PL_FunSampled, 1, 3,
            [](FnRecord& f) {
                fnSampled(f, kFnRamp, 6);
                f->data = nullptr;
            },
            3324, u"Empty Pointer Error"},
    };
    for (const Case& c : cases) {
        // A new document for each case, so the error message and the empty function list can come
        // from this case alone.
        PdfPageDoc d;
        FnRecord f(d.doc, c.type, c.first, c.second);
        c.fill(f);
        // A value the call would not hand out, to show that a failure leaves the caller's variable
        // untouched.
        int handle = -1;
        EXPECT_EQ(pl_CreateFunction(d.doc, f.f, handle), c.code) << c.what;
        EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), c.message) << c.what;
        EXPECT_EQ(handle, -1) << c.what;
        EXPECT_TRUE(d->colors().functions.empty()) << c.what;
    }
    PdfPageDoc d;
    int handle = 0;
    EXPECT_EQ(pl_CreateFunction(d.doc, nullptr, handle), 3324);
    FnRecord twelve(d.doc, PL_FunSampled, 1, 3);
    fnSampled(twelve, kFnRamp, 6);
    twelve->bitsPerSample = 12;
    EXPECT_GT(twelve.create(), 0) << "12 bits per sample are accepted";
    FnRecord order(d.doc, PL_FunSampled, 1, 3);
    // Five bytes are one short of what the two RGB samples need, yet creation is expected to
    // succeed: the length is not held against the size.
    fnSampled(order, kFnRamp, 5);
    order->order = 2; // no Order flag: ignored
    EXPECT_GT(order.create(), 0);
    // The entry stores 1 in place of the ignored 2, so an order without its flag does not reach
    // the stored definition.
    EXPECT_EQ(d->colors().functions.back().order, 1);
}

TEST(PdfFunctionTest, OnlyReferredFunctionsAreWrittenWithTheirEntries)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    // This function is referred to, but just by a stitching function that no colour space uses, so
    // a reference from an unwritten function must not be enough to write it.
    FnRecord unusedF(d.doc, PL_FunExponential, 1, 3);
    fnExponential(unusedF, 0.25f);
    const int unused = unusedF.create();
    FnRecord unusedStitch(d.doc, PL_FunStitching, 1, 3);
    unusedStitch->domain[1] = 1;
    unusedStitch->functions[0] = unused;
    unusedStitch.create();

    FnRecord part(d.doc, PL_FunExponential, 1, 3);
    fnExponential(part, 1);
    const int partHandle = part.create();
    FnRecord stitch(d.doc, PL_FunStitching, 1, 3);
    stitch->domain[1] = 1;
    stitch->functions[0] = partHandle;
    stitch->encode[1] = 1;
    const int stitched = stitch.create();

    // A null pointer is accepted here because the length is 0 as well; with length 6 it is error
    // 3324.
    FnRecord noData(d.doc, PL_FunSampled, 1, 3);
    fnSampled(noData, nullptr, 0);
    noData->flags = PL_FunOrder | PL_FunEncode | PL_FunDecode;
    noData->order = 3;
    const int plain = noData.create();

    FnRecord code(d.doc, PL_FunPostScript, 1, 3);
    code->domain[1] = 1;
    code->range[1] = code->range[3] = code->range[5] = 1;
    code->data = reinterpret_cast<const uint8_t*>(kFnMagenta);
    // Without the terminating zero, which would otherwise end up in the stream and break the exact
    // comparison at the end.
    code->dataLength = static_cast<int>(sizeof kFnMagenta - 1);
    const int calc = code.create();

    // Selecting a Separation space on the page is what makes its tint function referred to.
    // Nothing needs to be painted with it.
    for (int tint : {stitched, plain, calc}) {
        PL_ColorSpaceTD s {};
        s.kind = PL_CS_Separation;
        s.colorant = u"Spot";
        s.alternateKind = PL_CS_DeviceRGB;
        s.tintFunction = tint;
        int h = 0;
        ASSERT_EQ(pl_LoadColorSpace(d.doc, &s, h), 0) << tint;
        ASSERT_EQ(pl_SetColorSpace(d.doc, h, PL_Op_cs), 0);
    }
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    // Handles count from 1 and the list from 0, so handle 1 is functions[0]. The numbers are read
    // before d.close() ends the document.
    auto number = [&](int h) { return d->colors().functions[static_cast<size_t>(h) - 1].objectNumber; };
    const int32_t numbers[] = {number(unused), number(partHandle), number(stitched), number(plain),
        number(calc)};
    const std::string pdf = d.close();
    const QpdfCheckResult q = qpdfCheck(pdf, "function-objects");
    if (!q.available)
        GTEST_SKIP() << "qpdf is not installed";
    ASSERT_EQ(q.exitCode, 0) << q.output;
    auto show = [&](int32_t n) {
        return fnSqueezed(runTool("qpdf", "--show-object=" + std::to_string(n) + " '" + q.path + "'").output);
    };
    // qpdf shows null for an object number the file does not define. The unused function has a
    // number, but no object was written under it.
    EXPECT_EQ(show(numbers[0]).substr(0, 4), "null")
        << "a part of a stitching function nothing refers to";
    // 0.25 occurs in this test just as the end value of the unused function, so its absence
    // confirms the same from the raw bytes.
    EXPECT_EQ(pdf.find("0.25"), std::string::npos);
    const std::string stitchedText = show(numbers[2]);
    EXPECT_NE(stitchedText.find("/Domain [ 0 1 ]"), std::string::npos) << stitchedText;
    EXPECT_NE(stitchedText.find("/Encode [ 0 1 ]"), std::string::npos) << stitchedText;
    EXPECT_NE(stitchedText.find("/Bounds [ ]"), std::string::npos) << stitchedText;
    EXPECT_NE(stitchedText.find("/Functions [ " + std::to_string(numbers[1]) + " 0 R ]"),
        std::string::npos)
        << stitchedText;
    EXPECT_NE(show(numbers[1]).find("/FunctionType 2"), std::string::npos)
        << "a stitched part is written with its function";
    const std::string plainText = show(numbers[3]);
    EXPECT_NE(plainText.find("/Order 3"), std::string::npos) << plainText;
    EXPECT_NE(plainText.find("/Size [ 2 ]"), std::string::npos) << plainText;
    EXPECT_EQ(plainText.find("/Length"), std::string::npos) << "no data, no stream: " << plainText;
    // Asks for the decoded stream, so the comparison holds whether or not the writer compressed
    // it.
    const ToolRun calcData = runTool("qpdf",
        "--show-object=" + std::to_string(numbers[4]) + " --filtered-stream-data '" + q.path + "'");
    EXPECT_EQ(calcData.output, kFnMagenta);
}

TEST(PdfFunctionTest, TintTransformsPaint)
{
    struct Case {
        const char* what;
        std::function<int(C_Pdf*)> function; // handle, 0: the writer's own
        float tint;
        std::array<int, 3> rgb;
    };
    const Case cases[] = {
        {"sampled, tint 1", [](C_Pdf* doc) {
             // The record is freed when the lambda returns, before the colour space is loaded and
             // the page written, so the handle alone has to be enough from then on.
             FnRecord f(doc, PL_FunSampled, 1, 3);
             fnSampled(f, kFnRamp, 6);
             return f.create();
         }, 1, {0, 0, 255}},
        {"sampled, tint 0", [](C_Pdf* doc) {
             FnRecord f(doc, PL_FunSampled, 1, 3);
             fnSampled(f, kFnRamp, 6);
             return f.create();
         }, 0, {255, 255, 255}},
        {"PostScript calculator", [](C_Pdf* doc) {
             FnRecord f(doc, PL_FunPostScript, 1, 3);
             f->domain[1] = 1;
             f->range[1] = f->range[3] = f->range[5] = 1;
             f->data = reinterpret_cast<const uint8_t*>(kFnMagenta);
             f->dataLength = static_cast<int>(sizeof kFnMagenta - 1);
             return f.create();
         }, 1, {255, 0, 255}},
    };
    for (const Case& c : cases) {
        // The function streams must paint the same with and without compression.
        for (bool compress : {false, true}) {
            PdfPageDoc d(PL_CoordBottomUp, 200, 200);
            d->options.compress.flag = compress;
            ASSERT_EQ(pl_CreatePage(d.doc), 0);
            PL_ColorSpaceTD s {};
            s.kind = PL_CS_Separation;
            s.colorant = u"Spot";
            s.alternateKind = PL_CS_DeviceRGB;
            s.tintFunction = c.function(d.doc);
            int h = 0;
            ASSERT_EQ(pl_LoadColorSpace(d.doc, &s, h), 0);
            ASSERT_EQ(pl_SetColorSpace(d.doc, h, PL_Op_cs), 0);
            ASSERT_EQ(pl_SetColor(d.doc, PL_Op_sc, c.tint, 0, 0, 0), 0);
            // Covers the whole page, so the pixel read at (100, 100) lies well inside the fill and
            // no edge smoothing can touch it.
            pl_Rect(d.doc, 0, 0, 200, 200);
            pl_Paint(d.doc, PL_Op_f, 0);
            ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
            PpmImage image;
            // The distance &c - cases is the index of the case, which gives each run its own name,
            // such as tint-0 and tint-flate-0.
            if (!renderFirstPage(d.close(), std::string("tint-") + (compress ? "flate-" : "") + std::to_string(&c - cases), image))
                GTEST_SKIP() << "qpdf or pdftoppm is not installed";
            const std::array<int, 3> got = image.rgb(100, 100);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(got[i], c.rgb[i], 3) << c.what << " channel " << i;
        }
    }
}

} // namespace
