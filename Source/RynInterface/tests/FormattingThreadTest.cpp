// The page loop: the formatting thread hands pages to the calling thread,
// which renders each once, in order, never while pending, and releases it.
// Errors of either thread end the run on the calling thread, always after
// the formatting thread was joined.
#include "IfTestSupport.h"

#include <RynEngine/AreaTree/AreaTree.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <new>
#include <thread>

using namespace RynInterface;
using namespace KwCommonNS;

namespace {

// The expected ranges in the tests below are written out from this file giving exactly six pages.
const std::string kSixPages = dataPath("six-pages.fo");

// Runs the loop over six pages with a recording device; answers the error
// that ended it (code 0 when none).
KwError runLoop(RynIfObject& object, RecordingDevice& device, int32_t start = 1, int32_t end = 0,
    int32_t passes = 1)
{
    // Preparing lies inside the try as well, so an error while loading is returned like one of the
    // loop. Both ways out check that the formatting thread has stopped: an error that came back
    // while it still ran would let the caller destroy objects the thread uses.
    RynIfObjectTestPeer peer(object);
    try {
        peer.prepare(kSixPages);
        peer.formatAndRender(start, end, &device, passes);
    } catch (const KwError& e) {
        EXPECT_FALSE(peer.threadRunning());
        return e;
    }
    EXPECT_FALSE(peer.threadRunning());
    return KwError();
}

// Both ends are included: range(1, 3) gives 1, 2, 3. The result is empty when from is greater than
// to.
std::vector<int32_t> range(int32_t from, int32_t to)
{
    std::vector<int32_t> v;
    for (int32_t i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

} // namespace

TEST(FormattingThreadTest, EachPageRenderedOnceInOrderAndReleased)
{
    // An end of 0 sets no upper bound, so { 3, 0 } draws pages 3 to 6 of the six.
    const struct {
        int32_t start, end;
        std::vector<int32_t> rendered;
    } rows[] = {
        { 1, 0, range(1, 6) },
        { 1, 3, range(1, 3) },
        // Pages before the start page are formatted and released unrendered.
        { 3, 0, range(3, 6) },
        { 2, 4, range(2, 4) },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.start << ".." << r.end);
        RynIfObject object;
        RecordingDevice device(object.getFormatter());
        std::vector<long> renderedCallbacks;
        // The callback is a plain function pointer, so its lambda can't capture. It reaches the
        // vector through this static pointer, which is set again for each row because each row has
        // a vector of its own.
        static std::vector<long>* renderedSink;
        renderedSink = &renderedCallbacks;
        object.setOnRenderPageProcPrivate(
            [](RynIfObject*, long page, const unsigned char*, uint32_t, float, float) {
                renderedSink->push_back(page);
                return 0;
            });
        const KwError e = runLoop(object, device, r.start, r.end);
        EXPECT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
        EXPECT_EQ(device.pages, r.rendered);
        // The callback's page numbers are long and the device's are int32_t, so the expected pages
        // are converted before comparing. The callback has to fire for the drawn pages only, not
        // for those skipped before the start page.
        EXPECT_EQ(std::vector<long>(renderedCallbacks.begin(), renderedCallbacks.end()),
            std::vector<long>(r.rendered.begin(), r.rendered.end()));
        EXPECT_FALSE(device.pendingSeen);
        EXPECT_FALSE(device.unreleasedSeen);
    }
}

TEST(FormattingThreadTest, TwoPassesRenderEveryPageTwice)
{
    RynIfObject object;
    RecordingDevice device(object.getFormatter());
    // Pages are needed again in the second pass, so the device's check that the previous page was
    // released must stay off during the first.
    device.lastPass = false;
    int calls = 0;
    device.onPage = [&](int32_t) {
        // Call 7 is page 1 of the second pass. The device runs its release check before onPage, so
        // that call, whose previous page is page 6 of the first pass, is still exempt. From call 8
        // on, the page before must have been released.
        if (++calls == 7)
            device.lastPass = true;
    };
    const KwError e = runLoop(object, device, 1, 0, 2);
    EXPECT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
    std::vector<int32_t> expected = range(1, 6);
    expected.insert(expected.end(), expected.begin(), expected.end());
    EXPECT_EQ(device.pages, expected);
    EXPECT_FALSE(device.unreleasedSeen);
}

TEST(FormattingThreadTest, FormattingStaysCloseToASlowRenderer)
{
    // Many cheap pages and a slow device: unbounded, the formatting thread
    // would hold every page of the document before the first is drawn.
    ScratchDir dir;
    const std::string path = dir / "many-pages.fo";
    {
        // The stream lives in a block of its own so that it is closed, and the file complete,
        // before the formatter loads it.
        std::ofstream fo(path);
        fo << "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><fo:layout-master-set>"
              "<fo:simple-page-master master-name=\"p\" page-width=\"200pt\" page-height=\"300pt\">"
              "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>";
        // Each page-sequence has an empty flow and gives one page, so 80 sequences make 80 pages.
        for (int i = 0; i < 80; ++i)
            fo << "<fo:page-sequence master-reference=\"p\">"
                  "<fo:flow flow-name=\"xsl-region-body\"/></fo:page-sequence>";
        fo << "</fo:root>";
    }
    RynIfObject object;
    RecordingDevice device(object.getFormatter());
    int32_t mostAhead = 0;
    device.onPage = [&](int32_t n) {
        // The lead is the number of pages formatted so far less the page being drawn: 12 formatted
        // while page 5 is drawn is a lead of 7. If nothing held the formatting thread back, page 1
        // could see a lead of up to 79.
        mostAhead = std::max(mostAhead, object.getFormatter()->getTotalPages() - n);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    };
    RynIfObjectTestPeer peer(object);
    peer.prepare(path);
    peer.formatAndRender(1, 0, &device);
    EXPECT_EQ(device.pages, range(1, 80));
    EXPECT_FALSE(device.unreleasedSeen);
    EXPECT_LE(mostAhead, 20);
}

TEST(FormattingThreadTest, DeviceErrorAbortsJoinsClearsAndSurfaces)
{
    RynIfObject object;
    RecordingDevice device(object.getFormatter());
    // The device calls onPage before it records the page, so the throw keeps page 3 out of the
    // list and leaves pages 1 and 2.
    device.onPage = [](int32_t page) {
        if (page == 3)
            throw KwError(0x4101, u"device failed on page 3");
    };
    const KwError e = runLoop(object, device);
    EXPECT_EQ(e.getErrorCode(), 0x4101);
    EXPECT_EQ(device.pages, range(1, 2));
    // Nothing of the run's pages survives.
    EXPECT_EQ(object.getFormatter()->getAreaTree(), nullptr);
    EXPECT_EQ(object.getFormatter()->getFOTree(), nullptr);
}

TEST(FormattingThreadTest, EngineErrorOnTheFormattingThreadReachesTheCaller)
{
    RynIfObject object;
    RecordingDevice device(object.getFormatter());
    // The error is queued on the engine while the formatting thread
    // announces page 4, as an engine error during formatting would be.
    object.setOnFormatPageProcPrivate([](RynIfObject* owner, long page) {
        // The callback still returns 0, which asks for no cancellation, so it is the queued error
        // alone that has to end the run.
        if (page == 4)
            owner->getFormatter()->pushError(KwError(0x1101, u"engine failure"));
        return 0;
    });
    const KwError e = runLoop(object, device);
    EXPECT_EQ(e.getErrorCode(), 0x1101);
    EXPECT_EQ(utf8(e.getRawMessage()), "engine failure");
    // How far drawing got when the error struck depends on the timing of the two threads. Only the
    // upper bound is certain: nothing after page 4 is drawn.
    for (int32_t p : device.pages)
        EXPECT_LT(p, 5);
}

TEST(FormattingThreadTest, PrivateCallbacksCancelFromEitherThread)
{
    {
        SCOPED_TRACE("format-page callback, formatting thread");
        RynIfObject object;
        RecordingDevice device(object.getFormatter());
        // A negative return cancels the run. It comes while page 5 is being announced, so page 5
        // must not reach the device. Earlier pages may or may not have been drawn by then.
        object.setOnFormatPageProcPrivate([](RynIfObject*, long page) { return page == 5 ? -1 : 0; });
        const KwError e = runLoop(object, device);
        EXPECT_EQ(e.getErrorCode(), ERR_CANCELED);
        EXPECT_EQ(utf8(e.getRawMessage()), "Formatting canceled.");
        for (int32_t p : device.pages)
            EXPECT_LT(p, 5);
    }
    {
        SCOPED_TRACE("render-page callback, calling thread");
        RynIfObject object;
        RecordingDevice device(object.getFormatter());
        object.setOnRenderPageProcPrivate(
            [](RynIfObject*, long page, const unsigned char*, uint32_t, float, float) {
                return page == 2 ? -1 : 0;
            });
        const KwError e = runLoop(object, device);
        EXPECT_EQ(e.getErrorCode(), ERR_CANCELED);
        // Page 2 is in the list although its callback cancelled, since the device has already been
        // given the page when the render-page callback is called.
        EXPECT_EQ(device.pages, range(1, 2));
    }
}

namespace {

// Two runs meet: B waits inside its first page until A has failed.
std::promise<void>* gBRunning;
// These are globals because the callbacks are plain function pointers and can't capture. They
// point at locals of the test below and are valid only while it runs.
std::shared_future<void>* gADone;
std::shared_future<void>* gBRunningFuture;

} // namespace

// Running out of memory in one run must also end another that is under way, although nothing was
// thrown there. The promises force the overlap: A throws only once B is inside page 1, and B goes
// on only after A's run has returned its error.
TEST(FormattingThreadTest, OutOfMemoryInOneOfTwoRunsFailsBoth)
{
    std::promise<void> bRunning;
    std::promise<void> aDone;
    std::shared_future<void> bRunningFuture = bRunning.get_future().share();
    std::shared_future<void> aDoneFuture = aDone.get_future().share();
    gBRunning = &bRunning;
    gADone = &aDoneFuture;
    gBRunningFuture = &bRunningFuture;

    RynIfObject a;
    RynIfObject b;
    RecordingDevice deviceA(a.getFormatter());
    RecordingDevice deviceB(b.getFormatter());
    a.setOnFormatPageProcPrivate([](RynIfObject*, long page) -> int {
        if (page == 2) {
            // Without this wait A could fail before B had started. B might then begin clean, as
            // the third run below does, and finish without an error.
            gBRunningFuture->wait();
            throw std::bad_alloc();
        }
        return 0;
    });
    b.setOnFormatPageProcPrivate([](RynIfObject*, long page) -> int {
        if (page == 1) {
            gBRunning->set_value();
            gADone->wait();
        }
        return 0;
    });

    KwError errorB;
    std::thread runB([&] { errorB = runLoop(b, deviceB); });
    const KwError errorA = runLoop(a, deviceA);
    // This must come before the join: B's formatting thread is waiting for it, so joining first
    // would never return.
    aDone.set_value();
    runB.join();

    EXPECT_NE(errorA.getErrorCode(), 0);
    EXPECT_EQ(errorA.getErrorCode(), errorB.getErrorCode());
    EXPECT_EQ(utf8(errorA.getRawMessage()), "Out of memory.");
    EXPECT_EQ(utf8(errorB.getRawMessage()), "Out of memory.");
    // A run after the failure starts clean.
    RynIfObject c;
    RecordingDevice deviceC(c.getFormatter());
    // The failure must not outlast the two runs it ended, or each later run in the process would
    // fail too.
    EXPECT_EQ(runLoop(c, deviceC).getErrorCode(), 0);
    EXPECT_EQ(deviceC.pages, range(1, 6));
}
