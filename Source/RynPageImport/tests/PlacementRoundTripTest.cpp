// Pages placed the way the writer places them: a test-only assembler puts
// each page's content into a form XObject with getPageRes as its resources
// and writes every entry of the imported-object map under its number, the
// pair table handed back from page to page. The file must pass qpdf
// --check and show each source page's pixels.

#include "PagePlacer.h"
#include "PdfOracle.h"
#include "SecurityRecords.h"

#include <RynPageImport/PageImport.h>

#include <gtest/gtest.h>

#include <Codec/PcryptSecurity.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace RynPageImportNS {
namespace {

// %g keeps at most six significant digits and drops trailing zeros, so 612.0f is written as 612
// and 595.276f as 595.276.
std::string number(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// How the assembled file is encrypted: the handler's record with the file
// key, and the dictionary's own entries; no cipher for a plain file.
struct OutputCipher {
    const char* name;
    // Written as /R and /V; from revision 5 on, encryptDictionary also adds /OE, /UE and /Perms.
    int32_t revision;
    int32_t version;
    int32_t bits;
    int32_t method; // 0 none, 1 RC4, 2 AES-128, 3 AES-256
    // For a real cipher, the test fills this with setUpEncryption before placeAll runs. The file
    // key, password entries and ID must all come from that one call, or the written dictionary
    // would not match the encrypted streams.
    pcrypt::PDFEncryptionTD record;
    OutputSecurity security() const
    {
        OutputSecurity s;
        if (method == 0)
            return s;
        s.key = record.fileKey;
        // Taken from the key itself rather than from bits, so a 16-byte key gives 128.
        s.keyLengthBits = static_cast<int32_t>(record.fileKey.size() * 8);
        s.cipherKind = method;
        s.passwordState = 4;
        return s;
    }
};

std::string hexOf(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out = "<";
    // The unsigned type matters: a byte such as 0xE2 in a signed char would be negative, and the
    // shift would index before the digits.
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out + ">";
}

// The top-level /Length counts bits while the one inside /StdCF counts bytes, so AES 128 writes
// 128 and 16. RC4 needs no crypt filter and leaves out /CF, /StmF and /StrF.
std::string encryptDictionary(const OutputCipher& c)
{
    const pcrypt::PDFEncryptionTD& r = c.record;
    std::string d = "<< /Filter /Standard /V " + std::to_string(c.version) + " /R " + std::to_string(c.revision)
        + " /Length " + std::to_string(c.bits) + " /P " + std::to_string(r.P) + " /O " + hexOf(r.O) + " /U "
        + hexOf(r.U);
    if (c.method >= 2)
        d += std::string(" /CF << /StdCF << /CFM ") + (c.method == 2 ? "/AESV2" : "/AESV3")
            + " /AuthEvent /DocOpen /Length " + std::to_string(c.bits / 8) + " >> >> /StmF /StdCF /StrF /StdCF";
    if (c.revision >= 5)
        d += " /OE " + hexOf(r.OE) + " /UE " + hexOf(r.UE) + " /Perms " + hexOf(r.Perms);
    return d + " >>";
}

// A stream object of the assembler, encrypted for its number.
std::string streamObject(const std::string& keys, std::string data, const OutputCipher& cipher, int num)
{
    // Encryption comes before the size is taken, because AES adds an initialization vector and
    // padding. The number must be the one the object is stored under, since RC4 and AES-128 derive
    // each object's key from it.
    encryptForOutput(cipher.security(), num, 0, data);
    return "<< " + keys + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// The assembled file, or "" when a page is refused.
std::string placeAll(CRynPageImport& import, std::string& failure, const OutputCipher& cipher)
{
    // The importer gets the file key before any page is chosen, because the objects from its map
    // go into the file as they are, without passing through streamObject.
    if (cipher.method != 0
        && import.setEncryptKey(reinterpret_cast<const unsigned char*>(cipher.record.fileKey.data()),
                                static_cast<int>(cipher.record.fileKey.size()), cipher.revision)
            != 0) {
        failure = "setEncryptKey";
        return "";
    }
    std::map<int, std::string> objects;
    // Numbers 1 and 2 are kept for the catalog and the page tree, which is written last because it
    // needs the complete list of kids.
    int next = 3;
    std::string kids;
    std::vector<Old2NewPair> pairs;
    for (int page = 1; page <= import.getPageCount(); ++page) {
        import.setOld2NewObjectVector(pairs);
        if (import.setPageNo(page) != 0) {
            failure = "setPageNo " + std::to_string(page);
            return "";
        }
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int rotate = 0;
        if (import.getPageBox(BOX_CROP_CLIPPED, x1, y1, x2, y2) != 0 || import.getPageRotate(rotate) != 0) {
            failure = "box or rotation of page " + std::to_string(page);
            return "";
        }
        // Three numbers go to this page's own objects and the next ones to the imported objects.
        // On the first page these are 3, 4 and 5, and the import starts at 6.
        const int form = next++;
        const int pageObject = next++;
        const int content = next++;
        import.setStartObjNo(next);
        // Reserves one number for each map entry, so a map of 7 entries starting at 6 takes 6 to
        // 12 and the next page's form gets 13.
        next += static_cast<int>(import.objectMap.size());
        const std::string* resources = nullptr;
        const std::string* data = nullptr;
        if (import.getPageRes(&resources, form) != 0 || import.getPageContents(&data) != 0) {
            failure = "resources or content of page " + std::to_string(page);
            return "";
        }
        // The same box serves as the form's /BBox and the page's /MediaBox, so the form needs no
        // matrix to land in place. Rotation is left to the page's /Rotate.
        const std::string bbox = "[" + number(x1) + " " + number(y1) + " " + number(x2) + " " + number(y2) + "]";
        objects[form] = streamObject("/Type /XObject /Subtype /Form /BBox " + bbox + " /Resources " + *resources,
                                     *data, cipher, form);
        objects[content] = streamObject("", "q /Fm0 Do Q", cipher, content);
        objects[pageObject] = "<< /Type /Page /Parent 2 0 R /MediaBox " + bbox + " /Rotate " + std::to_string(rotate)
            + " /Resources << /XObject << /Fm0 " + std::to_string(form) + " 0 R >> >> /Contents "
            + std::to_string(content) + " 0 R >>";
        // Entries without text are skipped; storing one would put an empty object under its
        // number, or replace the text already there.
        for (auto it = import.objectMap.begin(); it != import.objectMap.end(); import.next(it))
            if (!it->second.empty())
                objects[it->first.first] = it->second;
        kids += std::to_string(pageObject) + " 0 R ";
        // Taken after the page's objects are stored and handed back before the next setPageNo, so
        // a font shared by two pages can keep its first number.
        pairs = import.getOld2NewObjectVector();
    }
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    // The number is used up even for a plain file, which then has no object under it; next stays
    // one above the highest number given out.
    const int encrypt = next++;
    // This dictionary bypasses encryptForOutput: a reader needs its strings in the clear to work
    // out the key.
    if (cipher.method != 0)
        objects[encrypt] = encryptDictionary(cipher);
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(import.getPageCount()) + " >>";
    // This has to be the ID given to setUpEncryption, because up to revision 4 the key is derived
    // from it.
    const std::string id = hexOf(cipher.record.ID);
    return classicFile(objects, next,
                       " /ID [" + id + " " + id + "]"
                           + (cipher.method != 0 ? " /Encrypt " + std::to_string(encrypt) + " 0 R" : std::string()));
}

// Prints the objects of a file that nothing reached from the trailer
// names.
const char* const kUnreferenced = "import pikepdf,sys\n"
                                  "pdf = pikepdf.open(sys.argv[1])\n"
                                  "seen, todo = set(), [pdf.trailer]\n"
                                  "while todo:\n"
                                  "    o = todo.pop()\n"
                                  "    if isinstance(o, pikepdf.Object) and o.is_indirect:\n"
                                  "        if o.objgen in seen: continue\n"
                                  "        seen.add(o.objgen)\n"
                                  "    if isinstance(o, pikepdf.Stream): o = o.stream_dict\n"
                                  "    if isinstance(o, pikepdf.Dictionary): todo.extend(o[k] for k in o.keys())\n"
                                  "    elif isinstance(o, pikepdf.Array): todo.extend(o)\n"
                                  "for o in pdf.objects:\n"
                                  "    if o.objgen != (0, 0) and o.objgen not in seen: print(o.objgen)\n";


TEST(PlacementRoundTripTest, PlacedPagesShowTheSourcePixels)
{
    if (!haveTool("qpdf") || !haveTool("pdftoppm"))
        GTEST_SKIP() << "qpdf and poppler-utils are needed";
    const ScratchDir dir;
    std::string note;
    std::vector<OracleFile> files = oracleFiles(dir, note);
    // Encrypted sources (opening without a password) of the first two
    // generated files.
    for (size_t i = 0, made = 0; i < files.size() && made < 2; ++i) {
        // The list grows during this loop, hence the index instead of an iterator. The added names
        // start with "secured/", so this prefix test never picks them up as sources.
        if (files[i].name.rfind("generated/", 0) != 0)
            continue;
        for (const char* aes : {"y", "n"}) {
            const std::string path = dir / ("secured-" + std::to_string(i) + aes + ".pdf");
            if (runTool("qpdf", "--allow-weak-crypto --encrypt '' owner 128 --use-aes=" + std::string(aes) + " -- "
                                    + shellQuoted(files[i].path) + " " + shellQuoted(path))
                    .exitCode
                == 0)
                files.push_back({path, "secured/" + files[i].name + (aes[0] == 'y' ? " AES" : " RC4"), false, true});
        }
        // Counts source files, not copies: two sources with AES and RC4 give up to four secured
        // files. They are listed as not encrypted so that the filter below keeps them.
        ++made;
    }
    std::vector<OutputCipher> ciphers = {
        {"plain", 0, 0, 0, 0, {}},        {"RC4 40", 2, 1, 40, 1, {}},      {"RC4 128", 3, 2, 128, 1, {}},
        {"AES 128", 4, 4, 128, 2, {}},    {"AES 256", 6, 5, 256, 3, {}},
    };
    for (OutputCipher& c : ciphers) {
        // Set before the plain case is skipped, since placeAll writes an /ID for every file.
        c.record.ID = std::string("0123456789abcdef");
        if (c.method == 0)
            continue;
        c.record.R = c.revision;
        c.record.V = c.version;
        c.record.Length = c.bits;
        c.record.cryptMethod = c.method;
        pcrypt::PDFPasswordTD passwords;
        passwords.userPassword = "u";
        passwords.ownerPassword = "o";
        passwords.Length = c.bits;
        passwords.R = c.revision;
        std::string error;
        ASSERT_TRUE(pcrypt::setUpEncryption(c.record, passwords, &error)) << c.name << ": " << error;
    }
    const std::string python = pythonWithPikepdf();
    int pages = 0;
    for (const OutputCipher& cipher : ciphers) {
        for (const OracleFile& f : files) {
            // Files that need a password or already draw qpdf warnings are left out, so a failed
            // check below points to the placement.
            if (f.encrypted || !f.clean)
                continue;
            const std::string label = f.name + " (" + cipher.name + ")";
            std::ifstream in(f.path, std::ios::binary);
            CRynPageImport import(in, "");
            ASSERT_EQ(import.init(), 0) << label;
            std::string failure;
            const std::string placed = placeAll(import, failure, cipher);
            ASSERT_FALSE(placed.empty()) << label << ": " << failure;
            const std::string out = dir / "placed.pdf";
            writeText(out, placed);
            // Exit code 0 means neither errors nor warnings; qpdf returns 3 for warnings alone.
            // The password is the user password set above.
            const ToolRun check = runTool("qpdf", "--password=u --check " + shellQuoted(out));
            EXPECT_EQ(check.exitCode, 0) << label << "\n" << check.output;
            // Plain output only, as the script opens the file without a password. It prints each
            // unreached object, so empty output is the pass.
            if (!python.empty() && cipher.method == 0) {
                // Every object written is named by another: nothing is
                // copied for nothing.
                const ToolRun unreferenced = runTool(python, "-c " + shellQuoted(kUnreferenced) + " " + shellQuoted(out));
                EXPECT_EQ(unreferenced.exitCode, 0) << label << ": " << unreferenced.output;
                EXPECT_EQ(unreferenced.output, "") << label;
            }
            for (int page = 1; page <= import.getPageCount(); ++page) {
                const std::string n = std::to_string(page);
                const std::string a = dir / "source";
                const std::string b = dir / "placed";
                // Annotations are hidden because the placed page has no /Annots, while a source
                // page may, as the fixture's first page does. At 36 dpi a 200-point side becomes
                // 100 pixels.
                runTool("pdftoppm", "-r 36 -hide-annotations -f " + n + " -l " + n + " -singlefile "
                                        + shellQuoted(f.path) + " " + shellQuoted(a));
                runTool("pdftoppm", "-r 36 -hide-annotations -upw u -f " + n + " -l " + n + " -singlefile "
                                        + shellQuoted(out) + " " + shellQuoted(b));
                const std::string sourcePixels = readAllBytes(a + ".ppm");
                // Without this check, two failed renderings would compare as equal empty strings.
                EXPECT_FALSE(sourcePixels.empty()) << label;
                // Compared inside EXPECT_TRUE so that a mismatch does not print both images.
                EXPECT_TRUE(sourcePixels == readAllBytes(b + ".ppm")) << label << " page " << page;
                // Removed so that a later failed rendering cannot be compared using this page's
                // image.
                std::remove((b + ".ppm").c_str());
                ++pages;
            }
        }
    }
    // Guards against passing with hardly anything compared. The fixture, its five qpdf variants
    // and four secured copies, at two pages each, already give 20 pages, or 100 over the five
    // ciphers.
    EXPECT_GT(pages, 50);
    std::printf("%d pages placed and compared\n", pages);
}

} // namespace
} // namespace RynPageImportNS
