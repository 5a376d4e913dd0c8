/*
 * Checks the annotation writers by building small PDFs through the pl_ interface and comparing the
 * text of the objects that come out. The usual order is an open page, pl_Annot_Bgn with a type,
 * common data where a test needs it, the setter for that type, then pl_Annot_End and the page
 * close. markupDict runs that order for the table of type dictionaries and cuts the result down to
 * what the type adds; the other tests drive the document themselves. Errors surface at two moments
 * that the tests keep apart: a bad parameter comes back from the setter, an unreadable attachment
 * from pl_ClosePage.
 */
#include "PdfAnnotTestDoc.h"
#include "PdfAnnotations.h"
#include "PdfFontDoc.h"

#include <RynPdfOut/PdfInteractiveLib.h>

#include <gtest/gtest.h>

#include <QpdfCheck.h>
#include <ScratchDir.h>

#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace {

// The dictionary of the one annotation a single-page document gets from
// set (called between pl_Annot_Bgn and pl_Annot_End), after the date and
// the default border: the part the type writers add.
std::string markupDict(PL_Version version, PL_AnnotTypeE type, const std::function<void(C_Pdf*)>& set)
{
    AnnotDoc d(version);
    d.page();
    EXPECT_EQ(pl_Annot_Bgn(d.doc, type, 0, 0), 0);
    PL_CommDataTD common = annotCommon(10, 20, 110, 70);
    // The common data goes in before set runs. Its border width of 1 matches the border text that
    // is cut off below, which keeps the border out of the expected strings.
    common.flags = 2;
    common.borderWidth = 1;
    EXPECT_EQ(pl_Annot_SetCommData(d.doc, &common), 0);
    set(d.doc);
    pl_Annot_End(d.doc);
    d.closePage();
    d.close();
    // Object numbers are tried from 1 upwards and the first annotation that is not a pop-up is
    // taken, so a pop-up written beside a markup annotation can't be returned in its place.
    for (int32_t n = 1; n < d.doc->xrefCount(); ++n) {
        const std::string text = d.object(n);
        if (text.find("/Type /Annot") != std::string::npos && text.find("/Subtype /Popup") == std::string::npos) {
            size_t at = text.find("/M (D) ");
            if (at == std::string::npos)
                return text;
            // The offsets are the lengths of the literals: 7 for the date entry, 17 for the border
            // entry. From "/M (D) /Border[ 0 0 1 ] /L [ 1 2 3 4 ] >>" the function returns "/L [ 1
            // 2 3 4 ] >>". A different border stays in the result, and a dictionary without a date
            // comes back whole.
            at += 7;
            if (text.compare(at, 17, "/Border[ 0 0 1 ] ") == 0)
                at += 17;
            return text.substr(at);
        }
    }
    // This text equals no expected dictionary, so a missing annotation fails the comparison and
    // the message says why.
    return "(no annotation)";
}


// The record starts zeroed, so whatever is not set here, such as the pop-up pointer, stays empty.
// An opacity of 0.5 is expected as /CA 0.5 under PDF 1.5.
PL_MarkupDataTD markupTitled(const char16_t* title, const char16_t* subject, float opacity)
{
    PL_MarkupDataTD m {};
    m.flags = 1;
    m.title = title;
    m.subject = subject;
    m.opacity = opacity;
    return m;
}

