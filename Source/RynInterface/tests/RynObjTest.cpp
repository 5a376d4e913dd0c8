// The C++ class and the C functions: text buffers, runs and their errors,
// the interface exception and the listeners.
#include <RynInterface/RynCppIfObject.h>
#include <RynInterface/RynInterfaceC.h>
#include <RynInterface/RynObj.h>

#include "IfTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace RynInterface {
namespace {

// Stem of the document behind the listener test: ".fo" is appended there, and the counts of 3 and
// 9 calls rest on its run giving three messages, the first with code 10761, and still returning 0.
const char* const kWarningCase = "force-page-count-lists";

// The length is passed along with the pointer because ICU's getBuffer() does not promise a
// terminated string.
std::u16string utf8ToU16(const char* s)
{
    const UnicodeString u = UnicodeString::fromUTF8(s);
    return std::u16string(u.getBuffer(), static_cast<size_t>(u.length()));
}

TEST(RynObjTest, GettersFillTheCallersBufferWithinItsSize)
{
    RynObj obj;
    obj.setDocumentURI("abcdefghij");
    // The size counts the terminator: 6 leaves room for five characters, 10 still loses the last
    // of the ten, and 11 is the first size that holds them all.
    struct Row {
        int size;
        const char* expected;
    } rows[] = { { 1, "" }, { 6, "abcde" }, { 10, "abcdefghi" }, { 11, "abcdefghij" }, { 100, "abcdefghij" } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.size);
        // Each buffer is exactly as long as the size passed and filled with x, so the terminator
        // has to come from the getter.
        std::vector<char> narrow(static_cast<size_t>(r.size), 'x');
        EXPECT_EQ(obj.getDocumentURI(narrow.data(), r.size), narrow.data());
        EXPECT_STREQ(narrow.data(), r.expected);
        std::vector<char16_t> wide(static_cast<size_t>(r.size), u'x');
        std::vector<unsigned short> shorts(static_cast<size_t>(r.size), 'x');
        obj.getDocumentURIW(wide.data(), r.size);
        obj.getDocumentURIW(shorts.data(), r.size);
        EXPECT_EQ(std::u16string(wide.data()), utf8ToU16(r.expected));
        // Compares the whole buffers, not just the text. At size 100 the 89 units after the
        // terminator must still be x in both, so the two overloads have to write the same units.
        EXPECT_EQ(0, std::memcmp(wide.data(), shorts.data(), static_cast<size_t>(r.size) * 2));
        char c[8];
        // The C function takes the address of the C++ object as its handle, so it reads the URI
        // set above. With at most 8 bytes offered, the expected text is cut to 7 characters:
        // "abcdefghi" becomes "abcdefg", while "abcde" stays whole.
        EXPECT_EQ(std::string(ryn_getDocumentURI(&obj, c, r.size > 8 ? 8 : r.size)),
            std::string(r.expected).substr(0, 7));
    }
    // No buffer, or no room: nothing written, the pointer given back.
    char untouched[4] = "xyz";
    EXPECT_EQ(obj.getDocumentURI(untouched, 0), untouched);
    EXPECT_STREQ(untouched, "xyz");
    EXPECT_EQ(obj.getDocumentURI(untouched, -3), untouched);
    EXPECT_EQ(obj.getDocumentURI(nullptr, 100), nullptr);
    // The cast picks one of the two wide overloads; a bare nullptr would be ambiguous.
    EXPECT_EQ(obj.getDocumentURIW(static_cast<char16_t*>(nullptr), 100), nullptr);
    EXPECT_EQ(ryn_getDocumentURI(&obj, untouched, 0), untouched);
    EXPECT_STREQ(untouched, "xyz");

    // A null text is the empty text.
    obj.setDocumentURI(nullptr);
    // Left uninitialised, so an empty result shows that the getter wrote a terminator.
    char b[8];
    EXPECT_STREQ(obj.getDocumentURI(b, 8), "");
    obj.setStylesheetURIW(static_cast<const unsigned short*>(nullptr));
    EXPECT_STREQ(obj.getStylesheetURI(b, 8), "");
}

