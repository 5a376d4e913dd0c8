// Interface errors: the message table, levels, the exit level against the
// queued errors, the message callbacks with their echo, and the page
// notifications.
#include "IfTestSupport.h"

using namespace RynInterface;
using namespace KwCommonNS;

namespace {

// Codes of each level: the level lies in bits 7 to 9 of a code.
constexpr int32_t kInfo = 0x1380;
// Bits 7 to 9 hold 7 for kInfo, 4 for kWarning, 6 for kRecoverable and 2 for kFatal. The field is
// therefore not ordered by severity, and codes can't be compared by it directly.
constexpr int32_t kWarning = 0x1200;
constexpr int32_t kRecoverable = 0x1300;
constexpr int32_t kFatal = 0x1100;

} // namespace

// The parameter is placed in one of three ways: after a colon, inside parentheses, or on a second
// line. The first two keep their punctuation when it is empty, while the third drops the line
// break with it. Code 32775 shows the general text given to a code that has none of its own.
TEST(IfErrorsTest, MessageTable)
{
    const struct {
        int32_t code;
        const char* parameter;
        const char* expected;
    } rows[] = {
        { ERR_INPUT_OPEN, "in.fo", "Cannot open input file: in.fo" },
        { ERR_INPUT_OPEN, "", "Cannot open input file: " },
        { ERR_WORKFILE_CREATE, "/x", "Cannot create work file: /x" },
        { ERR_FORMATTING_FAILED, "execute", "Formatting failed: execute" },
        { ERR_OUTPUT_IS_INPUT, "a.xml", "Output file same as input file: a.xml" },
        { ERR_PDF_OUTPUT, "", "PDF output failed." },
        { ERR_PDF_OUTPUT, "detail", "PDF output failed.\ndetail" },
        { ERR_THREAD_CREATE, "11", "Cannot create formatting thread (11)." },
        { ERR_THREAD_CREATE, "", "Cannot create formatting thread ()." },
        { ERR_MODCA_OUTPUT, "", "MO:DCA output failed." },
        { ERR_CANCELED, "", "Formatting canceled." },
        { 32775, "", "Interface Error." },
        { 32775, "p", "Interface Error.\np" },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(utf8(RynIfObject::makeErrorMessage(RynInterfaceErrorCode(r.code), u(r.parameter))),
            r.expected);
    }
}

TEST(IfErrorsTest, LevelOfACode)
{
    // Code 0 is a case apart: its level bits are zero, as are those of 0x1000, yet 0 means no
    // error and 0x1000 is fatal.
    const struct {
        int code;
        RynIfErrorLevel level;
    } rows[] = {
        { 0, RYN_ELVL_NONE },
        { kInfo, RYN_ELVL_INFO },
        { kWarning, RYN_ELVL_WARNING },
        { kRecoverable, RYN_ELVL_RECOVERABLE },
        { kFatal, RYN_ELVL_FATAL },
        { 0x1000, RYN_ELVL_FATAL },
        { ERR_INPUT_OPEN, RYN_ELVL_FATAL },
        { ERR_CANCELED, RYN_ELVL_FATAL },
    };
    for (const auto& r : rows)
        EXPECT_EQ(RynIfObject::getIfErrorLevel(uint16_t(r.code)), r.level) << r.code;
}

TEST(IfErrorsTest, RaisedErrorIsRecordedOnlyWhenAsked)
{
    RynIfObject object;
    RynIfObjectTestPeer peer(object);
    // The error is thrown with or without recording; the flag only decides whether the object
    // keeps it. FAIL is reached only if nothing was thrown.
    try {
        peer.issueError(ERR_INPUT_OPEN, u"doc.fo", false);
        FAIL();
    } catch (const KwError& e) {
        EXPECT_EQ(e.getErrorCode(), ERR_INPUT_OPEN);
    }
    // The object still reports code 0, so the unrecorded error left no trace in it. The same
    // object can therefore serve for the second half.
    EXPECT_EQ(object.getErrorCode(), 0);
    try {
        peer.issueError(ERR_INPUT_OPEN, u"doc.fo", true);
        FAIL();
    } catch (const KwError&) {
    }
    EXPECT_EQ(object.getErrorCode(), ERR_INPUT_OPEN);
    EXPECT_EQ(object.getErrorLevel(), RYN_ELVL_FATAL);
    EXPECT_EQ(utf8(object.getErrorMessage()), "Cannot open input file: doc.fo");
}

