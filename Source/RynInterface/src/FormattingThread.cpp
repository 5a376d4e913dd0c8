// The formatting thread and the page hand-over: the formatting thread pulls
// pages out of the engine while the calling thread renders each page once it
// is complete and then releases it, so memory holds only the pages between
// the two. Errors never cross threads as exceptions: the formatting thread
// stores its error, and the calling thread finds it at its next check.
#include <RynInterface/RynIfObject.h>

#include "RunState.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynGraphic/RyGraphicLoader.h>
#include <RynRender/RenderDevice.h>

#include <KwCommon/KwUtil.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <new>
#include <set>

namespace RynInterface {

using namespace KwCommonNS;
using RynEngine::Area;

namespace {

KwLock& registryLock()
{
    static KwLock lock;
    return lock;
}

std::set<RynIfObject*>& registry()
{
    static std::set<RynIfObject*> objects;
    return objects;
}

constexpr size_t kMemoryProbeSize = 1048576;

// Holds the page mutex; released on every way out.
class PageLock {
public:
    explicit PageLock(pthread_mutex_t& m)
        : m_(m)
    {
        pthread_mutex_lock(&m_);
    }
    ~PageLock() { pthread_mutex_unlock(&m_); }
    PageLock(const PageLock&) = delete;
    PageLock& operator=(const PageLock&) = delete;

private:
    pthread_mutex_t& m_;
};

} // namespace

KwError errorFromCurrentException(const UnicodeString& source)
{
    try {
        throw;
    } catch (const KwError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return KwError(ERR_OUT_OF_MEMORY_RECORD, u"Out of memory.", source);
    } catch (const std::exception& e) {
        return KwError(ERR_STD_EXCEPTION_RECORD, UnicodeString::fromUTF8(e.what()), source);
    } catch (...) {
        return KwError();
    }
}

void RunState::enter(RynIfObject* object)
{
    KwMutex hold(registryLock());
    registry().insert(object);
    object->exceptionError_ = KwError();
}

void RunState::leave(RynIfObject* object)
{
    KwMutex hold(registryLock());
    registry().erase(object);
}

KwError RunState::sharedError(RynIfObject* object)
{
    KwMutex hold(registryLock());
    return object->exceptionError_;
}

void RunState::broadcast(const KwError& error)
{
    KwMutex hold(registryLock());
    for (RynIfObject* object : registry()) {
        object->freeEmergencyMemory();
        const int32_t stored = object->exceptionError_.getErrorCode();
        if (stored == ERR_OUT_OF_MEMORY_RECORD)
            continue;
        if (stored == ERR_STD_EXCEPTION_RECORD && error.getErrorCode() != ERR_STD_EXCEPTION_RECORD)
            continue;
        object->exceptionError_ = error;
    }
}

KwLock& RunState::memoryProbeLock()
{
    static KwLock lock;
    return lock;
}

void RynIfObject::broadcastExceptionError(const KwError& error)
{
    RunState::broadcast(error);
}

void RynIfObject::freeEmergencyMemory()
{
    KwMutex hold;
    emergencyReserve_.reset();
}

bool RynIfObject::doneFormatting() const
{
    return formattingEnded_ || formatter_->isDoneFormatting();
}

int32_t RynIfObject::readyPages() const
{
    if (formattingEnded_)
        return formatter_->getTotalPagesForRenderer();
    return std::min(handedReady_, handedOver_);
}

void RynIfObject::waitForRenderer(int32_t handed)
{
    // The caller holds pageMutex_. A bounded wait: should the renderer stall
    // for a reason not seen here, formatting goes on rather than hang. The
    // bound runs from the renderer's last progress, so that a renderer that
    // is merely slow (a loaded machine) still holds formatting back.
    constexpr int32_t kPagesAhead = 16;
    constexpr long kWaitNanoseconds = 200L * 1000 * 1000;
    // The renderer waits for formatting: for a page not handed over yet, or
    // for later pages that resolve its page. Once the page it waits for is
    // here, it is merely not awake yet and the bound holds.
    auto starved = [this] {
        return renderWaiting_
            && (renderWaitingFor_ == 0 || std::min(handedReady_, handedOver_) < renderWaitingFor_);
    };
    if (!renderThrottle_ || starved() || handed - renderedPages_ <= kPagesAhead)
        return;
    auto deadline = [] {
        timespec until {};
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_nsec += kWaitNanoseconds;
        if (until.tv_nsec >= 1000000000L) {
            until.tv_sec += 1;
            until.tv_nsec -= 1000000000L;
        }
        return until;
    };
    timespec until = deadline();
    int32_t progress = renderedPages_;
    while (renderThrottle_ && !starved() && handed - renderedPages_ > kPagesAhead
        && !formatter_->isDoneFormatting()) {
        if (pthread_cond_timedwait(&pageCondition_, &pageMutex_, &until) == ETIMEDOUT) {
            if (renderedPages_ == progress)
                break;
            progress = renderedPages_;
            until = deadline();
        }
    }
}

void RynIfObject::releaseFormatting()
{
    PageLock hold(pageMutex_);
    renderThrottle_ = false;
    pthread_cond_broadcast(&pageCondition_);
}

void* RynIfObject::formattingThreadEntry(void* self)
{
    static_cast<RynIfObject*>(self)->formattingThread();
    return nullptr;
}

void RynIfObject::formatAndRender(
    int32_t start, int32_t end, RynRender::RenderDevice* device, bool multiVolume, int32_t count)
{
    RunState::enter(this);
    // Whatever way formatAndRender leaves, the object leaves the registry.
    struct Leave {
        RynIfObject* self;
        ~Leave() { RunState::leave(self); }
    } leave { this };

    formattingEnded_ = false;
    handedOver_ = 0;
    handedReady_ = 0;
    renderedPages_ = 0;
    renderWaiting_ = false;
    renderWaitingFor_ = 0;
    // Only a single rendering pass frees each page once it is drawn; other
    // runs keep the formatting thread unbounded.
    renderThrottle_ = device != nullptr && count == 1;
    {
        KwMutex hold(errorLock_);
        threadError_ = KwError();
    }
    runStartPage_ = start;
    runEndPage_ = end;
    runMultiVolume_ = multiVolume;
    formattingThreadHandle_ = pthread_t();

    threadRunning_ = true;
    const int rc = pthread_create(&formattingThreadHandle_, nullptr, &formattingThreadEntry, this);
    if (rc != 0) {
        threadRunning_ = false;
        issueError(ERR_THREAD_CREATE, KwUtil::toString(int32_t(rc)), false);
    }

    if (device) {
        try {
            for (int32_t pass = 1; pass <= count; ++pass)
                renderProcessing(device, pass == count);
            releaseFormatting();
        } catch (...) {
            releaseFormatting();
            formatter_->setDoneFormatting(true);
            formatter_->abortFormatting();
            pthread_join(formattingThreadHandle_, nullptr);
            threadRunning_ = false;
            formatter_->clearTrees();
            throw;
        }
    }
    pthread_join(formattingThreadHandle_, nullptr);
    threadRunning_ = false;
    // Pages marked as output while the formatting thread held the page
    // list are freed now.
    formatter_->flushDoneOutput();
    RunState::leave(this);
    // The shared error first, then the thread's own.
    checkExceptionError();
}

void RynIfObject::formattingThread()
{
    int32_t n = 1;
    int32_t total = 0;
    int stat = 0;
    auto storeError = [this](const KwError& error, bool broadcast) {
        {
            KwMutex hold(errorLock_);
            threadError_ = error;
        }
        if (broadcast)
            broadcastExceptionError(error);
        formatter_->abortFormatting();
    };
    // Pulls one page and announces it; false when formatting has ended.
    auto pull = [&](int askStat, int callbackStat) {
        stat = askStat;
        bool messages = false;
        Area* page = formatter_->nextPage(&messages);
        stat = askStat + 1;
        if (formatter_->isDoneFormatting() && !page)
            return false;
        checkExceptionError();
        checkFormatterError();
        // Pages count once the formatter hands them out: it keeps the
        // newest page made until the one after it is complete too (a
        // restart may still change it), so pages made run one ahead.
        total = formatter_->isDoneFormatting() ? formatter_->getTotalPages()
                                               : formatter_->getCurrentAbsPageNumber();
        if (page) {
            stat = callbackStat;
            if (setFormatPage(page->getAbsPageNumber()) == -1)
                issueError(ERR_CANCELED, UnicodeString(), false);
        } else if (!messages && !formatter_->hasError() && !formatter_->hasNextPage()) {
            // A step that only queued messages (an unresolved link at the
            // end of the document) goes on at the next pull. Otherwise
            // nothing more will come although the document is not done: the
            // run must neither spin nor end as if it had formatted it all. A
            // run that made no page at all is reported as an empty document.
            if (formatter_->getTotalPages() > 0)
                issueError(ERR_FORMATTING_FAILED,
                    u"formatting stopped before the end of the document", true);
            return false;
        }
        return true;
    };

    try {
        for (;;) {
            if (runEndPage_ != 0 && n > runEndPage_ && !runMultiVolume_)
                break;
            bool more = true;
            while (more && total < n)
                more = pull(2, 6);
            if (!more && total < n)
                break;
            stat = 11;
            Area* area = formatter_->getPage(n);
            if (!area) {
                if (n >= total)
                    break;
                ++n;
                continue;
            }
            stat = 12;
            bool outOfMemory = false;
            while (more && area->hasPendingContent()) {
                stat = 13;
                {
                    KwMutex probe(RunState::memoryProbeLock());
                    checkExceptionError();
                    std::unique_ptr<char[]> block(new (std::nothrow) char[kMemoryProbeSize]);
                    if (!block) {
                        freeEmergencyMemory();
                        broadcastExceptionError(
                            KwError(ERR_OUT_OF_MEMORY_RECORD, u"Out of memory."));
                        formatter_->abortFormatting();
                        outOfMemory = true;
                        break;
                    }
                }
                more = pull(14, 17);
            }
            if (outOfMemory || !more)
                break;
            stat = 21;
            // The renderer only reads a page handed over: what its drawing
            // would compute and keep on first look is kept now, on this
            // thread, between two formatting steps.
            formatter_->settleForRenderer(area);
            {
                // Taken here, between two formatting steps, where the page
                // lock is free.
                const int32_t ready = formatter_->getTotalPagesForRenderer();
                PageLock hold(pageMutex_);
                handedOver_ = n;
                handedReady_ = ready;
                // A renderer waiting for a later page sleeps on.
                if (!renderWaiting_ || renderWaitingFor_ == 0
                    || std::min(ready, n) >= renderWaitingFor_)
                    pthread_cond_signal(&pageCondition_);
                waitForRenderer(n);
            }
            {
                KwMutex hold(errorLock_);
                if (threadError_.getErrorCode() != 0)
                    break;
            }
            ++n;
        }
    } catch (const KwError& e) {
        storeError(e, false);
    } catch (...) {
        KwError e = errorFromCurrentException();
        freeEmergencyMemory();
        if (e.getErrorCode() == 0) {
            char text[64];
            std::snprintf(text, sizeof text, "Formatting exception: stat=%d err=%08X", stat,
                unsigned(errno));
            e = KwError(ERR_FORMATTING_EXCEPTION, UnicodeString::fromUTF8(text));
        }
        storeError(e, true);
    }

    // Pages that formatting completed while this thread stopped waiting
    // for them (the document ended in the pull) are settled too: the
    // renderer draws them once formatting has ended and only reads.
    {
        bool failed = false;
        {
            KwMutex hold(errorLock_);
            failed = threadError_.getErrorCode() != 0;
        }
        if (!failed) {
            try {
                for (const int32_t last = formatter_->getTotalPages(); n <= last; ++n)
                    formatter_->settleForRenderer(formatter_->getPage(n));
            } catch (...) {
                storeError(errorFromCurrentException(), true);
            }
        }
    }

    // Finish, always.
    if (RynEngine::RySettings* settings = formatter_->getSettings())
        if (RynGraphic::RyGraphicLoader* loader = settings->getGraphicLoader())
            loader->abandonImage();
    if (!formatter_->isRenderingError() && onFormatPagePrivate_)
        onFormatPagePrivate_(this, 0);
    formattingEnded_ = true;
    PageLock hold(pageMutex_);
    pthread_cond_signal(&pageCondition_);
}

void RynIfObject::renderProcessing(RynRender::RenderDevice* device, bool lastPass)
{
    constexpr int32_t kRenderBatch = 4;
    try {
        int32_t n = 1;
        int32_t ready = 0;
        for (;;) {
            if (runEndPage_ != 0 && n > runEndPage_ && !runMultiVolume_)
                break;
            {
                // Only pages the formatting thread has handed over count
                // while it runs: a page it is still announcing may yet be
                // cancelled.
                PageLock hold(pageMutex_);
                ready = readyPages();
                if (!formattingEnded_ && ready < n) {
                    // The formatting thread must not wait on a waiting renderer.
                    // A renderer that caught up is woken when a few pages are
                    // ready rather than for each one (formatting ended wakes it
                    // in any case).
                    renderWaiting_ = true;
                    renderWaitingFor_ = n + kRenderBatch - 1;
                    pthread_cond_broadcast(&pageCondition_);
                }
                while (!formattingEnded_ && ready < n) {
                    pthread_cond_wait(&pageCondition_, &pageMutex_);
                    ready = readyPages();
                    checkExceptionError();
                    checkFormatterError();
                }
                renderWaiting_ = false;
                renderWaitingFor_ = 0;
            }
            if (formattingEnded_) {
                ready = readyPages();
                checkExceptionError();
                checkFormatterError();
            }
            // The formatter made page n although the count of pages ready
            // for the renderer stops short of it: the run must fail rather
            // than end well without the rest of the document.
            if (ready < n && formatter_->getCurrentAbsPageNumber() < n)
                break;
            Area* page = ready < n ? nullptr : formatter_->getPageForRender(n);
            if (!page) {
                char text[64];
                std::snprintf(text, sizeof text, "No rendering page %d is given.", int(n));
                throw KwError(ERR_NO_RENDER_PAGE, UnicodeString::fromUTF8(text));
            }
            if (n >= runStartPage_ || runMultiVolume_) {
                try {
                    PageLock hold(pageMutex_);
                    // Later pages resolve this one: the formatting thread
                    // must not wait for it meanwhile.
                    renderWaiting_ = true;
                    pthread_cond_broadcast(&pageCondition_);
                    while (page->hasPendingContent() && !doneFormatting()) {
                        pthread_cond_wait(&pageCondition_, &pageMutex_);
                        checkExceptionError();
                        checkFormatterError();
                    }
                    renderWaiting_ = false;
                } catch (...) {
                    renderWaiting_ = false;
                    formatter_->setDoneOutput(page);
                    throw;
                }
                RynRender::renderPage(device, page);
                if (setRenderPage(n) == -1)
                    issueError(ERR_CANCELED, UnicodeString(), false);
            }
            if (lastPass)
                formatter_->setDoneOutput(page);
            {
                PageLock hold(pageMutex_);
                renderedPages_ = n;
                pthread_cond_broadcast(&pageCondition_);
            }
            checkFormatterError();
            ++n;
        }
        setRenderPage(0);
    } catch (const KwError&) {
        throw;
    } catch (const std::exception&) {
        throw errorFromCurrentException(u"RynIfObject::renderProcessing");
    }
}

} // namespace RynInterface