// What each type writes after the common entries, byte for byte (blanks
// squeezed), where the setters' data changes it.
TEST(PdfMarkupAnnotsTest, TypeDictionaries)
{
    // The records receive these arrays by pointer, and the lambdas in the table capture them by
    // reference but run in the loop at the end, so both have to live as long as the table.
    const float quad[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const float vertices[6] = {0, 0, 10, 0, 10, 10};
    // dict holds everything from the first type entry to the closing >>, so an extra entry or a
    // changed order fails just as a missing entry does.
    struct Case {
        const char* what;
        PL_Version version;
        PL_AnnotTypeE type;
        std::function<PL_ERROR(C_Pdf*)> set;
        const char* dict;
    };
    // Coordinates 1 to 4 let /L [ 1 2 3 4 ] show their order. The rows vary colour, endings and
    // version: colour 0.5, 0.2, 0 with endings 0 and 2 gives /LE [ /None /Circle ] and /IC [ 0.5
    // 0.2 0 ] under PDF 1.4, and neither entry under 1.3.
    auto line = [](float r, float g, float b, int32_t start, int32_t end) {
        PL_AtLineTD l {};
        l.x1 = 1;
        l.y1 = 2;
        l.x2 = 3;
        l.y2 = 4;
        l.interiorKind = 1;
        l.interior[0] = r;
        l.interior[1] = g;
        l.interior[2] = b;
        l.startEnding = start;
        l.endEnding = end;
        return l;
    };
    // The intensity is 2 even for effect 0, where no /BE may appear. Effect 1 with a left inset of
    // 3 gives /BE << /S /C /I 2 >> and /RD [ 3 0 0 0 ] under PDF 1.5; under 1.4 the same record is
    // expected to lose both and keep /IC.
    auto shape = [](int32_t effect, float left) {
        PL_AtSquareTD s {};
        s.interiorKind = 1;
        s.interior[0] = 0.25f;
        s.effectStyle = effect;
        s.effectIntensity = 2;
        s.rectDiff[0] = left;
        return s;
    };
    const Case cases[] = {
        // A component at 1 leaves /IC out; endings 7 and 8 came with 1.5.
        {"line, red interior, 1.4", PL_PDF14, PL_Annot_Line,
            [&](C_Pdf* d) { PL_AtLineTD l = line(1, 0, 0, 7, 8); return pl_Annot_SetLine(d, &l, nullptr); },
            "/L [ 1 2 3 4 ] >>"},
        {"line, endings 7 8, 1.5", PL_PDF15, PL_Annot_Line,
            [&](C_Pdf* d) { PL_AtLineTD l = line(0.5f, 0.2f, 0, 7, 8); return pl_Annot_SetLine(d, &l, nullptr); },
            "/L [ 1 2 3 4 ] /LE [ /ROpenArrow /RClosedArrow ] /IC [ 0.5 0.2 0 ] >>"},
        {"line, endings 0 2", PL_PDF14, PL_Annot_Line,
            [&](C_Pdf* d) { PL_AtLineTD l = line(0.5f, 0.2f, 0, 0, 2); return pl_Annot_SetLine(d, &l, nullptr); },
            "/L [ 1 2 3 4 ] /LE [ /None /Circle ] /IC [ 0.5 0.2 0 ] >>"},
        {"line, no interior colour, 1.3", PL_PDF13, PL_Annot_Line,
            [&](C_Pdf* d) { PL_AtLineTD l = line(0.5f, 0.2f, 0, 0, 2); return pl_Annot_SetLine(d, &l, nullptr); },
            "/L [ 1 2 3 4 ] >>"},
        // Points 1 to 4 are written as 4, 3, 1, 2.
        {"highlight", PL_PDF14, PL_Annot_Highlight,
            [&](C_Pdf* d) { PL_AtHighLTD h {1, quad}; return pl_Annot_SetHighlight(d, &h, nullptr); },
            "/QuadPoints [ 7 8 5 6 1 2 3 4] >>"},
        {"squiggly, two calls add up", PL_PDF14, PL_Annot_Squiggly,
            [&](C_Pdf* d) {
                // Both calls fall within one begun annotation. The second has to append to the
                // quads of the first, which is why the eight numbers appear twice inside a single
                // /QuadPoints.
                PL_AtSquigglyTD h;
                h.count = 1;
                h.quads = quad;
                pl_Annot_SetSquiggly(d, &h, nullptr);
                return pl_Annot_SetSquiggly(d, &h, nullptr);
            },
            "/QuadPoints [ 7 8 5 6 1 2 3 4 7 8 5 6 1 2 3 4] >>"},
        {"square, no effect", PL_PDF15, PL_Annot_Square,
            [&](C_Pdf* d) { PL_AtSquareTD s = shape(0, 0); return pl_Annot_SetSquare(d, &s, nullptr); },
            "/IC [ 0.25 0 0 ] >>"},
        {"circle, cloudy, inset", PL_PDF15, PL_Annot_Circle,
            [&](C_Pdf* d) { PL_AtCircleTD c; static_cast<PL_AtSquareTD&>(c) = shape(1, 3); return pl_Annot_SetCirle(d, &c, nullptr); },
            "/IC [ 0.25 0 0 ] /BE << /S /C /I 2 >> /RD [ 3 0 0 0 ] >>"},
        {"circle, cloudy, 1.4", PL_PDF14, PL_Annot_Circle,
            [&](C_Pdf* d) { PL_AtCircleTD c; static_cast<PL_AtSquareTD&>(c) = shape(1, 3); return pl_Annot_SetCirle(d, &c, nullptr); },
            "/IC [ 0.25 0 0 ] >>"},
        // A PolyLine's interior is RGB even when the caller left it black.
        {"polyline", PL_PDF15, PL_Annot_PolyLine,
            [&](C_Pdf* d) {
                // startEnding stays 0 and is written as /None beside the 5 that gives
                // /ClosedArrow. Border style 1 selects the dashed /S /D, the case in which /BS
                // also carries the dash array.
                PL_AtPolyLineTD p {};
                p.count = 3;
                p.vertices = vertices;
                p.endEnding = 5;
                p.borderStyle = 1;
                p.borderWidth = 2;
                // The dash array lives only inside this lambda, while markupDict closes the page
                // after the lambda has returned. The expected /D [ 3 1 ] therefore relies on the
                // setter having taken the values, not just the pointer.
                const float dash[2] = {3, 1};
                p.dashCount = 2;
                p.dashes = dash;
                return pl_Annot_SetPolyLine(d, &p, nullptr);
            },
            "/IC [ 0 0 0 ] /BS << /Type /Border /S /D /W 2 /D [ 3 1 ] >> /LE [ /None /ClosedArrow ] "
            "/Vertices [ 0 0 10 0 10 10 ] >>"},
        {"polygon", PL_PDF15, PL_Annot_Polygon,
            [&](C_Pdf* d) {
                // The border style stays 0 with a width of 1, and no /BS is expected, unlike the
                // dashed poly-line of width 2.
                PL_AtPolygonTD p {};
                p.count = 3;
                p.vertices = vertices;
                p.borderWidth = 1;
                p.interior[1] = 0.5f;
                p.effectStyle = 1;
                p.effectIntensity = 1;
                return pl_Annot_SetPolygon(d, &p, nullptr);
            },
            "/IC [ 0 0.5 0 ] /BE << /S /C /I 1 >> /Vertices [ 0 0 10 0 10 10 ] >>"},
        {"caret", PL_PDF15, PL_Annot_Caret,
            [&](C_Pdf* d) { PL_AtCaretTD c {{1, 2, 3, 4}, 1}; return pl_Annot_SetCaret(d, &c, nullptr); },
            "/RD [ 1 2 3 4 ] /Sy /P >>"},
        {"text with markup, 1.5", PL_PDF15, PL_Annot_Text,
            [&](C_Pdf* d) {
                PL_AtTextTD t {"Comment"};
                PL_MarkupDataTD m = markupTitled(u"Ann", u"Check", 0.5f);
                return pl_Annot_SetText(d, &t, &m);
            },
            "/Name /Comment /T (Ann) /Subj (Check) /CA 0.5 /CreationDate (D) >>"},
        // PDF 1.3 has no subject, opacity or creation date.
        {"stamp with markup, 1.3", PL_PDF13, PL_Annot_Stamp,
            [&](C_Pdf* d) {
                PL_AtRStampTD t {"Approved"};
                PL_MarkupDataTD m = markupTitled(u"Ann", u"Check", 0.5f);
                return pl_Annot_SetStamp(d, &t, &m);
            },
            "/Name /Approved /T (Ann) >>"},
    };
    for (const Case& c : cases) {
        // markupDict takes a function without a result, so the wrapper passes the setter's code
        // out through this variable. Starting at -1 makes a setter that was not reached fail the
        // check for 0.
        PL_ERROR result = -1;
        const std::string dict = markupDict(c.version, c.type, [&](C_Pdf* d) { result = c.set(d); });
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(dict, c.dict) << c.what;
    }
}

// Types newer than the document: begun, set (answering 0) and never
// written, nor listed in the page's /Annots.
TEST(PdfMarkupAnnotsTest, VersionGates)
{
    const float quad[8] = {};
    struct Case {
        PL_Version version;
        PL_AnnotTypeE type;
        std::function<PL_ERROR(C_Pdf*)> set;
    };
    const Case cases[] = {
        {PL_PDF13, PL_Annot_Squiggly,
            [&](C_Pdf* d) { PL_AtSquigglyTD q; q.count = 1; q.quads = quad; return pl_Annot_SetSquiggly(d, &q, nullptr); }},
        {PL_PDF14, PL_Annot_PolyLine, [](C_Pdf* d) { PL_AtPolyLineTD p {}; return pl_Annot_SetPolyLine(d, &p, nullptr); }},
        {PL_PDF14, PL_Annot_Polygon, [](C_Pdf* d) { PL_AtPolygonTD p {}; return pl_Annot_SetPolygon(d, &p, nullptr); }},
        {PL_PDF14, PL_Annot_Caret, [](C_Pdf* d) { PL_AtCaretTD c {}; return pl_Annot_SetCaret(d, &c, nullptr); }},
    };
    for (const Case& c : cases) {
        AnnotDoc d(c.version);
        d.page();
        ASSERT_EQ(pl_Annot_Bgn(d.doc, c.type, 0, 0), 0) << c.type;
        // A setter whose type is too new answers 0 just like one that stored its data, so the
        // result can't reveal the gate. The finished file has to: no annotation object, and no
        // /Annots key, not even an empty list.
        EXPECT_EQ(c.set(d.doc), 0) << c.type;
        pl_Annot_End(d.doc);
        d.closePage();
        d.close();
        EXPECT_TRUE(d.annotations().empty()) << c.type;
        EXPECT_EQ(d.pdf.find("/Annots"), std::string::npos) << c.type;
    }
    // From their version on they are written.
    AnnotDoc d(PL_PDF15);
    d.page();
    ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Caret, 0, 0), 0);
    PL_AtCaretTD caret {};
    EXPECT_EQ(pl_Annot_SetCaret(d.doc, &caret, nullptr), 0);
    // No pl_Annot_End comes before this close, yet one annotation is expected: closing the page
    // has to write the annotation still open.
    d.closePage();
    d.close();
    EXPECT_EQ(d.annotations().size(), 1u);
}

