/*
 * Exercises the file, stream and message helpers reached through a PdfTestDoc. Failures are
 * checked by return code and, where a message is expected, by the exact text left in errorMessage.
 * Each test builds its own document, so state recorded by one does not reach the next. The last
 * test also checks a few small lookups: font kinds, the action map and WinAnsi bytes.
 */
#include "PdfErrors.h"
#include "PdfFileAccess.h"
#include "PdfTestDoc.h"

#include <KwCommon/KwMemStream.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

TEST(PdfFileAccessTest, OpeningFiles)
{
    PdfTestDoc d;
    const UnicodeString missing(u"/nonexistent-dir/x.png");
    std::unique_ptr<std::ifstream> in;
    // Without reporting, a missing file records no message.
    EXPECT_EQ(d->openInputFile(missing, in, false), PL_ERR_FILE_OPEN);
    EXPECT_EQ(in, nullptr);
    EXPECT_EQ(d->errorMessage, u"");
    EXPECT_EQ(d->openInputFile(missing, in, true), PL_ERR_FILE_OPEN);
    EXPECT_EQ(d->errorMessage, u"File Open Error,File name is : /nonexistent-dir/x.png");
    EXPECT_EQ(d->lastError, PL_ERR_FILE_OPEN);

    std::unique_ptr<std::ofstream> out;
    EXPECT_EQ(d->openFileStream(u"/nonexistent-dir/out.pdf", out, false), PL_ERR_FILE_OPEN);
    EXPECT_EQ(out, nullptr);

    // The process id in the name keeps test programs running at the same time from sharing the
    // file.
    const std::string path
        = (std::filesystem::temp_directory_path()
              / (std::to_string(getpid()) + "-RynPdfOutFileAccessTest.pdf"))
              .string();
    EXPECT_EQ(d->openFileStream(UnicodeString::fromUTF8(path), out, false), 0);
    *out << "abc";
    // Destroying the stream flushes and closes it, so the three bytes are in the file before it is
    // opened again.
    out.reset();
    // Opened with true, the file keeps its content: the end lies at 3, the length of "abc", where
    // a truncated file would give 0.
    EXPECT_EQ(d->openFileStream(UnicodeString::fromUTF8(path), out, true), 0);
    PdfSeekEnd(*out);
    EXPECT_EQ(static_cast<int64_t>(out->tellp()), 3);
    out.reset();
    EXPECT_EQ(d->openInputFile(UnicodeString::fromUTF8(path), in, true), 0);
    in.reset();
    std::filesystem::remove(path);
}

TEST(PdfFileAccessTest, CopyingStreamRanges)
{
    std::string data;
    // Each byte equals its own index, so a copy taken from the wrong offset cannot match.
    for (int i = 0; i < 100; ++i)
        data += static_cast<char>(i);
    std::istringstream in(data);
    in.seekg(7);
    PdfTestDoc d;
    KwCommonNS::KwMemStream mem;
    // The negative offset counts back from the end: 100 - 60 = 40, so bytes 40 to 89 are copied.
    ASSERT_EQ(d->copyStreamRange(in, mem, -60, 50, true), 0);
    EXPECT_EQ(in.tellg(), 7); // the read position is kept
    std::string copied;
    mem.rdbuf()->appendToString(copied);
    EXPECT_EQ(copied, data.substr(40, 50));

    EXPECT_EQ(d->copyStreamRange(in, mem, 0, 0, false), 0);
    // 90 + 20 = 110 runs past the 100 bytes, and the short read is an error.
    EXPECT_EQ(d->copyStreamRange(in, mem, 90, 20, false), PL_ERR_STREAM_READ);
    EXPECT_EQ(d->errorMessage, u"Stream Read Error");
    std::istringstream bad;
    bad.setstate(std::ios::failbit);
    EXPECT_EQ(d->copyStreamRange(bad, mem, 0, 1, false), PL_ERR_STREAM_READ);
}

TEST(PdfFileAccessTest, MessagesNamingFilesAndFonts)
{
    PdfTestDoc d;
    // The field which picks the reporter called in the loop. An empty name drops the whole file
    // name part, separator included.
    const struct {
        int which;
        const char16_t* name;
        const char16_t* message;
    } cases[] = {
        {0, u"a.png", u"Image Data Loading Error\nFile name is : a.png"},
        {0, u"", u"Image Data Loading Error"},
        {1, u"a.png", u"Image Data Loading Error,File name is : a.png\n"},
        {1, u"", u"Image Data Loading Error\n"},
        {2, u"Serif", u"Image Data Loading Error\nFont name is : Serif"},
    };
    for (const auto& c : cases) {
        d->lastError = 0;
        if (c.which == 0)
            d->reportImageError(u"Image Data Loading Error", c.name);
        else if (c.which == 1)
            d->reportImageLoadError(u"Image Data Loading Error", c.name);
        else
            d->reportFontError(c.name, u"Image Data Loading Error");
        // errorMessage is not cleared between cases, so an exact match also shows that each report
        // replaces the previous text.
        EXPECT_EQ(d->errorMessage, c.message);
        EXPECT_EQ(d->lastError, 0); // the callers store the code
    }
    EXPECT_TRUE(PdfIsType1Kind(7));
    EXPECT_FALSE(PdfIsType1Kind(5));
    EXPECT_TRUE(PdfIsTrueTypeKind(9));
    EXPECT_FALSE(PdfIsTrueTypeKind(4));

    d->mapInsertUnique(5, 3);
    d->mapInsertUnique(5, 8); // the first registration wins
    EXPECT_EQ(d->actionKinds.at(5), 3);
    uint8_t byte = 0;
    // The euro sign lies outside Latin-1 but has the WinAnsi code 0x80, which is 128.
    EXPECT_TRUE(d->winAnsiByteOf(0x20AC, byte));
    EXPECT_EQ(byte, 128);
}

} // namespace
