// Interactive forms through the program: a two-page application form
// (name and address fields, a date and an amount in their formats, a
// country combo box, a list box of several choices, check boxes, a radio
// group, submit and reset buttons, a button with an icon face). Its fields
// are read back with pikepdf and from qpdf's JSON, its actions from qpdf's
// object dump, its looks with pdftoppm, its text with pdftotext. fop writes
// no form fields: qpdf's own appearance generator is the peer for the text
// fields.
#include "PdfConformanceRun.h"
#include "ProgramRunner.h"
#include "ReaderLines.h"

#include <PpmImage.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace RynCommand {
namespace {

const std::string kFormDir = OYL_CMD_TEST_DATA "/application-form";
const std::string kForm = kFormDir + "/application.fo";
const std::string kFieldReader = kFormDir + "/pdf-fields.py";
const std::string kQpdfFieldReader = kFormDir + "/qpdf-fields.py";

// One widget as the reader prints it.
struct Widget {
    int page = 0;
    std::string name, type, value, flags, state, options, turn;
    double rect[4] = {};
};

std::vector<Widget> widgetsOf(const std::string& pdf, int& formFields)
{
    std::vector<Widget> found;
    for (const std::vector<std::string>& fields : readerLines(kFieldReader, pdf)) {
        if (fields.size() == 2 && fields[0] == "form") {
            formFields = std::stoi(fields[1]);
            continue;
        }
        if (fields.size() != 9)
            continue;
        Widget w;
        w.page = std::stoi(fields[0]);
        w.name = fields[1];
        w.type = fields[2];
        w.value = fields[3];
        w.flags = fields[4];
        std::istringstream(fields[5]) >> w.rect[0] >> w.rect[1] >> w.rect[2] >> w.rect[3];
        w.state = fields[6];
        w.options = fields[7];
        w.turn = fields[8];
        found.push_back(w);
    }
    return found;
}

// The widgets expected, in page order. Rectangles (PDF points, y up, page
// 420 by 595, margins 36) are the fields' border rectangles as layout
// placed them: a field of width w with a 1pt border is w + 2 wide.
struct Expected {
    int page;
    const char* name;
    const char* type;
    const char* value;
    const char* flags;
    double rect[4];
    const char* state;
    const char* options;
};
const Expected kExpected[] = {
    { 1, "name", "/Tx", "Ann Lee", "2", { 88.36, 473.80, 290.36, 491.80 }, "-", "-" }, // required
    { 1, "street", "/Tx", "12 Harbour Road", "-", { 69.78, 447.80, 291.78, 465.80 }, "-", "-" },
    { 1, "city", "/Tx", "Bergen", "-", { 58.78, 421.80, 180.78, 439.80 }, "-", "-" },
    { 1, "postcode", "/Tx", "5003", "-", { 229.35, 421.80, 281.35, 439.80 }, "-", "-" },
    { 1, "country", "/Ch", "NO", "131072", { 78.91, 395.80, 200.91, 413.80 }, "-", "DK FI NO SE" }, // combo
    // The value is kept as given; the appearance shows it formatted.
    { 1, "birth", "/Tx", "3/4/1990", "-", { 102.57, 369.80, 204.57, 387.80 }, "-", "-" },
    { 1, "fee", "/Tx", "1250.5", "-", { 119.99, 343.80, 221.99, 361.80 }, "-", "-" },
    { 1, "email", "/Tx", "ann.lee@example.org", "-", { 66.92, 317.80, 268.92, 335.80 }, "-", "-" },
    // Multiple selection; the value is the first chosen option.
    { 2, "interests", "/Ch", "sail", "2097152", { 36.00, 459.00, 178.00, 521.00 }, "-", "sail hike ski fish" },
    { 2, "newsletter", "/Btn", "/yes", "-", { 36.00, 435.00, 50.00, 449.00 }, "/yes", "-" },
    { 2, "terms", "/Btn", "/Off", "-", { 36.00, 413.00, 50.00, 427.00 }, "/Off", "-" },
    // The radio group: the buttons are told apart by place, the group's
    // options keep their export values, and its value is the first one's.
    { 2, "contact", "/Btn", "/0", "32768", { 36.00, 375.00, 50.00, 389.00 }, "/0", "email phone post" },
    { 2, "contact", "/Btn", "/0", "32768", { 83.94, 375.00, 97.94, 389.00 }, "/Off", "email phone post" },
    { 2, "contact", "/Btn", "/0", "32768", { 132.41, 375.00, 146.41, 389.00 }, "/Off", "email phone post" },
    { 2, "submit", "/Btn", "-", "65536", { 36.00, 339.00, 108.00, 361.00 }, "-", "-" },
    { 2, "reset", "/Btn", "-", "65536", { 111.18, 339.00, 183.18, 361.00 }, "-", "-" },
    { 2, "help", "/Btn", "-", "65536", { 183.18, 337.00, 255.18, 363.00 }, "-", "-" },
};

// Pixels of page p at 72 dpi (one pixel per point).
PpmImage pageImage(const std::string& pdf, int page, const std::string& prefix)
{
    PpmImage image;
    const std::string p = std::to_string(page);
    EXPECT_EQ(runTool("pdftoppm", "-r 72 -f " + p + " -l " + p + " -singlefile '" + pdf + "' '" + prefix + "'").exitCode, 0);
    EXPECT_TRUE(image.read(prefix + ".ppm")) << prefix;
    return image;
}

// Counts the pixels inside a rectangle (PDF points, y up, inset by 2)
// that match.
template <class Match> int pixelsIn(const PpmImage& image, const double (&r)[4], Match match)
{
    int n = 0;
    for (int y = static_cast<int>(r[1]) + 2; y < static_cast<int>(r[3]) - 2; ++y)
        for (int x = static_cast<int>(r[0]) + 2; x < static_cast<int>(r[2]) - 2; ++x)
            n += match(image.rgb(x, 595 - 1 - y)) ? 1 : 0;
    return n;
}

bool isInk(const std::array<int, 3>& c)
{
    return c[0] < 100 && c[1] < 100 && c[2] < 100;
}

class ProgramFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdftoppm") || !haveTool("pdftotext"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
        if (runTool("/usr/bin/python3", "-c 'import pikepdf'").exitCode != 0)
            GTEST_SKIP() << "python3-pikepdf is needed (tools/install-deps)";
    }
    ScratchDir dir;
};