// Values that have no name in the file, and a setter of another type than
// the entry's, are refused naming the parameter; nothing is stored.
TEST(PdfMarkupAnnotsTest, RefusedParameters)
{
    struct Case {
        PL_AnnotTypeE type;
        std::function<PL_ERROR(C_Pdf*)> set;
        const char* parameter;
    };
    const Case cases[] = {
        {PL_Annot_Square, [](C_Pdf* d) { PL_AtSquareTD s {}; s.effectStyle = 2; return pl_Annot_SetSquare(d, &s, nullptr); },
            "BorderEffect"},
        {PL_Annot_Polygon, [](C_Pdf* d) { PL_AtPolygonTD p {}; p.effectStyle = -1; return pl_Annot_SetPolygon(d, &p, nullptr); },
            "BorderEffect"},
        {PL_Annot_Caret, [](C_Pdf* d) { PL_AtCaretTD c {}; c.symbol = 2; return pl_Annot_SetCaret(d, &c, nullptr); },
            "CaretSymbol"},
        {PL_Annot_Sound, [](C_Pdf* d) { PL_AtSoundTD s {}; s.compression = 8; return pl_Annot_SetSound(d, &s, nullptr); },
            "Compression"},
        {PL_Annot_Sound, [](C_Pdf* d) { PL_AtSoundTD s {}; s.encoding = 4; return pl_Annot_SetSound(d, &s, nullptr); },
            "Encoding"},
        {PL_Annot_Line, [](C_Pdf* d) { PL_AtTextTD t {"Note"}; return pl_Annot_SetText(d, &t, nullptr); }, "AnnotType"},
    };
    // Each row gets a document of its own, so the message and the stored data belong to that row
    // alone. The last row begins a Line and calls the text setter, which tests the type check and
    // not a value.
    for (const Case& c : cases) {
        AnnotDoc d(PL_PDF15);
        d.page();
        ASSERT_EQ(pl_Annot_Bgn(d.doc, c.type, 0, 0), 0);
        EXPECT_EQ(c.set(d.doc), 3314) << c.parameter;
        EXPECT_EQ(annotMessage(d.doc), std::string("Invalid Annotation Parameter Error\nParameter type is : ") + c.parameter);
        // The entry made by pl_Annot_Bgn remains in the page's list after the refusal. Its variant
        // must still hold monostate, the state in which no setter has stored a record.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(d.doc->page.annotations.back().data)) << c.parameter;
    }
}

