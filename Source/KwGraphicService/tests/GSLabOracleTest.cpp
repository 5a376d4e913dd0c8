// 8-bit Lab samples converted to RGB beside Little CMS's Lab to sRGB
// (transicc). The conversion uses a D65 white without the linear toe of
// the Lab curve, Little CMS a D50 Lab adapted to sRGB, so they agree only
// within a tolerance: over the grid's in-gamut colours the mean channel
// difference stays below 3 (measured 2.2), and near-neutral colours
// (|a|, |b| <= 8) differ by at most 6 (measured 4.9). Saturated colours
// close to a channel's zero differ most.

#include "GSTestImage.h"
#include "ScratchDir.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace KwGraphicService_NS;
using KwGraphicService_NS::testing::SampleImage;

namespace {

TEST(GSLabOracleTest, LabToRgbBesideLittleCms)
{
    if (!haveTool("transicc"))
        GTEST_SKIP() << "transicc missing";
    std::vector<uint8_t> lab;
    for (int L = 40; L < 256; L += 8)
        for (int a = 88; a <= 168; a += 8)
            for (int b = 88; b <= 168; b += 8)
                lab.insert(lab.end(), { uint8_t(L), uint8_t(a), uint8_t(b) });
    const int n = int(lab.size() / 3);

    ScratchDir dir;
    {
        std::ofstream in(dir / "lab.txt");
        char line[64];
        for (int i = 0; i < n; ++i) {
            std::snprintf(line, sizeof line, "%f %d %d\n", lab[3 * i] / 2.55, lab[3 * i + 1] - 128,
                          lab[3 * i + 2] - 128);
            in << line;
        }
    }
    const ToolRun run = runTool("transicc", "-i*Lab -o*sRGB -n < " + (dir / "lab.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<double> reference;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        double r, g, b;
        if (std::sscanf(line.c_str(), "%lf %lf %lf", &r, &g, &b) == 3) {
            reference.insert(reference.end(), { r, g, b });
        }
    }
    ASSERT_EQ(reference.size(), lab.size()) << run.output.substr(0, 400);

    SampleImage image;
    image.setSamples(n, 1, GS_CS_LAB, 8, lab);
    ASSERT_EQ(image.load(), 0);
    ASSERT_EQ(image.ConvertColorSpace(GS_CS_LAB, GS_CS_RGB), 0);
    const std::vector<uint8_t> rgb = image.data();

    double sum = 0;
    int counted = 0;
    for (int i = 0; i < n; ++i) {
        const double* ref = &reference[3 * i];
        bool inGamut = true;
        for (int c = 0; c < 3; ++c)
            inGamut = inGamut && ref[c] >= 0 && ref[c] <= 255;
        if (!inGamut)
            continue;
        const bool neutral = std::abs(lab[3 * i + 1] - 128) <= 8 && std::abs(lab[3 * i + 2] - 128) <= 8;
        for (int c = 0; c < 3; ++c) {
            const double d = std::abs(rgb[3 * i + c] - ref[c]);
            sum += d;
            ++counted;
            if (neutral) {
                EXPECT_LE(d, 6.0) << "L " << int(lab[3 * i]) << " a " << int(lab[3 * i + 1])
                                  << " b " << int(lab[3 * i + 2]);
            }
        }
    }
    ASSERT_GT(counted, 3000);
    EXPECT_LT(sum / counted, 3.0);
}

} // namespace