namespace {

// Each message as its level and text. It is a global because this callback receives no user data,
// so tests must clear it before they use it.
std::vector<std::pair<int, std::string>> gMessages;

void recordMessage(RynIfErrorLevel level, long, const char* text)
{
    gMessages.emplace_back(int(level), text);
}

} // namespace

TEST(IfErrorsTest, ExitLevelAgainstQueuedErrors)
{
    // In rising severity, so that an index stands for a level: the object reports kInfo as 1,
    // kWarning as 2 and kRecoverable as 3.
    const int32_t codes[] = { kInfo, kWarning, kRecoverable, kFatal };
    // For each exit level, the first queued level that stops the run.
    const struct {
        RynIfErrorLevel exitLevel;
        // With the exit level at warning this is 1: a queued kInfo, index 0, is passed on, while
        // kWarning and the codes after it end the run. An exit level of 5, above fatal, still
        // stops at a fatal error.
        int stopsFrom; // index into codes
    } rows[] = { { RYN_ELVL_INFO, 0 }, { RYN_ELVL_WARNING, 1 }, { RynIfErrorLevel(4), 3 },
        { RynIfErrorLevel(5), 3 } };
    for (const auto& r : rows) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "exit " << r.exitLevel << " code " << codes[i]);
            RynIfObject object;
            object.setExitLevel(r.exitLevel);
            object.setOnMessageProc(&recordMessage);
            gMessages.clear();
            object.getFormatter()->pushError(KwError(codes[i], u"queued"));
            // The second error shows what becomes of the rest of the queue. When the first one
            // stops the run, this one must be dropped without reaching the callback; otherwise it
            // must be delivered and recorded after the first.
            object.getFormatter()->pushError(KwError(kInfo, u"after"));
            const bool stops = i >= r.stopsFrom;
            if (stops) {
                EXPECT_THROW(object.checkFormatterError(), KwError);
                // Not passed on, and the queue is emptied.
                EXPECT_TRUE(gMessages.empty());
                EXPECT_FALSE(object.getFormatter()->hasError());
            } else {
                object.checkFormatterError();
                ASSERT_EQ(gMessages.size(), 2u);
                // Levels count from 1 and the index from 0, so kWarning at index 1 arrives as
                // level 2.
                EXPECT_EQ(gMessages[0].first, i + 1);
                EXPECT_EQ(object.getErrorInformations().size(), 2u);
                EXPECT_EQ(object.getErrorInformations()[0].code, codes[i]);
            }
        }
    }
}

namespace {

// Each callback appends its name and a space, so a second callback called for the same message
// would show up as, say, "narrow wide ".
std::string gCalled;
void* gUserData;

void narrow(RynIfErrorLevel, long, const char*) { gCalled += "narrow "; }
void wide(RynIfErrorLevel, long, const char16_t*) { gCalled += "wide "; }
void priv(RynIfObject*, RynIfErrorLevel, long, const char16_t*) { gCalled += "private "; }
void narrowEx(void* data, RynIfErrorLevel, long, const char*)
{
    gCalled += "narrowEx ";
    gUserData = data;
}
void wideEx(void* data, RynIfErrorLevel, long, const char16_t*)
{
    gCalled += "wideEx ";
    gUserData = data;
}
// Does nothing when called; it is installed only for the user data that comes with it.
void formatEx(void*, long) {}

} // namespace

TEST(IfErrorsTest, ExactlyOneMessageCallbackInOrderOfPrecedence)
{
    const struct {
        unsigned set; // bits: narrow, wide, private, narrowEx, wideEx
        const char* called;
    } rows[] = {
        { 0b11111, "narrow " },
        { 0b11110, "wide " },
        { 0b11100, "private " },
        { 0b11000, "narrowEx " },
        { 0b10000, "wideEx " },
        { 0b00011, "narrow " },
        { 0, "" },
    };
    int dataA = 0;
    int dataB = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.set);
        RynIfObject object;
        if (r.set & 1)
            object.setOnMessageProc(&narrow);
        if (r.set & 2)
            object.setOnMessageProcW(&wide);
        if (r.set & 4)
            object.setOnMessageProcPrivate(&priv);
        if (r.set & 8)
            object.setOnMessageProcEx(&narrowEx, &dataA);
        if (r.set & 16)
            object.setOnMessageProcExW(&wideEx, &dataA);
        // The user data of whichever installer ran last.
        object.setOnFormatPageProcEx(&formatEx, &dataB);
        gCalled.clear();
        gUserData = nullptr;
        object.setCallbackMessage(KwError(kInfo, u"hello"));
        EXPECT_EQ(gCalled, r.called);
        // Only in these two rows is a callback called that takes user data; in the others the
        // pointer stays null.
        if (r.set == 0b11000 || r.set == 0b10000) {
            EXPECT_EQ(gUserData, &dataB);
        }
        // Recorded whether or not a callback is set.
        EXPECT_EQ(object.getErrorInformations().size(), 1u);
    }
}