// Sound with samples (a stream) and with a file (no stream), movies with
// and without rotation and activation; file names kept as they stand.
TEST(PdfMarkupAnnotsTest, SoundAndMovie)
{
    // The four bytes have no terminating zero, so sampleLength is what tells the writer where they
    // end.
    const uint8_t samples[4] = {'a', 'b', 'c', 'd'};
    PL_AtSoundTD inMemory {};
    inMemory.compression = 1;
    inMemory.rate = 8000;
    inMemory.encoding = 1;
    inMemory.samples = samples;
    inMemory.sampleLength = 4;
    inMemory.icon = "Speaker";
    // The copy shares the sample pointer and differs in channels and bits alone, so the two sound
    // objects differ just by /C 2 and /B 16.
    PL_AtSoundTD withChannels = inMemory;
    withChannels.channels = 2;
    withChannels.bits = 16;
    // Source 1 selects the file name; the records above leave source at 0 and use the samples in
    // memory.
    PL_AtSoundTD fromFile {};
    fromFile.source = 1;
    fromFile.file = "C:\\media\\a.wav";
    PL_AtMovieTD plain {};
    plain.wideFile = u"clip.mov";
    plain.aspectWidth = 320;
    plain.aspectHeight = 240;
    plain.play = true;
    // With play set and no activation, /A is the plain value true. Once activation is set, /A
    // becomes a dictionary built from the fields below, where mode 2 is written as /Repeat.
    PL_AtMovieTD turned = plain;
    turned.rotation = 90;
    turned.activation = true;
    turned.mode = 2;
    turned.duration = 5;
    turned.scaleFirst = 1;
    turned.scaleSecond = 2;
    turned.showControls = true;

    AnnotDoc d(PL_PDF15);
    d.page();
    // Each pl_Annot_Bgn follows the previous setter without a pl_Annot_End between them, and five
    // annotations are still expected. Their order fixes the indexes used below: 0 to 2 are the
    // sounds, 3 and 4 the movies.
    for (PL_AtSoundTD* sound : {&inMemory, &withChannels, &fromFile}) {
        ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Sound, 0, 0), 0);
        EXPECT_EQ(pl_Annot_SetSound(d.doc, sound, nullptr), 0);
    }
    for (PL_AtMovieTD* movie : {&plain, &turned}) {
        ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Movie, 0, 0), 0);
        EXPECT_EQ(pl_Annot_SetMovie(d.doc, movie), 0);
    }
    pl_Annot_End(d.doc);
    d.closePage();
    d.close();
    const std::vector<std::string> annots = d.annotations();
    ASSERT_EQ(annots.size(), 5u);
    auto tail = [](const std::string& text) { return text.substr(text.find("/Border[ 0 0 1 ] ") + 17); };
    auto soundObject = [&](const std::string& annot) {
        // The search runs from the end because the subtype is also called /Sound; the last match
        // is the key with the object reference. stoi stops at the first blank, so "12 0 R" gives
        // object 12.
        const size_t at = annot.rfind("/Sound ") + 7;
        return d.object(std::stoi(annot.substr(at)));
    };
    // No channels and no bits: neither /C nor /B.
    EXPECT_EQ(soundObject(annots[0]).substr(0, soundObject(annots[0]).find("/Length")),
        "<< /CO /FlateDecode/Type /Sound /R 8000 /E /Signed ");
    // The samples are expected exactly as given although /CO names a compression: the entry
    // describes the caller's data, and the writer doesn't compress it.
    EXPECT_NE(soundObject(annots[0]).find("stream abcd endstream"), std::string::npos);
    EXPECT_EQ(soundObject(annots[1]).substr(0, soundObject(annots[1]).find("/Length")),
        "<< /CO /FlateDecode/Type /Sound /R 8000 /C 2/B 16 /E /Signed ");
    EXPECT_EQ(tail(annots[0]).substr(0, 13), "/Name /Speake");
    // A sound file: no stream, the path as it stands.
    EXPECT_EQ(soundObject(annots[2]), "<</Type /Sound /F (C:\\\\media\\\\a.wav) >>");
    // Rotation 0 closes the movie dictionary after /Poster; start 0 is
    // left out.
    const std::string movie = tail(annots[3]), turnedMovie = tail(annots[4]);
    EXPECT_EQ(movie.substr(movie.find("R/Aspect")), "R/Aspect [ 320 240 ] /Poster false >> /A true >>");
    EXPECT_EQ(turnedMovie.substr(turnedMovie.find("R/Aspect")),
        "R/Aspect [ 320 240 ] /Poster false /Rotate 90>> /A << /FWScale [ 1 2 ] /Mode /Repeat /Duration 5 "
        "/ShowControls true >> >>");
    // 13 is the length of "/Movie << /F ", after which the object number of the file specification
    // starts.
    EXPECT_EQ(d.object(std::stoi(movie.substr(movie.find("/Movie << /F ") + 13))),
        "<</Type /Filespec /F (clip.mov) >>");
}

