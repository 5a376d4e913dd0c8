// Output selection and the output routines: the device runs over the
// formatting thread, and the two single-thread outputs (formatting only,
// and the area-tree file).
#include <RynInterface/RynIfObject.h>

#include "OutputFile.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/PDFSettings.h>
#include <RynEngine/Settings/RySettings.h>
#include <RynEngine/Settings/SVGSettings.h>

#include <RynGdiCtl/RenderPRN.h>
#include <RynGdiCtl/RenderWIN.h>
#include <RynRender/RenderDevices.h>
#include <RynTrans/RynTransFo.h>

#include <KwCommon/KwTempFile.h>
#include <KwCommon/KwXmlParser.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <vector>

namespace RynInterface {

using namespace KwCommonNS;
using RynEngine::Area;

namespace {

// The device outputs besides PDF and EMF, with the error of each.
enum DeviceKind { DEV_TEXT, DEV_PS, DEV_INX, DEV_MIF, DEV_XPS, DEV_MODCA, DEV_SVG };

// Ties the name that selects a device to its kind and to the error raised when its output fails.
struct DeviceRow {
    const char16_t* name;
    DeviceKind kind;
    RynInterfaceErrorCode error;
};

// Searched by name in doRender() and by kind in errorOf(). DEV_SVG has no row, since both of them
// treat it separately. A further device needs an enumerator, a row here and a case in
// makeDevice().
constexpr DeviceRow kDevices[] = {
    { u"@TEXT", DEV_TEXT, ERR_TEXT_OUTPUT },
    { u"@PS", DEV_PS, ERR_PS_OUTPUT },
    { u"@INX", DEV_INX, ERR_INX_OUTPUT },
    { u"@MIF", DEV_MIF, ERR_MIF_OUTPUT },
    { u"@XPS", DEV_XPS, ERR_XPS_OUTPUT },
    { u"@MODCA", DEV_MODCA, ERR_MODCA_OUTPUT },
};

std::unique_ptr<RynRender::RenderFileDevice> makeDevice(DeviceKind kind, Formatter* formatter)
{
    switch (kind) {
    case DEV_TEXT: return std::make_unique<RynRender::RenderText>(formatter);
    case DEV_PS: return std::make_unique<RynRender::RenderPS>(formatter);
    case DEV_INX: return std::make_unique<RynRender::RenderINX>(formatter);
    case DEV_MIF: return std::make_unique<RynRender::RenderMIF>(formatter);
    case DEV_XPS: return std::make_unique<RynRender::RenderXPS>(formatter);
    case DEV_MODCA: return std::make_unique<RynRender::RenderModca>(formatter);
    case DEV_SVG: return std::make_unique<RynRender::RenderSVG>(formatter, 1, 2147483647);
    }
    // Reached for a value outside the enumeration. outputDevice() uses the device without a null
    // test, so each kind must have its case above.
    return nullptr;
}

RynInterfaceErrorCode errorOf(DeviceKind kind)
{
    if (kind == DEV_SVG)
        return ERR_SVG_OUTPUT;
    for (const DeviceRow& row : kDevices)
        if (row.kind == kind)
            return row.error;
    // The fallback for a kind that has no row in the table.
    return ERR_PDF_OUTPUT;
}

// A flag set for the lifetime of a single-thread output.
class FlagScope {
public:
    explicit FlagScope(bool& flag)
        : flag_(flag)
    {
        flag_ = true;
    }
    // Clears the flag instead of putting back its earlier value, so two scopes on the same flag
    // must not be nested: the inner one would end the state for the outer one too.
    ~FlagScope() { flag_ = false; }
    // A copy would clear the flag at its own end, while the first scope is still running.
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

} // namespace

// With translate set, "@SVGZ" is split into the device "@SVG" and the gzip option of the SVG
// settings, because doRender() knows no device of that name. Any other name is stored as given.
void RynIfObject::setPrinterName(const UnicodeString& name, bool translate)
{
    if (translate && name == u"@SVGZ") {
        printerName_ = u"@SVG";
        formatter_->getSettings()->getSVGSettings()->setGzipCompression(true);
        return;
    }
    printerName_ = name;
}

// Looks at the leading "@" alone, so an unknown name such as "@ABC" counts as a pseudo printer
// too.
bool RynIfObject::isPseudoPrinterName() const
{
    return !printerName_.isEmpty() && printerName_.charAt(0) == u'@';
}

UnicodeString RynIfObject::getActualPrinterName() const
{
    // Has to come before the pseudo printer test, which "@STDPRN" would also meet and which
    // returns an empty name.
    if (printerName_ == u"@STDPRN")
        return RynGdiCtl::RenderPRN::getDefaultPrinter();
    if (printerName_.isEmpty() || isPseudoPrinterName())
        return UnicodeString();
    return printerName_;
}

// Runs one output from input to finished file: loads and starts formatting unless the input is a
// saved area tree, settles the page range, then hands over to the routine that printerName_
// selects. Without a parser argument it works with the one the FO tree already has. Every way out
// stops the formatter.
void RynIfObject::doRender(KwXmlParser* parser, std::ostream* output, bool, bool areaTreeInput)
{
    try {
        deleteErrorInformations();
        // With a printer setting file the name may stay empty; it then matches no device below and
        // goes to print().
        if (printerName_.isEmpty() && printerSettingURI_.isEmpty())
            printerName_ = u"@PDF";
        RynEngine::RySettings* settings = formatter_->getSettings();
        if (!areaTreeInput) {
            RynEngine::FOTree* tree = formatter_->getFOTree();
            if (parser) {
                // Progressive loading and the parser have to be set before loadFromParser(), which
                // works from both.
                tree->setProgressiveLoad(true);
                tree->setParser(parser);
                tree->loadFromParser();
            }
            settings->loadHyphenation();
            checkSettingsError();
            if (exitLevel_ >= RYN_ELVL_WARNING) {
                KwXmlParser* p = tree->getParser();
                p->setFeature(KwXmlParser::FEATURE_RECOVERABLE_TO_CALLBACK, true);
                p->setCallbackError(&Formatter::issueErrorSt, formatter_.get());
            }
            tree->setBaseUri(getBaseUri4Formatting());
            // The first pass formats the whole document without rendering anything, then
            // formatting is prepared again and started for the real output. The page callback gets
            // -1 before the first pass and -2 after it, so it can tell these marks from page
            // numbers.
            if (settings->isTwoPassFormatting()) {
                formatter_->prepareTwoPassFormatting(1);
                setFormatPage(-1);
                formatter_->startFormatting();
                while (!formatter_->isDoneFormatting()) {
                    bool messages = false;
                    Area* page = formatter_->nextPage(&messages);
                    checkFormatterError();
                    if (page) {
                        // The callback sees the pages of the first pass as well, and its answer -1
                        // cancels the run here already.
                        if (setFormatPage(page->getAbsPageNumber()) == -1)
                            issueError(ERR_CANCELED, UnicodeString(), false);
                        formatter_->setDoneOutput(page);
                    } else if (!messages && !formatter_->hasError() && !formatter_->hasNextPage()) {
                        // A step without a page is not the end by itself: it may have queued
                        // messages. The loop is left when there are no messages, no error and no
                        // further page.
                        break;
                    }
                }
                formatter_->prepareTwoPassFormatting(2);
                setFormatPage(-2);
            }
            formatter_->startFormatting();
        }

        int32_t start = startPage_;
        int32_t end = endPage_;
        // Compared before the limits are adjusted, and just when an end is given. Pages 5 to 3 are
        // an error, 5 to 0 means from page 5 to the last, and 0 to 0 becomes 1 to 0, the whole
        // document.
        if (end > 0 && start > end)
            issueError(ERR_NO_PAGE, UnicodeString(), false);
        start = std::max(start, 1);
        end = std::max(end, 0);
        if (!formatter_->hasNextPage())
            issueError(ERR_EMPTY_DOCUMENT, UnicodeString(), false);
        if (!areaTreeInput)
            checkFormatterError();

        const UnicodeString& name = printerName_;
        // Assumed true for the named branches; the last branch lowers it and raises it again if
        // the device table has the name. What stays unhandled is taken as the name of a real
        // printer.
        bool handled = true;
        if (name == u"@PDF") {
            outputPDF(start, end, output);
        } else if (name == u"@AreaTree") {
            // A saved area tree as input is written out again as it was read.
            outputAreaTree(start, end, output);
        } else if (name == u"@SVG") {
            outputDevice(start, end, output, DEV_SVG);
        } else if (name == u"@NUL" || name == u"@GUI") {
            // Both names share one routine, which looks at printerName_ again to decide whether
            // rendered pages are reported as well.
            outputNul(start, end);
        } else if (name == u"@EMFExt") {
            outputEMFExt(start, end, output);
        } else {
            handled = false;
            for (const DeviceRow& row : kDevices) {
                if (name == row.name) {
                    outputDevice(start, end, output, row.kind);
                    handled = true;
                    break;
                }
            }
        }
        if (!handled) {
            // A document handed over as a DOM tree is given no name; otherwise its URI serves as
            // one.
            const UnicodeString documentName = xmlDomDocument_ ? UnicodeString() : documentURI_;
            if (output) {
                // Printing takes its file name from outputFilePath_, not from a stream. For a
                // stream the member is pointed at a temporary file for the time of the call, and
                // the content is copied over afterwards.
                KwTempFile prn;
                prn.setFileName(nullptr, "xif7", ".prn");
                const UnicodeString saved = outputFilePath_;
                outputFilePath_ = UnicodeString::fromUTF8(prn.getFileName());
                try {
                    print(start, end, documentName);
                } catch (...) {
                    // The member outlives this call, so the caller's path has to be put back on
                    // failure too, or a later output would go to the temporary name.
                    outputFilePath_ = saved;
                    throw;
                }
                outputFilePath_ = saved;
                std::ifstream in(prn.getFileName(), std::ios::binary);
                *output << in.rdbuf();
            } else {
                print(start, end, documentName);
            }
        }
        // Needed after a successful output as well: with an end page given, rendering can stop
        // while later pages are still to be formatted.
        formatter_->abortFormatting();
    } catch (const KwError& e) {
        formatter_->abortFormatting();
        // An error that already has a code is recorded and passed on unchanged; everything else
        // becomes ERR_FORMATTING_FAILED below.
        setErrorParameter(e);
        throw;
    } catch (...) {
        formatter_->abortFormatting();
        issueError(ERR_FORMATTING_FAILED, u"doRender", true);
    }
}

// Drives one file device through open, render, finish and commit. The kind arrives as a plain
// integer because DeviceKind is local to this source.
void RynIfObject::outputDevice(int32_t start, int32_t end, std::ostream* output, int32_t which)
{
    const DeviceKind kind = DeviceKind(which);
    std::unique_ptr<RynRender::RenderFileDevice> device = makeDevice(kind, formatter_.get());
    // Stays empty when the output goes to a stream. It is declared outside the try block so that
    // the handlers can still reach it to correct the error text.
    std::optional<OutputFile> file;
    try {
        if (output) {
            device->open(output);
        } else {
            file.emplace(outputFilePath_);
            // The SVG device is opened through its own class with a narrow path, the others
            // through the common base with a Unicode one.
            if (kind == DEV_SVG)
                static_cast<RynRender::RenderSVG*>(device.get())->open(file->path().c_str());
            else
                device->open(file->upath());
        }
        formatAndRender(start, end, device.get(), false, 1);
        device->finish();
        // What the device reports at its end (a bookmark without a target).
        checkFormatterError();
        // The rename comes last. An error thrown by finish() or by the check before this leads to
        // the handlers instead, and the temporary file is then removed with the OutputFile while
        // the old target stays.
        if (file)
            file->commit();
    } catch (KwError& e) {
        device->abort();
        // The file is empty for a stream and also when its own constructor threw. The error is
        // caught by non-const reference because nameTarget() edits it in place, and the bare throw
        // passes on that edited object.
        if (file)
            file->nameTarget(e);
        throw;
    } catch (...) {
        device->abort();
        issueError(errorOf(kind), UnicodeString(), false);
    }
}

// Follows the same steps as outputDevice() and adds the splitting into volumes, which has to be
// settled before the device is opened.
void RynIfObject::outputPDF(int32_t start, int32_t end, std::ostream* output)
{
    RynRender::RenderPDF device(formatter_.get());
    std::optional<OutputFile> file;
    try {
        if (multiVolume_ == 1) {
            // The volume range follows the rules of the page range: a start below 1 becomes 1 and
            // an end of 0 or less leaves it open. Volumes 3 to 2 are an error, 3 to 0 runs to the
            // last volume.
            const int32_t first = startVolume_ > 0 ? startVolume_ : 1;
            const int32_t last = std::max(endVolume_, 0);
            if (last > 0 && first > last)
                issueError(ERR_NO_VOLUME, UnicodeString(), false);
            device.separateVolume(true, first, last);
            // The request may not take effect, so the device is asked what it made of it; from
            // here on its answer counts, not multiVolume_.
            if (!device.isSeparateVolume())
                issueError(ERR_CANNOT_SEPARATE, UnicodeString(), false);
        }
        RynEngine::PDFSettings* pdf = formatter_->getSettings()->getPDFSettings();
        device.setOutputScale(pdf->getOutputWidth(), pdf->getOutputHeight());
        device.baseURI = transformer_->getBaseUri();
        const KwLength none;
        if (output) {
            // Several volumes cannot share one stream, so this is reported before anything is
            // written.
            if (device.isSeparateVolume())
                issueError(ERR_VOLUMES_TO_STREAM, UnicodeString(), false);
            device.open(output, none, none);
        } else {
            file.emplace(outputFilePath_);
            device.open(file->upath(), none, none);
        }
        formatAndRender(start, end, &device, device.isSeparateVolume(), 1);
        device.finish();
        // What the device reports at its end (a bookmark without a target).
        checkFormatterError();
        if (file)
            file->commit();
        // Taken over after the commit, so a failed output leaves the counts of the run before it.
        totalVolumeCount_ = device.getTotalVolumeCount();
        outputVolumeCount_ = device.getOutputVolumeCount();
    } catch (KwError& e) {
        device.abort();
        if (file)
            file->nameTarget(e);
        throw;
    } catch (...) {
        device.abort();
        issueError(ERR_PDF_OUTPUT, UnicodeString(), false);
    }
}

void RynIfObject::outputEMFExt(int32_t start, int32_t end, std::ostream* output)
{
    RynGdiCtl::RenderEMFExt device(formatter_.get());
    std::optional<OutputFile> file;
    try {
        if (output) {
            device.setOutputStream(output);
        } else {
            file.emplace(outputFilePath_);
            // The last argument tells whether more than one page may come: true for 1 to 0 (open
            // end) and 3 to 5, false for 3 to 3.
            device.setOutputFile(file->upath(), UnicodeString(), end == 0 || start < end);
        }
        device.setClipAutoShape(true);
        device.setFrameSize(false);
        device.setDrawPaper(true);
        device.setCharacterDevice(false);
        formatAndRender(start, end, &device, false, 1);
        // There is no finish() step for this device: the file is committed as soon as
        // formatAndRender() returns.
        if (file)
            file->commit();
    } catch (KwError& e) {
        device.abort();
        if (file)
            file->nameTarget(e);
        throw;
    } catch (...) {
        device.abort();
        issueError(ERR_EMF_OUTPUT, UnicodeString(), false);
    }
}

void RynIfObject::print(int32_t start, int32_t end, const UnicodeString&)
{
    try {
        // No printer can be reached on this platform: asking for the
        // printer raises its "cannot open" error with the name.
        UnicodeString name = printerName_;
        int32_t copies = prnCopies_;
        // A local copy, since the call takes its address; whatever is written there does not reach
        // prnCollate_.
        bool collate = prnCollate_ == 1;
        RynGdiCtl::RenderPRN::getPrinterDevice(
            name, formatter_.get(), start, end, copies, &collate, batchPrint_ == 1, nullptr);
    } catch (const KwError&) {
        throw;
    } catch (...) {
        issueError(ERR_PRINTING, UnicodeString(), false);
    }
}

// Formats further pages until whole batches cover page n, the end page is reached or formatting is
// over. With batch 4 and n = 5 it goes on at 4 and 7 pages, which count as 4, and stops at 8; with
// end = 6 it stops at 6. The batch must be at least 1, as it is a divisor. formatted and
// lastPending are written just when a page comes, so the caller sets them beforehand.
void RynIfObject::formatAhead(int32_t n, int32_t end, int32_t batch, int32_t& total, bool gui,
    bool& formatted, bool& lastPending)
{
    while (!formatter_->isDoneFormatting() && (total / batch) * batch < n
        && (end == 0 || total < end)) {
        bool messages = false;
        Area* page = formatter_->nextPage(&messages);
        checkFormatterError();
        // Read back from the formatter instead of being counted here, so it is also right after a
        // step that gave no page.
        total = formatter_->getTotalPages();
        if (!page) {
            // Formatting ended without being marked done (not a step that
            // only queued messages): nothing more will come.
            if (!messages && !formatter_->hasError() && !formatter_->hasNextPage())
                return;
            continue;
        }
        formatted = true;
        // Overwritten with every page, so the caller sees the state of the last one formatted.
        lastPending = page->hasPendingContent();
        const long number = page->getAbsPageNumber();
        if (setFormatPage(number) == -1)
            issueError(ERR_CANCELED, UnicodeString(), false);
        if (gui && setRenderPage(number) == -1)
            issueError(ERR_CANCELED, UnicodeString(), false);
    }
}

// Formats without a device and, if an output path is set, saves the area tree afterwards. Pages
// before start are formatted and counted too; start just decides from where on a page is waited
// for and reported as rendered.
void RynIfObject::outputNul(int32_t start, int32_t end)
{
    try {
        FlagScope singleThread(singleThreadPageCallbacks_);
        const bool gui = printerName_ == u"@GUI";
        // At least 1, because formatAhead() divides by it.
        const int32_t batch = std::max(formatter_->getSettings()->getProcessingPages(), 1);
        int32_t total = 0;
        for (int32_t n = 1; end == 0 || n <= end; ++n) {
            bool formatted = false;
            bool lastPending = false;
            formatAhead(n, end, batch, total, gui, formatted, lastPending);
            // Formatting ended before page n. With an open end this is how the loop normally
            // finishes.
            if (total < n)
                break;
            Area* page = formatter_->getPage(n);
            checkFormatterError();
            if (!page)
                break;
            if (n >= start) {
                // Content of this page may depend on later ones, so formatting goes on until it is
                // complete or nothing more comes.
                while (!formatter_->isDoneFormatting() && page->hasPendingContent()) {
                    const int32_t before = total;
                    // Asking for total + 1 with a batch of 1 gives a single further page. The end
                    // is passed as 0 because the page needed may lie beyond the range.
                    formatAhead(total + 1, 0, 1, total, gui, formatted, lastPending);
                    // No page was added. If this one is complete, or no further page is to come,
                    // the loop has to be left, as another round would change nothing.
                    if (total == before && !page->hasPendingContent())
                        break;
                    if (total == before && !formatter_->hasNextPage())
                        break;
                }
                // formatAhead() reports the pages it formats itself. Page n is reported here when
                // this round formatted none, as for page 2 when a batch of 4 came with page 1, or
                // when the last page formatted was still pending.
                if (gui && (!formatted || lastPending) && setRenderPage(n) == -1)
                    issueError(ERR_CANCELED, UnicodeString(), false);
            }
            // With an output path the pages must be kept, because the whole tree is saved after
            // the loop.
            if (outputFilePath_.isEmpty())
                formatter_->setDoneOutput(page);
        }
        if (outputFilePath_ == u"@STDOUT") {
            // The standard output is a stream, not a file named so.
            formatter_->getAreaTree()->save(std::cout);
        } else if (!outputFilePath_.isEmpty()) {
            // If save() throws, the local object removes its temporary file on the way out and the
            // target stays as it was.
            OutputFile file(outputFilePath_);
            formatter_->getAreaTree()->save(file.upath());
            file.commit();
        }
        // Page numbers start at 1, so 0 tells the callback that the run is over.
        setFormatPage(0);
        if (gui)
            setRenderPage(0);
    } catch (const KwError&) {
        throw;
    } catch (...) {
        issueError(ERR_NUL_OUTPUT, UnicodeString(), false);
    }
}

// Completes every page up to the end of the range, cuts the tree down to the range and saves it in
// one go. Pages are not marked as done on the way, since the tree is needed whole at the end.
void RynIfObject::outputAreaTree(int32_t start, int32_t end, std::ostream* output)
{
    try {
        FlagScope singleThread(singleThreadPageCallbacks_);
        std::optional<OutputFile> file;
        // Made before formatting starts, so a target that cannot be written is refused before the
        // long work.
        if (!output)
            file.emplace(outputFilePath_);
        const int32_t batch = std::max(formatter_->getSettings()->getProcessingPages(), 1);
        int32_t total = 0;
        for (int32_t n = 1; end == 0 || n <= end; ++n) {
            bool formatted = false;
            bool lastPending = false;
            formatAhead(n, end, batch, total, false, formatted, lastPending);
            if (total < n)
                break;
            Area* page = formatter_->getPage(n);
            if (!page)
                break;
            // Waits for page n as outputNul() does, one further page at a time, and gives up when
            // no page was added and none is to come.
            while (!formatter_->isDoneFormatting() && page->hasPendingContent()) {
                const int32_t before = total;
                formatAhead(total + 1, 0, 1, total, false, formatted, lastPending);
                if (total == before && !formatter_->hasNextPage())
                    break;
            }
        }
        // The pages are written together once the last is complete; the
        // pages outside the range are left out.
        RynEngine::AreaTree* tree = formatter_->getAreaTree();
        if (Area* root = tree->getAreaRoot()) {
            // The pages are gathered first and removed afterwards, since removing a node during
            // the walk would disturb the step to its next sibling.
            std::vector<KwNode*> before;
            for (KwNode* child = root->getFirstChild(); child; child = child->getNextSibling())
                if (child->isArea()) {
                    const int32_t number = static_cast<Area*>(child)->getAbsPageNumber();
                    // For pages 2 to 3 of five this picks 1, 4 and 5; with an open end just the
                    // pages before start. Pages past the end can exist because batches and pending
                    // content format ahead. Children that are no areas stay.
                    if (number < start || (end > 0 && number > end))
                        before.push_back(child);
                }
            for (KwNode* page : before)
                root->removeChild(page);
        }
        if (output) {
            tree->save(*output);
        } else {
            tree->save(file->upath());
            file->commit();
        }
        setFormatPage(0);
    } catch (const KwError&) {
        throw;
    } catch (...) {
        issueError(ERR_AREATREE_OUTPUT, UnicodeString(), false);
    }
}

} // namespace RynInterface
