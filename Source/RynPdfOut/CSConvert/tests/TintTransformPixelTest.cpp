// Tint transforms against poppler: a PDF written here by hand paints
// rectangles in Separation and DeviceN spaces whose tint transforms are
// sampled, exponential and calculator functions; each rectangle's colour in
// pdftoppm must match what the colour-space class computes for its tint.

#include <CSConvert/CSCMYConvert.h>
#include <CSConvert/GfxColorSpace.h>

#include <PpmImage.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace CSConvertNS;

namespace {

// One space of the page: its PDF definition (a function object is added
// by the writer below) and the class that should agree with poppler.
struct TintSpace {
    std::string name;
    std::string family; // "Separation" or "DeviceN"
    // One or two; it must equal the number of /Domain pairs in functionDict, because writePdf uses
    // it to decide how many operands go before scn.
    int inputs;
    // Holds the bare entries: writePdf adds the enclosing brackets and, for a stream, /Length.
    std::string functionDict; // without the stream data
    std::string functionData; // empty for exponential functions
    // Builds the same function as functionDict and functionData. The two descriptions are kept in
    // step by hand, so a change to one needs the same change in the other. The caller owns the
    // result.
    std::function<std::unique_ptr<Function>()> make;
};

// Appends value by value, so zero bytes stay in the string; a plain literal converted to a string
// would end at the first one. Values are 0 to 255.
std::string bytesOf(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

std::unique_ptr<Function> sampled(
    int inputs, const std::vector<int32_t>& sizes, int bits, const std::string& data)
{
    auto f = std::make_unique<SampledFunction>();
    // Minimum and maximum pairs, with room for two inputs and three outputs. With one input only
    // the first domain pair is passed; a third input would read past the array.
    const double domain[4] = { 0, 1, 0, 1 }, range[6] = { 0, 1, 0, 1, 0, 1 };
    f->setDomain(domain, 2 * inputs);
    f->setRange(range, 6);
    f->setSizes(sizes.data(), static_cast<int>(sizes.size()));
    f->setBitsPerSample(bits);
    f->setSamples(data.size(), reinterpret_cast<const uint8_t*>(data.data()));
    return f;
}

std::vector<TintSpace> spaces()
{
    // Three RGB samples: red, green and blue at tints 0, 0.5 and 1. Tint 0.25 falls halfway
    // between the first two and gives (0.5, 0.5, 0).
    const std::string s8 = bytesOf({ 255, 0, 0, 0, 255, 0, 0, 0, 255 });
    // Two RGB samples of 16-bit components, high byte first: 0x1000, 0xFFFF, 0x8000 at tint 0 and
    // 0xFFFF, 0, 0x4000 at tint 1.
    const std::string s16
        = bytesOf({ 0x10, 0x00, 0xFF, 0xFF, 0x80, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x40, 0x00 });
    // The first input varies fastest, so the corners are (0,0) white, (1,0) red, (0,1) blue and
    // (1,1) black.
    const std::string s2d = bytesOf({ 255, 255, 255, 255, 0, 0, 0, 0, 255, 0, 0, 0 });
    // Leaves t, t/2 and 1 - t*t on the stack; tint 0.5 gives 0.5, 0.25, 0.75. The same text serves
    // as the PDF stream and as the input of parseProgram.
    const std::string code = "{ dup 0.5 mul 1 index dup mul 1 exch sub }";
    return {
        { "sampled8", "Separation", 1,
            "/FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1] /Size [3] /BitsPerSample 8", s8,
            [s8] { return sampled(1, { 3 }, 8, s8); } },
        { "sampled16", "Separation", 1,
            "/FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1] /Size [2] /BitsPerSample 16", s16,
            [s16] { return sampled(1, { 2 }, 16, s16); } },
        { "sampled2in", "DeviceN", 2,
            "/FunctionType 0 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] /Size [2 2] /BitsPerSample 8",
            s2d,
            [s2d] {
                return sampled(2, { 2, 2 }, 8, s2d);
            } },
        { "exponential", "Separation", 1,
            "/FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0 0.5 0.2] /N 2", "",
            [] {
                auto f = std::make_unique<ExponentialFunction>();
                const double domain[2] = { 0, 1 }, c0[3] = { 1, 1, 1 }, c1[3] = { 0, 0.5, 0.2 };
                f->setDomain(domain, 2);
                f->setC0(c0, 3);
                f->setC1(c1, 3);
                // Each channel is C0 + t^2 * (C1 - C0): tint 0.5 gives 0.75, 0.875, 0.8.
                f->setExponent(2);
                return std::unique_ptr<Function>(std::move(f));
            } },
        { "calculator", "Separation", 1, "/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1]", code,
            [code] {
                auto f = std::make_unique<PostScriptFunction>();
                const double domain[2] = { 0, 1 }, range[6] = { 0, 1, 0, 1, 0, 1 };
                f->setDomain(domain, 2);
                f->setRange(range, 6);
                f->parseProgram(code.size(), reinterpret_cast<const uint8_t*>(code.data()));
                return std::unique_ptr<Function>(std::move(f));
            } },
    };
}

// These values and their second tints are exact in binary and print in full at the stream's
// default precision, so the PDF carries the very numbers the class is given.
constexpr double kTints[] = { 0, 0.25, 0.5, 0.75, 1 };

// The second DeviceN component of a tint (the first is the tint itself).
double secondTint(double t)
{
    // Runs from 1 down to 0.5 and differs from the first component at each listed tint, so swapped
    // inputs would change the colour.
    return 1 - t / 2;
}

// Writes the PDF: objects 1 catalog, 2 pages, 3 page, 4 content, then a
// function object per space.
std::string writePdf(const std::vector<TintSpace>& list)
{
    std::vector<std::string> objects;
    std::string resources = "/ColorSpace <<";
    std::ostringstream content;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& s = list[i];
        // Four fixed objects come first, so the function of space i is object 5 + i. The push
        // order below must keep to this.
        const int fn = static_cast<int>(5 + i);
        if (s.family == "Separation")
            resources += " /CS" + std::to_string(i) + " [/Separation /Ink" + std::to_string(i)
                + " /DeviceRGB " + std::to_string(fn) + " 0 R]";
        else
            resources += " /CS" + std::to_string(i) + " [/DeviceN [/InkA /InkB] /DeviceRGB "
                + std::to_string(fn) + " 0 R]";
        for (size_t k = 0; k < std::size(kTints); ++k) {
            content << "/CS" << i << " cs " << kTints[k];
            if (s.inputs == 2)
                content << ' ' << secondTint(kTints[k]);
            // One row per space from the bottom up, one column per tint, at a pitch of 50 points.
            // Five of each end at 250, inside the 260-point page.
            content << " scn " << 10 + 50 * k << ' ' << 10 + 50 * i << " 40 40 re f\n";
        }
    }
    resources += " >>";
    const std::string stream = content.str();
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 260 260] /Resources << "
        + resources + " >> /Contents 4 0 R >>");
    objects.push_back(
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream");
    for (const auto& s : list) {
        // Sampled and calculator functions must be streams, while an exponential one is a plain
        // dictionary.
        if (s.functionData.empty())
            objects.push_back("<< " + s.functionDict + " >>");
        else
            objects.push_back("<< " + s.functionDict + " /Length "
                + std::to_string(s.functionData.size()) + " >>\nstream\n" + s.functionData
                + "\nendstream");
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, since the cross-reference table needs the byte
        // where "n 0 obj" starts.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t off : offsets) {
        char line[32];
        // A cross-reference entry is exactly 20 bytes, so the blank before the newline is part of
        // the format.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1)
        + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

TEST(TintTransformPixelTest, SeparationColoursMatchPoppler)
{
    const auto list = spaces();
    const std::string pdf = writePdf(list);
    const QpdfCheckResult q = qpdfCheck(pdf, "tint-transforms");
    if (!q.available || !haveTool("pdftoppm"))
        GTEST_SKIP() << "qpdf or pdftoppm is not installed";
    ASSERT_EQ(q.exitCode, 0) << q.output;
    // Drops a four-character extension; with -singlefile pdftoppm adds only ".ppm" to the prefix,
    // without a page number.
    const std::string prefix = q.path.substr(0, q.path.size() - 4);
    // At 72 dpi one point is one pixel, which lets the page coordinates serve as pixel positions.
    const ToolRun run
        = runTool("pdftoppm", "-r 72 -f 1 -l 1 -singlefile '" + q.path + "' '" + prefix + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    PpmImage image;
    ASSERT_TRUE(image.read(prefix + ".ppm"));
    // The row formula below counts from 259, so another height would sample the wrong squares.
    ASSERT_EQ(image.height, 260);

    CSCMYConvert converter(kCmyNoColorManagement);
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& s = list[i];
        std::unique_ptr<GfxColorSpace> space;
        if (s.family == "Separation")
            space = std::make_unique<GfxSeparationColorSpace>("Ink", kCsDeviceRGB, s.make());
        else
            space = std::make_unique<GfxDeviceNColorSpace>(
                std::vector<std::string> { "InkA", "InkB" }, kCsDeviceRGB, s.make());
        for (size_t k = 0; k < std::size(kTints); ++k) {
            const double in[2] = { kTints[k], secondTint(kTints[k]) };
            double rgb[3];
            ASSERT_TRUE(space->toRGB(in, rgb, &converter)) << s.name;
            // The rectangle's centre, rows counted from the top.
            const int x = static_cast<int>(30 + 50 * k), y = static_cast<int>(259 - (30 + 50 * i));
            // The first square spans 10 to 50 on both axes and is read at column 30, row 229, far
            // from its edges and their smoothing.
            const auto got = image.rgb(x, y);
            // One level of slack covers different rounding: 0.5 * 255 is 127.5, which lround takes
            // to 128 and another renderer may take to 127.
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got[static_cast<size_t>(c)], std::lround(rgb[c] * 255), 1)
                    << s.name << " tint " << kTints[k] << " channel " << c;
        }
    }
}