TEST_F(ProgramFormsTest, ApplicationFormIsFillable)
{
    const std::string out = dir / "application.pdf";
    const ProgramResult p = runProgram({ "-d", kForm, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Error Code"), std::string::npos) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "application-form").exitCode, 0);

    int formFields = 0;
    const std::vector<Widget> widgets = widgetsOf(out, formFields);
    // Fifteen fields at the top of the form: the radio group holds three.
    EXPECT_EQ(formFields, 15);
    ASSERT_EQ(widgets.size(), std::size(kExpected));
    for (size_t i = 0; i < widgets.size(); ++i) {
        const Widget& got = widgets[i];
        const Expected& want = kExpected[i];
        SCOPED_TRACE(std::string(want.name) + " on page " + std::to_string(want.page));
        EXPECT_EQ(got.page, want.page);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(got.value, want.value);
        EXPECT_EQ(got.flags, want.flags);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got.rect[k], want.rect[k], 0.5) << "corner value " << k;
        EXPECT_EQ(got.state, want.state);
        EXPECT_EQ(got.options, want.options);
    }
    // qpdf's JSON (its acroform part, the rectangles from its objects)
    // lists the same widgets as pikepdf reads.
    const std::vector<std::vector<std::string>> listed = readerLines(kQpdfFieldReader, out);
    ASSERT_EQ(listed.size(), widgets.size());
    for (size_t i = 0; i < listed.size(); ++i) {
        const std::vector<std::string>& q = listed[i];
        const Widget& w = widgets[i];
        SCOPED_TRACE(w.name);
        ASSERT_EQ(q.size(), 7u);
        EXPECT_EQ(q[0], std::to_string(w.page));
        EXPECT_EQ(q[1], w.name);
        EXPECT_EQ(q[2], w.type);
        EXPECT_EQ(q[3], w.value);
        EXPECT_EQ(q[4], w.flags);
        double r[4] = {};
        std::istringstream(q[5]) >> r[0] >> r[1] >> r[2] >> r[3];
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(r[k], w.rect[k], 0.005) << "corner value " << k;
        EXPECT_EQ(q[6], w.state);
    }

    // The submit button and its link post the form's fields to the form's
    // address (HTML format, POST); the reset ones reset them.
    const std::string dump = dir / "dump.pdf";
    ASSERT_EQ(runTool("qpdf", "--qdf --object-streams=disable '" + out + "' '" + dump + "'").exitCode, 0);
    const std::string text = readFile(dump);
    size_t submits = 0, resets = 0;
    for (size_t at = text.find("/S /SubmitForm"); at != std::string::npos; at = text.find("/S /SubmitForm", at + 1)) {
        const std::string action = text.substr(text.rfind("obj", at), at - text.rfind("obj", at));
        EXPECT_NE(action.find("/F (https://forms.example.org/apply)"), std::string::npos) << action;
        EXPECT_NE(action.find("/Flags 4\n"), std::string::npos) << action;
        EXPECT_NE(action.find("(interests)"), std::string::npos) << action;
        ++submits;
    }
    for (size_t at = text.find("/S /ResetForm"); at != std::string::npos; at = text.find("/S /ResetForm", at + 1))
        ++resets;
    EXPECT_EQ(submits, 2u);
    EXPECT_EQ(resets, 2u);

    // The page text holds the labels and the shown values, formatted.
    const std::string words = runTool("pdftotext", "-layout '" + out + "' -").output;
    for (const char* part : { "Membership application", "Ann Lee", "12 Harbour Road", "Norway", "Mar 4,1990",
             "\xE2\x82\xAC" "1,250.50", "ann.lee@example.org", "Sailing", "Fishing", "Send me the newsletter",
             "Submit", "Clear", "Help" })
        EXPECT_NE(words.find(part), std::string::npos) << part << "\n" << words;

    // Page 1: each text field shows its pale blue background, its value
    // in black ink and its blue border on its rectangle's edge.
    const PpmImage first = pageImage(out, 1, dir / "page1");
    for (size_t i = 0; i < 8; ++i) {
        if (std::string(kExpected[i].type) != "/Tx")
            continue;
        SCOPED_TRACE(kExpected[i].name);
        const double(&r)[4] = kExpected[i].rect;
        EXPECT_GT(pixelsIn(first, r, [](const auto& c) { return c[0] > 230 && c[1] > 240 && c[2] > 250; }), 100);
        EXPECT_GT(pixelsIn(first, r, isInk), 10);
        const auto edge = first.rgb(static_cast<int>((r[0] + r[2]) / 2), 595 - 1 - static_cast<int>(r[3] - 0.5));
        EXPECT_TRUE(edge[2] > edge[0] + 40) << edge[0] << " " << edge[1] << " " << edge[2];
    }
    // Page 2: the newsletter box shows its green mark, the terms box none;
    // the chosen radio button shows its dot, the others none.
    const PpmImage second = pageImage(out, 2, dir / "page2");
    EXPECT_GT(pixelsIn(second, kExpected[9].rect, [](const auto& c) { return c[1] > c[0] + 60 && c[1] > c[2] + 60; }), 5);
    EXPECT_EQ(pixelsIn(second, kExpected[10].rect, isInk), 0);
    EXPECT_GT(pixelsIn(second, kExpected[11].rect, isInk), 3);
    EXPECT_EQ(pixelsIn(second, kExpected[12].rect, isInk), 0);

    // The peer: qpdf draws the text fields' appearances anew from their
    // values and default appearances; in both files each value lies inside
    // its widget.
    const std::string need = dir / "need.pdf", peer = dir / "peer.pdf";
    ASSERT_EQ(runTool("/usr/bin/python3",
                  "-c 'import pikepdf,sys; p=pikepdf.open(sys.argv[1]); p.Root.AcroForm.NeedAppearances=True; "
                  "p.save(sys.argv[2])' '"
                      + out + "' '" + need + "'")
                  .exitCode,
        0);
    // qpdf sets only check boxes whose on state is /Yes and warns of the
    // others (exit 3); the text fields are drawn.
    const ToolRun generated = runTool("qpdf", "--generate-appearances '" + need + "' '" + peer + "'");
    EXPECT_TRUE(generated.exitCode == 0 || generated.exitCode == 3) << generated.output;
    const PpmImage peerFirst = pageImage(peer, 1, dir / "peer1");
    for (size_t i = 0; i < 8; ++i) {
        if (std::string(kExpected[i].type) != "/Tx")
            continue;
        SCOPED_TRACE(kExpected[i].name);
        EXPECT_GT(pixelsIn(peerFirst, kExpected[i].rect, isInk), 10);
    }
}

// Text fields in turned frames (each quarter turn, -90 as 270) and on a
// turned page: each widget covers its field's turned border box on the
// page and turns its appearance with the frame (/MK /R, counterclockwise);
// each value's ink lies inside its widget, runs along the turned line and
// starts at the line's start.
TEST_F(ProgramFormsTest, FieldsTurnWithTheirFrame)
{
    const std::string out = dir / "turned.pdf";
    const ProgramResult p = runProgram({ "-d", kFormDir + "/turned-frames.fo", "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Error Code"), std::string::npos) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "turned-fields").exitCode, 0);

    // Rectangles by hand (page 420 by 595, region at 36, y up): the frames
    // of page 1 stand at (56, 56) and (236, 56), (56, 236) and (236, 236)
    // from the top; a field 50 or 80 long and 16 thick starts at its
    // frame's start corner (bottom left for 90, bottom right for 180, top
    // right for 270). Page 2's field follows its label up the page.
    const struct {
        int page;
        const char* name;
        const char* turn;
        double rect[4];
    } kTurned[] = {
        { 1, "up", "90", { 56, 439, 72, 489 } },
        { 1, "over", "180", { 256, 499, 336, 515 } },
        { 1, "down", "270", { 80, 319, 96, 359 } },
        { 1, "back", "270", { 260, 319, 276, 359 } },
        { 2, "page", "90", { 36, 277.73, 52, 357.73 } },
    };
    int formFields = 0;
    const std::vector<Widget> widgets = widgetsOf(out, formFields);
    ASSERT_EQ(widgets.size(), std::size(kTurned));
    const PpmImage pages[2] = { pageImage(out, 1, dir / "turned1"), pageImage(out, 2, dir / "turned2") };
    for (size_t i = 0; i < widgets.size(); ++i) {
        const auto& want = kTurned[i];
        const Widget& got = widgets[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.page, want.page);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.turn, want.turn);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got.rect[k], want.rect[k], 0.5) << "corner value " << k;

        // The ink inside the widget (image rows run down the page).
        const PpmImage& image = pages[want.page - 1];
        const double(&r)[4] = want.rect;
        int left = 10000, right = -1, low = 10000, high = -1;
        for (int y = static_cast<int>(r[1]) + 2; y < static_cast<int>(r[3]) - 2; ++y)
            for (int x = static_cast<int>(r[0]) + 2; x < static_cast<int>(r[2]) - 2; ++x)
                if (isInk(image.rgb(x, 595 - 1 - y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    low = std::min(low, y);
                    high = std::max(high, y);
                }
        ASSERT_GE(right, 0) << "no value drawn";
        const bool upright = std::string(want.turn) == "180";
        if (upright)
            EXPECT_GT(right - left, 2 * (high - low));
        else
            EXPECT_GT(high - low, 2 * (right - left));
        // The value starts at its line's start: the bottom for 90, the
        // right for 180, the top for 270.
        const std::string turn = want.turn;
        if (turn == "90")
            EXPECT_LT(low - r[1], r[3] - high);
        else if (turn == "180")
            EXPECT_LT(r[2] - right, left - r[0]);
        else
            EXPECT_LT(r[3] - high, low - r[1]);
    }
}

