#pragma once

// Real PDF files and outside tools for the page import's tests: the files
// of the shared PDF corpora (when that folder is there), files that qpdf
// makes at run time from a small fixture (object streams, cross-reference
// streams, compressed and linearized variants), the object table as qpdf
// reads it, and the Python helper oracle/pdf_oracle.py (qpdf's JSON, and
// pikepdf for comparing objects). Every tool is optional: a caller skips
// with a message when it is missing.

#include "ScratchDir.h"
#include "SharedData.h"
#include "SourceFile.h"
#include "ToolRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace RynPageImportNS {

struct OracleFile {
    std::string path;
    std::string name;
    bool encrypted = false; // has passwords listed, or qpdf says so
    bool clean = false;     // qpdf --check passes without warnings
};

// The module's tests folder.
inline std::filesystem::path testsDir()
{
    return std::filesystem::path(OYL_TEST_DATA_DIR).parent_path();
}

// The files of one corpus list that are present; missing ones are counted.
inline std::vector<OracleFile> corpusFiles(const std::string& folder, int& missing)
{
    std::vector<OracleFile> files;
    for (const OylTest::CorpusEntry& e : OylTest::corpusEntries(folder, &missing)) {
        OracleFile f;
        f.path = e.path.string();
        f.name = e.name;
        f.encrypted = !e.column("user_password").empty() || !e.column("owner_password").empty();
        f.clean = e.column("qpdf_check") == "clean";
        files.push_back(f);
    }
    return files;
}

// A small document of two pages written here: a classic table, a font, a
// content stream in plain text and one in hexadecimal, an annotation, an
// information dictionary.
inline std::string fixtureDocument()
{
    const std::string page1 = "BT /F1 24 Tf 20 100 Td (Hello \\(one\\)) Tj ET 0 0 1 rg 10 10 50 50 re f";
    std::string page2Hex;
    for (const unsigned char c : std::string("BT /F1 18 Tf 30 60 Td <48690a> Tj ET")) {
        static const char* digits = "0123456789ABCDEF";
        page2Hex += digits[c >> 4];
        page2Hex += digits[c & 15];
    }
    page2Hex += ">";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 200 200] >>",
        "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Resources << /Font << /F1 7 0 R >> >> "
        "/Annots [8 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /Contents 6 0 R /Resources << /Font << /F1 7 0 R >> >> "
        "/Rotate 90 >>",
        "<< /Length " + std::to_string(page1.size()) + " >>\nstream\n" + page1 + "\nendstream",
        "<< /Length " + std::to_string(page2Hex.size()) + " /Filter /ASCIIHexDecode >>\nstream\n"
            + page2Hex + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Annot /Subtype /Text /Rect [10 150 30 170] /Contents (A note) /P 3 0 R >>",
        "<< /Title (Fixture) /Producer <54657374> >>",
    };
    std::string out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t o : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", o);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1)
        + " /Root 1 0 R /Info 9 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// A PostScript program of two pages with text and an RGB image, for
// Ghostscript to write as a PDF file of another producer's making.
inline std::string fixtureProgram()
{
    std::string image;
    for (int i = 0; i < 64; ++i) {
        char pixel[8];
        std::snprintf(pixel, sizeof pixel, "%02x%02x%02x", i * 4, 255 - i * 4, (i * 37) % 256);
        image += pixel;
    }
    return "%!PS\n/Times-Roman findfont 24 scalefont setfont\n72 700 moveto (Hello (nested)) show\n"
           "gsave 100 100 translate 200 200 scale\n8 8 8 [8 0 0 -8 0 8] <"
        + image
        + "> false 3 colorimage grestore\nshowpage\n"
          "/Helvetica findfont 18 scalefont setfont\n72 600 moveto (Second page) show showpage\n";
}