TEST(RynObjTest, SecondNamesAndTheVersionText)
{
    RynObj obj;
    // Both spellings work on one option, and it is kept as a flag: 5 reads back as 1.
    obj.setPdfNoAddingOrChangingCommnets(5);
    EXPECT_EQ(obj.getPdfNoAddingOrChangingComments(), 1);
    EXPECT_EQ(obj.getPdfNoAddingOrChangingCommnets(), 1);
    RynObjHandle* h = ryn_createRynObject();
    ASSERT_NE(h, nullptr);
    ryn_setPdfNoAddingOrChangingComments(h, 1);
    EXPECT_EQ(ryn_getPdfNoAddingOrChangingCommnets(h), 1);
    char version[256];
    const std::string text = ryn_getVersion(h, version, sizeof version);
    EXPECT_EQ(text, utf8(RynIfObject::getVersionString()) + "\n" + utf8(RynIfObject::getCopyrightString()));
    ryn_releaseRynObject(h);
    ryn_releaseRynObject(nullptr);
}

// One failure seen three ways: execute(true) returns the code, execute(false) throws it, and the C
// function returns it. In the first two the level is checked as well.
TEST(RynObjTest, ARunsErrorIsReturnedOrThrown)
{
    const std::string missing = "/nonexistent/folder/missing.fo";
    {
        RynObj obj;
        obj.setDocumentURI(missing.c_str());
        EXPECT_EQ(obj.execute(true), ERR_INPUT_OPEN);
        EXPECT_EQ(obj.getErrorCode(), ERR_INPUT_OPEN);
        EXPECT_EQ(obj.getErrorLevel(), RYN_ELVL_FATAL);
        try {
            obj.execute(false);
            ADD_FAILURE() << "no exception";
        } catch (const RynException& e) {
            EXPECT_EQ(e.getErrorCode(), ERR_INPUT_OPEN);
            EXPECT_EQ(e.getErrorLevel(), RYN_ELVL_FATAL);
            char message[256];
            // The message has to name the document that could not be opened, not just carry the
            // code.
            EXPECT_NE(std::string(e.getErrorMessage(message, sizeof message)).find(missing), std::string::npos);
        }
    }
    RynObjHandle* h = ryn_createRynObject();
    ryn_setDocumentURI(h, missing.c_str());
    EXPECT_EQ(ryn_execute(h), ERR_INPUT_OPEN);
    EXPECT_EQ(ryn_getErrorCode(h), ERR_INPUT_OPEN);

    useLayoutFonts();
    ScratchDir dir;
    // The handle is reused straight after the failed run without ryn_clear, so the zero codes
    // below also show that a new run replaces the old error.
    ryn_setDocumentURI(h, layoutPath("block-empty-boxes.fo").c_str());
    ryn_setPrinterName(h, "@AreaTree");
    ryn_setOutputFilePath(h, (dir / "out.xml").c_str());
    EXPECT_EQ(ryn_execute(h), 0);
    EXPECT_EQ(ryn_getErrorCode(h), 0);
    EXPECT_EQ(ryn_getFormattedPages(h), 1);
    ryn_releaseRynObject(h);
}

TEST(RynObjTest, RenderTurnsErrorsIntoTheException)
{
    RynObj obj;
    obj.setPrinterName("@AreaTree");
    std::istringstream failing;
    // A stream with badbit set delivers no bytes, so render fails on its input. The same object
    // and output stream then serve the good run.
    failing.setstate(std::ios::badbit);
    std::ostringstream out;
    EXPECT_THROW(obj.render(failing, out), RynException);

    useLayoutFonts();
    std::ifstream fo(layoutPath("block-empty-boxes.fo"), std::ios::binary);
    obj.render(fo, out);
    EXPECT_NE(out.str().find("<PageViewportArea"), std::string::npos);
}

// The source lives on the heap so that it can be destroyed before the reads. The copy and the
// assigned target must then give the text from storage of their own; a shared pointer would
// dangle.
TEST(RynObjTest, ExceptionsOwnTheirMessages)
{
    auto source = std::make_unique<RynException>(RYN_ELVL_WARNING, 4610, u"first message");
    RynException copy(*source);
    // Starts with a message of its own, so the assignment has to replace existing text, level and
    // code. The cast selects the unsigned short constructor.
    RynException target(RYN_ELVL_FATAL, 1, reinterpret_cast<const unsigned short*>(u"other"));
    target = *source;
    source.reset();
    char16_t buffer[64];
    EXPECT_EQ(std::u16string(copy.getErrorMessageW(buffer, 64)), u"first message");
    EXPECT_EQ(std::u16string(target.getErrorMessageW(buffer, 64)), u"first message");
    EXPECT_EQ(target.getErrorLevel(), RYN_ELVL_WARNING);
    EXPECT_EQ(target.getErrorCode(), 4610);
    EXPECT_EQ(std::u16string(target.getErrorMessageW(buffer, 1)), u"");
    // "first message" has 13 characters, so 14 is the exact fit; 6 leaves five and 1 only the
    // terminator.
    EXPECT_EQ(std::u16string(target.getErrorMessageW(buffer, 14)), u"first message");
    EXPECT_EQ(std::u16string(target.getErrorMessageW(buffer, 6)), u"first");
    // Self-assignment must keep the text: releasing the old message before copying would lose it.
    target = target;
    EXPECT_EQ(std::u16string(target.getErrorMessageW(buffer, 64)), u"first message");
    unsigned short shorts[4] = { 1, 2, 3, 4 };
    EXPECT_EQ(target.getErrorMessageW(shorts, 0), shorts);
    EXPECT_EQ(shorts[0], 1);
}