// An archived form (PDF/A): check boxes and radio buttons draw their marks
// as shapes, since the standard symbol font cannot be embedded; the file
// passes the level's checks, and each mark looks as in the same form made
// without PDF/A: ink where the box is checked, none where it is not.
TEST_F(ProgramFormsTest, ArchivedFormDrawsItsMarks)
{
    const std::string form = kFormDir + "/consent-archive.fo";
    const std::string plain = dir / "consent.pdf", archived = dir / "consent-a.pdf";
    for (const auto& [out, level] : { std::pair { plain, std::string() }, std::pair { archived, std::string("a") } }) {
        std::vector<std::string> args { "-d", form, "-o", out };
        if (!level.empty()) {
            args.push_back("-pdfver");
            args.push_back("PDF/A-1b:2005");
        }
        const ProgramResult p = runProgram(args);
        ASSERT_EQ(p.exitCode, 0) << p.err;
        EXPECT_EQ(p.err.find("Error Code"), std::string::npos) << p.err;
        EXPECT_EQ(qpdfCheck(readFile(out), "consent-" + level).exitCode, 0);
    }
    EXPECT_EQ(conformanceFaults("a", archived), "");

    int plainFields = 0, archivedFields = 0;
    const std::vector<Widget> ours = widgetsOf(plain, plainFields);
    const std::vector<Widget> theirs = widgetsOf(archived, archivedFields);
    ASSERT_EQ(ours.size(), theirs.size());
    EXPECT_EQ(plainFields, archivedFields);
    const PpmImage plainPage = pageImage(plain, 1, dir / "consent1");
    const PpmImage archivedPage = pageImage(archived, 1, dir / "consent-a1");
    // Ink of a mark: neither the white background nor the blue border.
    const auto markInk = [](const std::array<int, 3>& c) {
        return !(c[0] > 200 && c[1] > 200 && c[2] > 200) && !(c[2] > c[0] + 40 && c[2] > c[1] + 20);
    };
    int marks = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        const Widget& w = theirs[i];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(w.name, ours[i].name);
        EXPECT_EQ(w.state, ours[i].state);
        EXPECT_EQ(w.value, ours[i].value);
        if (w.type != "/Btn")
            continue;
        const int mine = pixelsIn(plainPage, ours[i].rect, markInk);
        const int archive = pixelsIn(archivedPage, w.rect, markInk);
        if (w.state == "/Off") {
            EXPECT_EQ(mine, 0);
            EXPECT_EQ(archive, 0);
            continue;
        }
        ++marks;
        EXPECT_GT(mine, 5);
        EXPECT_GT(archive, mine / 2);
        EXPECT_LT(archive, mine * 2 + 5);
    }
    EXPECT_EQ(marks, 6);
}

