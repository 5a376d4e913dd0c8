/*
 * Writes the link annotations of drawn link areas and of embedded graphics' links through the PDF
 * writer. linkArea reads an area's link and hands it to internal or external, while actionArea
 * takes a ready action handle. Each of these opens the annotation with begin, attaches one target
 * and closes it with pl_Annot_End, so a link without a usable target must be turned away before
 * begin. The settings of configure, leaveOutLinks and setElement apply to the calls that follow
 * them. The free functions convert text, new-window names and rectangles to the writer's forms.
 */
#include "PdfLinks.h"

#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Properties/FPName.h>
#include <RynEngine/Properties/RyTraitInterfaces.h>

#include <RynPdfOut/PdfInteractiveLib.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwUri.h>
#include <KwCommon/KwUtil.h>

#include <string>

namespace RynRender {

using namespace KwCommonNS;

namespace {

// Information level: the text is laid out, its links are not written.
constexpr int32_t kLinksLeftOutMessage = 0x2BF3;

} // namespace

std::string utf8(const UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

const unsigned char* bytes(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.c_str());
}

PL_NewWindowE pdfNewWindowOf(KwName value)
{
    if (value == KwName(KN_true))
        return PL_NewWindow_Yes;
    if (value == KwName(KN_false))
        return PL_NewWindow_No;
    return PL_NewWindow_Default;
}

PL_CommDataTD pdfAnnotCommonOf(const PdfLinkRect& rect)
{
    PL_CommDataTD data {};
    data.flags = 2;
    data.x1 = rect.left;
    data.y1 = rect.bottom;
    data.x2 = rect.right;
    data.y2 = rect.top;
    data.borderWidth = 0;
    return data;
}

PdfLinks::PdfLinks(std::function<void(int32_t)> check)
    : check_(std::move(check))
{
}

void PdfLinks::configure(bool launchForRelative, const UnicodeString& base)
{
    launchForRelative_ = launchForRelative;
    base_ = base;
}

// Leaves the annotation open: the caller sets the target next and then calls pl_Annot_End.
void PdfLinks::begin(C_Pdf* doc, const PdfLinkRect& rect)
{
    check_(pl_Annot_Bgn(doc, PL_Annot_Link, 0, element_));
    PL_CommDataTD data = pdfAnnotCommonOf(rect);
    check_(pl_Annot_SetCommData(doc, &data));
}

void PdfLinks::linkArea(
    C_Pdf* doc, const Area* area, const PdfLinkRect& rect, RynEngine::Formatter* formatter)
{
    const RynEngine::RyLink* link = area->getLink();
    if (!link)
        return;
    if (leftOut_) {
        // The flag is set only when a formatter is there to take the message, so a call without
        // one does not use up the single report.
        if (!leftOutReported_ && formatter) {
            leftOutReported_ = true;
            const Area::SourcePlace place = area->getSourcePlace();
            UnicodeString text(u"PDF/X: links are not written, a PDF/X page carries no annotation where it "
                               u"prints (first: ");
            text += place.name.isEmpty() ? UnicodeString(u"link") : place.name;
            text += u").";
            formatter->pushError(KwError(kLinksLeftOutMessage, text, u"RynRender", place.line, place.column));
        }
        return;
    }
    // An internal destination wins; the external one is read only when the internal one is empty.
    const UnicodeString id = link->getInternalDestination().toString();
    if (!id.isEmpty()) {
        const KwValue destination = KwParser::parseInternalDestination(id, area->getAbsPageNumber());
        internal(doc, destination, rect);
        return;
    }
    UnicodeString text = link->getExternalDestination();
    // A link to another PDF keeps its open parameters (#page=3), which the
    // file's local path leaves out.
    if (link->getActionType() == KwName(KN_gotor))
        text = KwUtil::unquoteUri(area->getTrait(RynEngine::FPName(KN_external_destination)).toString());
    if (text.isEmpty())
        return;
    // Without a formatter or an area tree the document counts as having no base URI of its own.
    RynEngine::AreaTree* tree = formatter ? formatter->getAreaTree() : nullptr;
    const Area* root = tree ? tree->getAreaRoot() : nullptr;
    external(doc, text, link->getActionType(), link->getNewWindow(), area,
        root && root->isBaseUriSpecified(), rect);
}

void PdfLinks::actionArea(C_Pdf* doc, unsigned action, const PdfLinkRect& rect)
{
    // Action 0 means there is no action to run, so no annotation is opened for it.
    if (leftOut_ || action == 0)
        return;
    begin(doc, rect);
    check_(pl_Annot_SetLinkByActHandle(doc, action));
    pl_Annot_End(doc);
}

void PdfLinks::internal(C_Pdf* doc, const KwValue& destination, const PdfLinkRect& rect)
{
    if (destination.isNull())
        return;
    // The first usable item decides: a named destination, then a page number, then an action or
    // script. A destination with none of them writes no annotation.
    const KwValue& named = destination.getNamedItem(KwName(u"nameddest"));
    const KwValue& page = destination.getNamedItem(KwName(KN_page));
    const KwValue& action = destination.getNamedItem(KwName(u"action"));
    const KwValue& script = destination.getNamedItem(KwName(u"javascript"));
    if (named.isName()) {
        const std::string name = utf8(KwName(named.getNameValue()).toString());
        if (name.empty())
            return;
        begin(doc, rect);
        check_(pl_Annot_SetLocalLink(doc, bytes(name), nullptr));
    } else if (page.isInteger()) {
        // Pages count from 1, so a page of 0 or -3 becomes 1. Kind 2 is the one that PdfNavigation
        // uses for "fit".
        PL_DestTD dest {2, {0, 0, 0, 0}, std::max<int32_t>(1, page.getIntegerValue())};
        begin(doc, rect);
        check_(pl_Annot_SetLocalLink(doc, nullptr, &dest));
    } else if (!action.isNull() || !script.isNull()) {
        // The action is created before the annotation is opened, since the annotation only refers
        // to its handle. When both items are present the named action is used and the script
        // ignored.
        unsigned int handle = 0;
        UnicodeString text = (action.isNull() ? script : action).toString();
        // The pointer leads into text's own buffer, so text must stay alive and unchanged until
        // the create call has returned.
        const char16_t* terminated = text.getTerminatedBuffer();
        if (!action.isNull())
            check_(pl_Action_CreateNamed(doc, PL_ActionNamedTD {terminated}, handle));
        else
            check_(pl_Action_CreateJavaScript(doc, PL_ActionJspTD {terminated}, handle));
        begin(doc, rect);
        check_(pl_Annot_SetLinkByActHandle(doc, handle));
    } else {
        return;
    }
    pl_Annot_End(doc);
}

void PdfLinks::external(C_Pdf* doc, const UnicodeString& text, KwName action, KwName newWindow,
    const Area* area, bool rootBase, const PdfLinkRect& rect)
{
    const PL_NewWindowE window = pdfNewWindowOf(newWindow);
    if (action == KwName(KN_gotor)) {
        // Another PDF: its file and the page or named destination of the
        // open parameters, pages of that file counted from 1.
        const KwValue params = KwParser::parsePDFOpenParameters(text, false);
        // Open parameters that name no file leave the whole text as the file name.
        UnicodeString file = params.getNamedItem(KwName(u"file")).toString();
        if (file.isEmpty())
            file = text;
        const KwValue& named = params.getNamedItem(KwName(u"nameddest"));
        const KwValue& page = params.getNamedItem(KwName(KN_page));
        std::string name;
        // Page 1 serves when the parameters give neither a name nor an integer page. A named
        // destination is passed together with this record.
        PL_DestTD dest {2, {0, 0, 0, 0}, 1};
        if (named.isName())
            name = utf8(KwName(named.getNameValue()).toString());
        else if (page.isInteger())
            dest.page = page.getIntegerValue();
        begin(doc, rect);
        // getBuffer does not promise a terminating null, so the text is copied into a string whose
        // c_str does.
        const std::u16string fileText(file.getBuffer(), static_cast<size_t>(file.length()));
        check_(pl_Annot_SetRemoteLink(
            doc, fileText.c_str(), name.empty() ? nullptr : bytes(name), &dest, window));
        pl_Annot_End(doc);
        return;
    }
    // externalUri may replace the type, for example settle "auto" as a URI or a launch, so the
    // tests below must use kind and not action.
    KwName kind = action;
    const UnicodeString target = externalUri(area, rootBase, text, kind);
    // Form actions (reset, submit) have no link of their own.
    if (target.isEmpty() || (kind != KwName(KN_uri) && kind != KwName(KN_launch)))
        return;
    begin(doc, rect);
    const std::u16string targetText(target.getBuffer(), static_cast<size_t>(target.length()));
    check_(pl_Annot_SetLinkOther(doc, targetText.c_str(),
        kind == KwName(KN_launch) ? PL_Link_Launch : PL_Link_Uri, window));
    pl_Annot_End(doc);
}

// Settles the action type first and then picks the text to match it: a local path for a launch,
// the URI text for a URI action.
UnicodeString PdfLinks::externalUri(
    const Area* area, bool rootBase, UnicodeString text, KwName& action) const
{
    const KwUri asGiven(text, KwUri::URISTR_LINK);
    // An absolute reference with a scheme other than file can only be opened as a URI, so it
    // overrides even a launch asked for by the link.
    if (asGiven.isAbsolute() && !asGiven.isFile())
        action = KwName(KN_uri);
    // Only a base URI specified on the area itself rewrites text here. The inherited or configured
    // base still goes into resolved, which the file case further down uses.
    const bool ownBase = area && area->isBaseUriSpecified();
    UnicodeString baseText = area ? area->getBaseUri() : UnicodeString();
    if (baseText.isEmpty())
        baseText = base_;
    const KwUri base(baseText, KwUri::URISTR_URI);
    const KwUri resolved(base, text, KwUri::URISTR_LINK);
    if (ownBase)
        text = resolved.isFile() ? resolved.getLocalPath() : resolved.toString();
    if (action == KwName(KN_auto) || action.isEmpty()) {
        // Tested after the rewrite above, so a reference already resolved against the area's own
        // base is judged in its resolved form. With launchForRelative_ set, a plain "a.pdf"
        // without such a base becomes a launch; with it unset, a URI.
        const bool absolute = KwUri(text, KwUri::URISTR_LINK).isAbsolute();
        action = launchForRelative_ && !absolute ? KwName(KN_launch) : KwName(KN_uri);
    }
    // When the base URI is specified on the root and not on the area, a file to launch is given by
    // its resolved path.
    if (resolved.isFile() && action != KwName(KN_uri) && !ownBase && rootBase)
        return resolved.getLocalPath();
    const KwUri own(text, KwUri::URISTR_LINK);
    if (action != KwName(KN_uri))
        return own.getLocalPath();
    // Without a base of the area's own, a relative URI goes out unresolved;
    // PdfNavigation::viewerSettings writes the document's base URI into the file.
    return own.toString();
}

} // namespace RynRender
