// Interface errors: the code table, levels, the last error, the draining of
// the queues, the message callbacks with their echo, and the page
// notifications.
#include <RynInterface/RynIfObject.h>

#include "RunState.h"
#include "TextBuffers.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynFont/RyFontManager.h>
#include <RynGdiCtl/RenderWIN.h>
#include <RynRender/RenderDevice.h>

#include <KwCommon/KwMemStream.h>

#include <cstdio>
#include <memory>
#include <string>

namespace RynInterface {

using namespace KwCommonNS;

namespace {

// One row of the table that makeErrorMessage searches; inlineParameter tells whether the caller's
// parameter completes the text on the same line or follows on a line of its own.
struct CodeText {
    int32_t code;
    const char16_t* text;
    bool inlineParameter;
};

// The rows are searched from the top and the first match wins, so a code needs one row here. An
// inline text ends with the separator it needs, such as the colon and space, because nothing is
// put between it and the parameter.
constexpr CodeText kCodeTexts[] = {
    { ERR_WORKFILE_OPEN, u"Cannot open work file: ", true },
    { ERR_WORKFILE_CREATE, u"Cannot create work file: ", true },
    { ERR_PRNSETTING_READ, u"Cannot read printer setting file: ", true },
    { ERR_PRNSETTING_INVALID, u"Invalid Printer setting file: ", true },
    { ERR_PDF_OUTPUT, u"PDF output failed.", false },
    { ERR_PRINTING, u"Printing failed.", false },
    { ERR_FORMATTING_FAILED, u"Formatting failed: ", true },
    { ERR_NO_PAGE, u"No page is available to print.", false },
    { ERR_NO_VOLUME, u"No volume is available to print.", false },
    { ERR_CANNOT_SEPARATE, u"Cannot separate to multi volumes.", false },
    { ERR_VOLUMES_TO_STREAM, u"Cannot output multi volumes to stream.", false },
    { ERR_TEXT_OUTPUT, u"TEXT output failed.", false },
    { ERR_NUL_OUTPUT, u"NUL output failed.", false },
    { ERR_SVG_OUTPUT, u"SVG output failed.", false },
    { ERR_EMPTY_DOCUMENT, u"Empty document.", false },
    { ERR_INPUT_OPEN, u"Cannot open input file: ", true },
    { ERR_AREATREE_OUTPUT, u"AreaTree output failed.", false },
    { ERR_LIB_VERSION, u"Invalid RynCommon version.", false },
    { ERR_OUTPUT_IS_INPUT, u"Output file same as input file: ", true },
    { ERR_PS_OUTPUT, u"PostScript output failed.", false },
    { ERR_INX_OUTPUT, u"INX output failed.", false },
    { ERR_XPS_OUTPUT, u"XPS output failed.", false },
    { ERR_THREAD_CREATE, u"Cannot create formatting thread (", true },
    { ERR_FORMATTING_EXCEPTION, u"Formatting exception: stat=%d err=%08X", false },
    { ERR_NO_RENDER_PAGE, u"No rendering page %d is given.", false },
    { ERR_CANCELED, u"Formatting canceled.", false },
    { ERR_MIF_OUTPUT, u"MIF output failed.", false },
    { ERR_MODCA_OUTPUT, u"MO:DCA output failed.", false },
    { ERR_EMF_OUTPUT, u"EMF output failed.", false },
};

// Writes one echoed message: level, code, text and an empty line.
void echo(std::FILE* stream, int32_t level, int32_t code, const UnicodeString& text)
{
    std::fprintf(stream, "ErrorLevel:%d\nErrorCode:%d\n%s\n\n", int(level), int(code),
        toNarrow(text).c_str());
    // Flushed at once so that the message is out even when the stream is buffered and the run ends
    // soon after.
    std::fflush(stream);
}

} // namespace

// Builds the text in one of three forms. ERR_INPUT_OPEN with "a.fo" gives "Cannot open input file:
// a.fo"; ERR_PDF_OUTPUT with "disk full" gives "PDF output failed." and "disk full" on the next
// line; without a parameter the latter stays a single line.
UnicodeString RynIfObject::makeErrorMessage(RynInterfaceErrorCode code, const UnicodeString& parameter)
{
    for (const CodeText& row : kCodeTexts) {
        if (row.code != code)
            continue;
        UnicodeString text(row.text);
        // This row's text opens a parenthesis, so the parameter needs the closing one: "8" gives
        // "Cannot create formatting thread (8).".
        if (code == ERR_THREAD_CREATE)
            return text + parameter + u").";
        if (row.inlineParameter)
            return text + parameter;
        if (!parameter.isEmpty())
            text += UnicodeString(u"\n") + parameter;
        return text;
    }
    // A code without a row still gets a general text, and its parameter is kept on the next line.
    UnicodeString text(u"Interface Error.");
    if (!parameter.isEmpty())
        text += UnicodeString(u"\n") + parameter;
    return text;
}

// Zero means no error and is answered before the common level lookup. A level the switch does not
// name counts as fatal, so an unknown one stops a run rather than passing as a message.
RynIfErrorLevel RynIfObject::getIfErrorLevel(uint16_t code)
{
    if (code == 0)
        return RYN_ELVL_NONE;
    switch (KwCommonNS::getErrorLevel(code)) {
    case KW_ERRLEVEL_INFO:
        return RYN_ELVL_INFO;
    case KW_ERRLEVEL_WARNING:
        return RYN_ELVL_WARNING;
    case KW_ERRLEVEL_RECOVERABLE:
        return RYN_ELVL_RECOVERABLE;
    default:
        return RYN_ELVL_FATAL;
    }
}

// Does not return: callers rely on the throw and go on as if the failed condition were excluded.
// With record set, the error is also stored as the last error before it is thrown.
void RynIfObject::issueError(RynInterfaceErrorCode code, const UnicodeString& parameter, bool record)
{
    KwError error(code, makeErrorMessage(code, parameter));
    if (record)
        setErrorParameter(error);
    error.throwFatalError();
    // Every interface code is fatal; this is never reached.
    throw error;
}

// Keeps the low 16 bits of the code, and derives the level from that same value, so the stored
// code and level agree.
void RynIfObject::setErrorParameter(const KwError& error)
{
    const uint16_t code = uint16_t(error.getErrorCode());
    errorCode_ = code;
    errorLevel_ = getIfErrorLevel(code);
    errorMessage_ = error.getMessage();
    errorSource_ = error.getSource();
}

// Delivers one error that does not stop the run. The lock is held over the callback, the record
// and the echo, so messages from several threads come out one at a time.
void RynIfObject::setCallbackMessage(const KwError& error)
{
    KwMutex hold(messageLock_);
    const UnicodeString text = error.getMessage();
    const int32_t code = error.getErrorCode();
    const RynIfErrorLevel level = getIfErrorLevel(uint16_t(code));
    // The added zero ends the wide text for callbacks that take a plain pointer. The string must
    // stay alive until the chain below is done, because wide points into it.
    const UnicodeString terminated = text + UnicodeString(char16_t(0));
    const char16_t* wide = terminated.getBuffer();
    // Only the first callback set, in this order, gets the message. The text pointers are valid
    // just for the duration of the call, so a callback that keeps the text must copy it.
    if (onMessage_)
        onMessage_(level, code, toNarrow(text).c_str());
    else if (onMessageW_)
        onMessageW_(level, code, wide);
    else if (onMessagePrivate_)
        onMessagePrivate_(this, level, code, wide);
    else if (onMessageEx_)
        onMessageEx_(userData_, level, code, toNarrow(text).c_str());
    else if (onMessageExW_)
        onMessageExW_(userData_, level, code, wide);
    errorInformations_.push_back(RynErrorInformation { level, code, text });

    // Messages never mix with a formatted output on the standard output.
    if (errorStreamType_ == RYN_ERRST_STDOUT && !outputFilePath_.isEmpty()
        && outputFilePath_ != u"@STDOUT")
        echo(stdout, level, code, text);
    else if (errorStreamType_ == RYN_ERRST_STDERR)
        echo(stderr, level, code, text);
}

// Takes one error, the formatter's queue first and the font manager's only when that is empty. The
// argument is left untouched when the result is false.
bool RynIfObject::popQueued(KwError& error)
{
    if (formatter_ && formatter_->hasError()) {
        error = formatter_->popError();
        return true;
    }
    RynFont::RyFontManager* fonts = formatter_ ? formatter_->getFontManager() : nullptr;
    if (fonts && fonts->hasError()) {
        error = fonts->popError();
        return true;
    }
    return false;
}

// Drains both queues until one error is grave enough to stop the run; milder ones go to the
// message callback.
void RynIfObject::checkFormatterError()
{
    if (!formatter_)
        return;
    RynFont::RyFontManager* fonts = formatter_->getFontManager();
    KwError error;
    while (popQueued(error)) {
        const RynIfErrorLevel level = getIfErrorLevel(uint16_t(error.getErrorCode()));
        // With exitLevel_ at RYN_ELVL_RECOVERABLE a warning is reported and the loop goes on,
        // while a recoverable error is thrown. The second test stops on a fatal error whatever
        // exitLevel_ says.
        if (level >= exitLevel_ || level == RYN_ELVL_FATAL) {
            formatter_->abortFormatting();
            // The errors still queued are dropped, so that a later check does not report leftovers
            // of the aborted run.
            formatter_->clearError();
            if (fonts)
                fonts->clearError(false);
            throw error;
        }
        setCallbackMessage(error);
    }
}

// The same rule as checkFormatterError, applied to the queue of the settings. They are reached
// through the formatter, so without one there is nothing to check.
void RynIfObject::checkSettingsError()
{
    RynEngine::RySettings* settings = formatter_ ? formatter_->getSettings() : nullptr;
    if (!settings)
        return;
    while (settings->hasError()) {
        KwError error = settings->popError();
        const RynIfErrorLevel level = getIfErrorLevel(uint16_t(error.getErrorCode()));
        if (level >= exitLevel_ || level == RYN_ELVL_FATAL) {
            formatter_->abortFormatting();
            settings->clearError();
            throw error;
        }
        setCallbackMessage(error);
    }
}

// Brings an error stored elsewhere into the calling thread by throwing it here; the shared error
// goes before this object's own.
void RynIfObject::checkExceptionError()
{
    KwError shared = RunState::sharedError(this);
    if (shared.getErrorCode() != 0)
        throw shared;
    KwError own;
    {
        // The error is copied under the lock and handled after it is released, so neither the
        // abort nor the throw happens while errorLock_ is held.
        KwMutex hold(errorLock_);
        own = threadError_;
    }
    if (own.getErrorCode() != 0) {
        formatter_->abortFormatting();
        throw own;
    }
}

// Reports a page once: for the calls 1, 1, 2 the second returns 0 without a callback. Unlike the
// message callbacks, both public page callbacks are called when both are set.
int RynIfObject::setFormatPage(long page)
{
    if (page > 0) {
        if (page == lastFormatPage_)
            return 0;
        lastFormatPage_ = page;
        if (threadRunning_ || singleThreadPageCallbacks_) {
            if (onFormatPage_)
                onFormatPage_(page);
            if (onFormatPageEx_)
                onFormatPageEx_(userData_, page);
        }
    } else if (page == -1 || page == -2) {
        // Forgetting the last page lets a following pass report its page 1 again, even if the
        // previous one ended on page 1.
        lastFormatPage_ = 0;
    }
    return onFormatPagePrivate_ ? onFormatPagePrivate_(this, page) : 0;
}

// For the printer name "@GUI" the page is handed over as a metafile and may be asked for
// repeatedly; otherwise a repeated page returns 0 and the callback gets the number alone.
int RynIfObject::setRenderPage(long page)
{
    const bool gui = printerName_ == u"@GUI";
    if (!gui && page > 0) {
        if (page == lastRenderPage_)
            return 0;
        lastRenderPage_ = page;
    }
    if (!onRenderPagePrivate_ || page < 1)
        return 0;
    if (!gui)
        return onRenderPagePrivate_(this, page, nullptr, 0, 0.0f, 0.0f);

    // The page drawn into a metafile in memory; a drawing failure still
    // hands the callback the page, with no size.
    KwMemStream stream;
    float width = 0.0f;
    float height = 0.0f;
    RynGdiCtl::RenderEMFExt device(formatter_.get());
    device.setOutputStream(&stream);
    device.setClipAutoShape(true);
    device.setFrameSize(false);
    device.setDrawPaper(true);
    device.setCharacterDevice(false);
    try {
        RynEngine::Area* area = formatter_->getPage(int32_t(page));
        RynRender::renderPage(&device, area);
        // A page that does not exist leaves the size at zero.
        if (area) {
            width = area->getWidth().getValue();
            height = area->getHeight().getValue();
        }
    } catch (...) {
        device.abort();
        width = height = 0.0f;
    }
    return onRenderPageProcPrivate(page, &stream, width, height);
}

// Copies the stream into one block for the callback. The caller must have checked that the
// callback is set. The block is freed on return, so the callback may not keep the pointer; a null
// or empty stream gives a null pointer and size 0.
int RynIfObject::onRenderPageProcPrivate(long page, KwMemStream* stream, float width, float height)
{
    std::unique_ptr<unsigned char[]> buffer;
    uint32_t size = 0;
    if (stream) {
        std::string bytes;
        stream->rdbuf()->appendToString(bytes);
        size = uint32_t(bytes.size());
        if (size) {
            buffer = std::make_unique<unsigned char[]>(size);
            std::copy(bytes.begin(), bytes.end(), buffer.get());
        }
    }
    return onRenderPagePrivate_(this, page, buffer.get(), size, width, height);
}

} // namespace RynInterface