// Archived forms embed the fonts of their field appearances: every font
// pdffonts lists is embedded; a face that a user's text may be drawn in
// again (an editable text, list or combo field) is embedded whole, one
// serving only read-only fields is a subset. The values show in their
// widgets as in the same form made without PDF/A.
TEST_F(ProgramFormsTest, ArchivedFormsEmbedTheirFieldFonts)
{
    if (!haveTool("pdffonts"))
        GTEST_SKIP() << "pdffonts is needed (poppler-utils)";
    struct Case {
        const char* file;
        const char* whole; // faces embedded whole, in pdffonts' order of names
        const char* subset;
    };
    const Case kCases[] = {
        { "consent-archive", "DejaVuSans", "DejaVuSans DejaVuSans-Bold" },
        { "archive-entries", "DejaVuSans DejaVuSerif", "DejaVuSans DejaVuSans-Bold DejaVuSansMono" },
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.file);
        const std::string form = kFormDir + "/" + k.file + ".fo";
        const std::string plain = dir / (std::string(k.file) + ".pdf");
        const std::string archived = dir / (std::string(k.file) + "-a.pdf");
        for (const std::string& out : { plain, archived }) {
            std::vector<std::string> args { "-d", form, "-o", out };
            if (out == archived) {
                args.push_back("-pdfver");
                args.push_back("PDF/A-1b:2005");
            }
            const ProgramResult p = runProgram(args);
            ASSERT_EQ(p.exitCode, 0) << p.err;
            EXPECT_EQ(qpdfCheck(readFile(out), std::string(k.file) + (out == archived ? "-a" : "")).exitCode, 0);
        }
        // The conformance script also looks for fonts without program.
        EXPECT_EQ(conformanceFaults("a", archived), "");

        const ToolRun fonts = runTool("pdffonts", "'" + archived + "'");
        std::vector<std::string> whole, subset;
        std::istringstream rows(fonts.output);
        std::string row;
        for (int line = 0; std::getline(rows, row); ++line) {
            std::istringstream cells(row);
            std::vector<std::string> c;
            for (std::string cell; cells >> cell;)
                c.push_back(cell);
            if (line < 2 || c.size() < 7)
                continue;
            const size_t n = c.size();
            EXPECT_EQ(c[n - 5], "yes") << row; // emb
            const bool tagged = c[0].size() > 7 && c[0][6] == '+';
            EXPECT_EQ(c[n - 4], tagged ? "yes" : "no") << row; // sub
            (tagged ? subset : whole).push_back(tagged ? c[0].substr(7) : c[0]);
        }
        std::sort(whole.begin(), whole.end());
        std::sort(subset.begin(), subset.end());
        const auto joined = [](const std::vector<std::string>& names) {
            std::string all;
            for (const std::string& name : names)
                all += (all.empty() ? "" : " ") + name;
            return all;
        };
        EXPECT_EQ(joined(whole), k.whole) << fonts.output;
        EXPECT_EQ(joined(subset), k.subset) << fonts.output;

        // Each value's ink lies in its widget as in the plain file.
        int plainFields = 0, archivedFields = 0;
        const std::vector<Widget> ours = widgetsOf(plain, plainFields);
        const std::vector<Widget> theirs = widgetsOf(archived, archivedFields);
        ASSERT_EQ(ours.size(), theirs.size());
        const PpmImage plainPage = pageImage(plain, 1, dir / (std::string(k.file) + "1"));
        const PpmImage archivedPage = pageImage(archived, 1, dir / (std::string(k.file) + "-a1"));
        const auto dark = [](const std::array<int, 3>& c) { return c[0] < 100 && c[1] < 100 && c[2] < 100; };
        for (size_t i = 0; i < ours.size(); ++i) {
            const Widget& w = theirs[i];
            if (w.type == "/Btn")
                continue;
            SCOPED_TRACE(w.name);
            EXPECT_EQ(w.value, ours[i].value);
            const int mine = pixelsIn(plainPage, ours[i].rect, dark);
            const int archive = pixelsIn(archivedPage, w.rect, dark);
            if (w.value == "-") {
                EXPECT_EQ(archive, 0);
                continue;
            }
            EXPECT_GT(mine, 20);
            EXPECT_GT(archive, mine * 3 / 4);
            EXPECT_LT(archive, mine * 4 / 3 + 5);
        }
    }
}

} // namespace
} // namespace RynCommand