// A file attachment embeds the file's bytes through a file specification
// of its own; a file that cannot be read fails the page close with its
// name, and no name at all is refused at once.
TEST(PdfMarkupAnnotsTest, FileAttachments)
{
    const ScratchDir dir;
    const std::string path = dir / "annot-attached.csv";
    {
        // The inner block closes the stream, so the bytes are on disk before the page close reads
        // them. Binary mode keeps each line end at one byte, which makes the file the 8 bytes that
        // /Size is checked against.
        std::ofstream file(path, std::ios::binary);
        file << "a,b\n1,2\n";
    }
    AnnotDoc d(PL_PDF15);
    d.page();
    ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_FileAttachment, 0, 0), 0);
    PL_AtFAttcTD record {};
    record.file = path.c_str();
    record.icon = "Paperclip";
    record.creationDate = PdfDateFields {2026, 12, 1, 10, 0, 0, 0, 0, 0};
    record.modDate = PdfDateFields {2026, 13, 1, 10, 0, 0, 0, 0, 0}; // month 13: left out
    // The flags stay 0 here and the creation date is expected as an empty string, whereas the
    // records from markupTitled, with flags 1, give (D).
    PL_MarkupDataTD markup {};
    markup.title = u"Reviewer";
    EXPECT_EQ(pl_Annot_SetAttFile(d.doc, &record, &markup), 0);
    pl_Annot_End(d.doc);
    d.closePage();
    d.close();
    const std::vector<std::string> annots = d.annotations();
    ASSERT_EQ(annots.size(), 1u);
    const std::string& annot = annots[0];
    const size_t fs = annot.find("/FS ");
    ASSERT_NE(fs, std::string::npos) << annot;
    // The right side ends with the annotation's own text from /FS on, so this compares just the
    // stretch between /Name and /FS. The object number after /FS can't be known beforehand and is
    // followed in the next steps: annotation, file specification, embedded stream.
    EXPECT_EQ(annot.substr(annot.find("/Name")), "/Name /Paperclip /T (Reviewer) /CreationDate () " + annot.substr(fs));
    const std::string spec = d.object(std::stoi(annot.substr(fs + 4)));
    EXPECT_EQ(spec.substr(0, spec.find("/EF")), "<< /F (" + path + ") /UF (" + path + ") /Type /Filespec ");
    const std::string stream = d.object(std::stoi(spec.substr(spec.find("/EF << /F ") + 10)));
    EXPECT_NE(stream.find("/Size 8 "), std::string::npos) << stream;
    EXPECT_NE(stream.find("/CreationDate (D)"), std::string::npos) << stream;
    EXPECT_EQ(stream.find("/ModDate"), std::string::npos) << stream;
    EXPECT_NE(stream.find("stream a,b 1,2 endstream"), std::string::npos) << stream;
    EXPECT_QPDF_ACCEPTS(d.pdf, "file-attachment");

    AnnotDoc missing(PL_PDF15);
    missing.page();
    ASSERT_EQ(pl_Annot_Bgn(missing.doc, PL_Annot_FileAttachment, 0, 0), 0);
    PL_AtFAttcTD nothing {};
    EXPECT_EQ(pl_Annot_SetAttFile(missing.doc, &nothing, nullptr), 3316);
    EXPECT_EQ(annotMessage(missing.doc), "Empty File Name Error");
    // The refused record leaves the annotation open, so a second record can go into it. A name
    // that is present is accepted without opening the file; the failure comes at the page close.
    PL_AtFAttcTD gone {};
    gone.wideFile = u"/no/such/dir/gone.png";
    EXPECT_EQ(pl_Annot_SetAttFile(missing.doc, &gone, nullptr), 0);
    EXPECT_EQ(pl_ClosePage(missing.doc, false, false), 3301);
    EXPECT_EQ(annotMessage(missing.doc), "File Open Error,File name is : /no/such/dir/gone.png");
}