TEST(IfErrorsTest, EchoFollowsTheErrorStreamType)
{
    // The echo to standard output depends on the output path: it is left out when the path is
    // empty or @STDOUT, where it would mix with a document written to the same stream. The echo to
    // standard error ignores the path.
    const struct {
        RynErrorStreamType type;
        const char* outputPath;
        bool onStdout, onStderr;
    } rows[] = {
        { RYN_ERRST_NONE, "/tmp/out.pdf", false, false },
        { RYN_ERRST_STDOUT, "", false, false },
        { RYN_ERRST_STDOUT, "@STDOUT", false, false },
        { RYN_ERRST_STDOUT, "/tmp/out.pdf", true, false },
        { RYN_ERRST_STDERR, "", false, true },
        { RYN_ERRST_STDERR, "/tmp/out.pdf", false, true },
    };
    // The code is printed in decimal: kWarning, 0x1200, is 4608. An empty line closes each
    // message.
    const std::string echoed = "ErrorLevel:2\nErrorCode:4608\nwarned\n\n";
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << " " << r.outputPath);
        RynIfObject object;
        object.setErrorStreamType(r.type);
        object.setOutputFilePath(u(r.outputPath));
        // Both streams are captured in every row, so an echo on the wrong one is noticed too.
        // Fetching the text ends the capture, which has to happen before the next row starts
        // another.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        object.setCallbackMessage(KwError(kWarning, u"warned"));
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, r.onStdout ? echoed : "");
        EXPECT_EQ(err, r.onStderr ? echoed : "");
    }
}

namespace {

std::vector<long> gPublic;
std::vector<long> gPrivate;

// The two format-page callbacks write to separate lists because they are not told the same things:
// the negative markers and page 0 reach only the private one.
void publicFormat(long page) { gPublic.push_back(page); }
int privateFormat(RynIfObject*, long page)
{
    gPrivate.push_back(page);
    return 0;
}
int gRenderCalls;
int renderPage(RynIfObject*, long, const unsigned char*, uint32_t, float, float)
{
    ++gRenderCalls;
    return 0;
}

} // namespace

TEST(IfErrorsTest, FormatPageAnnouncesEachPageOnceAndTheMarkersReset)
{
    RynIfObject object;
    // Stands in for a running output that produces pages. Without this flag the public callback
    // isn't called, as the idle object below shows.
    RynIfObjectTestPeer(object).setSingleThreadPageCallbacks(true);
    object.setOnFormatPageProc(&publicFormat);
    object.setOnFormatPageProcPrivate(&privateFormat);
    gPublic.clear();
    gPrivate.clear();
    for (long page : { 3L, 3L, -1L, 3L, 4L, -2L, 0L, 3L, -3L })
        object.setFormatPage(page);
    // The second 3 is dropped as a repeat, but the -1 resets the memory, so the next 3 is
    // announced again. With 4 and the last 3 that makes 3, 3, 4, 3. The private list has the same
    // pages with -1, -2, 0 and -3 in their places.
    EXPECT_EQ(gPublic, (std::vector<long> { 3, 3, 4, 3 }));
    EXPECT_EQ(gPrivate, (std::vector<long> { 3, -1, 3, 4, -2, 0, 3, -3 }));

    // Without a page-producing output running, only the private callback.
    RynIfObject idle;
    idle.setOnFormatPageProc(&publicFormat);
    // The list still holds the pages of the first object, so it has to be emptied before the check
    // that nothing arrives.
    gPublic.clear();
    idle.setFormatPage(1);
    EXPECT_TRUE(gPublic.empty());

    // The render-page callback never sees page 0, and a page once.
    object.setOnRenderPageProcPrivate(&renderPage);
    gRenderCalls = 0;
    for (long page : { 0L, 1L, 1L, 2L })
        object.setRenderPage(page);
    // Pages 1 and 2 are counted once each; page 0 and the repeated 1 are not.
    EXPECT_EQ(gRenderCalls, 2);
}