// Records what the listeners receive, in order.
struct Recorder : MessageListener, FormatPageListener {
    std::vector<std::string> calls;
    std::vector<long> pages;
    // When false, only the char16_t form is recorded, which gives one entry per message instead of
    // three.
    bool all = true;
    void onMessage(RynIfErrorLevel level, long code, const char* message) override
    {
        if (all)
            calls.push_back("narrow " + std::to_string(code) + " " + message);
    }
    void onMessageW(RynIfErrorLevel level, long code, const char16_t* message) override
    {
        calls.push_back("char16 " + std::to_string(code) + " " + utf8(UnicodeString(message)));
    }
    void onMessageW(RynIfErrorLevel level, long code, const unsigned short* message) override
    {
        // Only the code is kept for this form, so the test compares the entry as a whole.
        if (all)
            calls.push_back("ushort " + std::to_string(code));
    }
    void onFormatPage(long page) override { pages.push_back(page); }
};

// The object is given the recorders' addresses, so a recorder must outlive the runs it listens to.
// The first is replaced before the second takes over, and the second is detached before the last
// run.
TEST(RynObjTest, ListenersHearEveryMessageAndPage)
{
    useLayoutFonts();
    ScratchDir dir;
    RynObj obj;
    // Each run starts from cleared options; clear keeps the listeners.
    auto prepare = [&] {
        obj.clear();
        obj.setExitLevel(RYN_ELVL_FATAL);
        obj.setDocumentURI(layoutPath((std::string(kWarningCase) + ".fo").c_str()).c_str());
        obj.setPrinterName("@AreaTree");
        obj.setOutputFilePath((dir / "out.xml").c_str());
    };

    // Without listeners the run completes quietly.
    prepare();
    EXPECT_EQ(obj.execute(true), 0);

    Recorder onlyWide;
    onlyWide.all = false;
    obj.setMessageListener(&onlyWide);
    obj.setFormatPageListener(&onlyWide);
    prepare();
    EXPECT_EQ(obj.execute(true), 0);
    ASSERT_EQ(onlyWide.calls.size(), 3u);
    // rfind with position 0 tests for a prefix, so the rest of the message may vary.
    EXPECT_EQ(onlyWide.calls[0].rfind("char16 10761 ", 0), 0u) << onlyWide.calls[0];
    ASSERT_FALSE(onlyWide.pages.empty());
    EXPECT_EQ(onlyWide.pages.back(), 0);

    Recorder every;
    obj.setMessageListener(&every);
    obj.setFormatPageListener(&every);
    prepare();
    // Has to follow prepare(), whose clear would drop the option again.
    obj.setTwoPassFormatting(1);
    EXPECT_EQ(obj.execute(true), 0);
    // Each message three times, the narrow form first.
    ASSERT_EQ(every.calls.size(), 9u);
    EXPECT_EQ(every.calls[0].rfind("narrow 10761 Invalid property value", 0), 0u) << every.calls[0];
    EXPECT_EQ(every.calls[1].rfind("char16 10761 Invalid property value", 0), 0u);
    EXPECT_EQ(every.calls[2], "ushort 10761");
    // Two passes: the markers around the first, 0 at the end.
    ASSERT_GE(every.pages.size(), 3u);
    EXPECT_EQ(every.pages.front(), -1);
    EXPECT_NE(std::find(every.pages.begin(), every.pages.end(), -2), every.pages.end());
    EXPECT_EQ(every.pages.back(), 0);

    // Detached: nothing more arrives.
    obj.setMessageListener(nullptr);
    obj.setFormatPageListener(nullptr);
    prepare();
    EXPECT_EQ(obj.execute(true), 0);
    EXPECT_EQ(every.calls.size(), 9u);
}

} // namespace
} // namespace RynInterface