inline void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The fixture and what qpdf makes of it (and Ghostscript's file of the
// fixture program, when Ghostscript is there), written into dir. Without
// qpdf only the fixture itself.
inline std::vector<OracleFile> generatedFiles(const ScratchDir& dir)
{
    std::vector<OracleFile> files;
    const std::string fixture = dir / "fixture.pdf";
    writeText(fixture, fixtureDocument());
    files.push_back({fixture, "generated/fixture.pdf", false, true});
    if (haveTool("gs")) {
        const std::string program = dir / "fixture.ps";
        writeText(program, fixtureProgram());
        const std::string written = dir / "ghostscript.pdf";
        if (runTool("gs", "-q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o " + shellQuoted(written)
                              + " " + shellQuoted(program))
                .exitCode
            == 0)
            files.push_back({written, "generated/ghostscript.pdf", false, true});
    }
    if (!haveTool("qpdf"))
        return files;
    const struct {
        const char* name;
        const char* options;
    } variants[] = {
        {"object-streams", "--object-streams=generate --compress-streams=y"},
        {"compressed", "--compress-streams=y --recompress-flate --object-streams=disable"},
        {"qdf", "--qdf --object-streams=disable"},
        {"linearized", "--linearize --object-streams=generate"},
        {"predictor-xref", "--object-streams=generate --compress-streams=y --newline-before-endstream"},
    };
    for (const auto& v : variants) {
        const std::string path = dir / (std::string(v.name) + ".pdf");
        const ToolRun run = runTool("qpdf", std::string(v.options) + " " + shellQuoted(fixture) + " "
                                                + shellQuoted(path));
        if (run.exitCode == 0)
            files.push_back({path, std::string("generated/") + v.name + ".pdf", false, true});
    }
    if (files.size() > 1 && files[1].name == "generated/ghostscript.pdf") {
        const std::string path = dir / "ghostscript-object-streams.pdf";
        if (runTool("qpdf", "--object-streams=generate " + shellQuoted(files[1].path) + " "
                                + shellQuoted(path))
                .exitCode
            == 0)
            files.push_back({path, "generated/ghostscript-object-streams.pdf", false, true});
    }
    return files;
}

// The files of both shared corpora that are present, then the generated
// ones; note tells when no corpus file is there.
inline std::vector<OracleFile> oracleFiles(const ScratchDir& dir, std::string& note)
{
    int missing = 0;
    std::vector<OracleFile> files = corpusFiles("pdf", missing);
    const std::vector<OracleFile> import = corpusFiles("pdf-import", missing);
    files.insert(files.end(), import.begin(), import.end());
    if (files.empty())
        note = "no file of the shared corpora is present (" + std::to_string(missing)
            + " listed); only generated files are read";
    const std::vector<OracleFile> generated = generatedFiles(dir);
    files.insert(files.end(), generated.begin(), generated.end());
    return files;
}

// The text with every run of white space made one space: content
// operators do not depend on the white space between them.
inline std::string collapsedSpace(const std::string& text)
{
    std::string out;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\0') {
            space = true;
            continue;
        }
        if (space && !out.empty())
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// Fills the reader's object table as qpdf --show-xref reads it. False when
// qpdf cannot read the file.
inline bool fillTableFromQpdf(const std::string& path, CSourFile& reader)
{
    const ToolRun run = runTool("qpdf", "--show-xref " + shellQuoted(path));
    if (run.exitCode != 0 && run.exitCode != 3)
        return false;
    std::istringstream lines(run.output);
    bool any = false;
    for (std::string line; std::getline(lines, line);) {
        int num = 0, gen = 0;
        long long offset = 0;
        int stream = 0, index = 0;
        XrefEntry e;
        if (std::sscanf(line.c_str(), "%d/%d: uncompressed; offset = %lld", &num, &gen, &offset) == 3) {
            e.type = 1;
            e.offset = static_cast<int32_t>(offset);
            reader.fileInfo.knownPositions.insert(offset);
        } else if (std::sscanf(line.c_str(), "%d/%d: compressed; stream = %d, index = %d", &num,
                               &gen, &stream, &index)
                   == 4) {
            e.type = 2;
            e.offset = stream;
            e.streamIndex = index;
        } else {
            continue;
        }
        e.objNum = num;
        e.genNum = gen;
        reader.fileInfo.xrefEntries.insert(e);
        any = true;
    }
    return any;
}

// A Python 3 that has pikepdf (the system one first), or "".
inline std::string pythonWithPikepdf()
{
    for (const char* python : {"/usr/bin/python3", "python3"})
        if (std::system((std::string(python) + " -c 'import pikepdf' >/dev/null 2>&1").c_str()) == 0)
            return python;
    return "";
}

inline std::string oracleScript()
{
    return (testsDir() / "oracle" / "pdf_oracle.py").string();
}

} // namespace RynPageImportNS