// With top-down coordinates the pop-up is turned into the page's space as
// the annotation's rectangle is: the same rectangle given for both lands
// on the same place.
TEST(PdfMarkupAnnotsTest, PopupOfATopDownDocument)
{
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    std::ostringstream out;
    ASSERT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordTopDown, 600, 800), 0);
    ASSERT_EQ(pl_CreatePage(doc), 0);
    ASSERT_EQ(pl_Annot_Bgn(doc, PL_Annot_Text, 0, 0), 0);
    // On a page 800 high, 70 and 20 from the top become 800 - 70 = 730 and 800 - 20 = 780, which
    // gives the rectangle [ 10 730 110 780 ] searched for below.
    PL_CommDataTD common = annotCommon(10, 70, 110, 20);
    ASSERT_EQ(pl_Annot_SetCommData(doc, &common), 0);
    PL_AtPopUpTD popup {10, 70, 110, 20, true};
    PL_MarkupDataTD markup {};
    markup.popup = &popup;
    PL_AtTextTD text {"Note"};
    ASSERT_EQ(pl_Annot_SetText(doc, &text, &markup), 0);
    pl_Annot_End(doc);
    ASSERT_EQ(pl_ClosePage(doc, false, false), 0);
    ASSERT_EQ(pl_ClosePdf(doc), 0);
    pl_Finish(&doc);
    const std::string pdf = out.str();
    // One match comes from the text annotation and one from its pop-up. A pop-up left unturned
    // would keep 70 and 20 and bring the count down to 1.
    size_t rects = 0;
    for (size_t at = pdf.find("/Rect [ 10 730 110 780 ]"); at != std::string::npos;
         at = pdf.find("/Rect [ 10 730 110 780 ]", at + 1))
        ++rects;
    EXPECT_EQ(rects, 2u) << pdf;
}

} // namespace
