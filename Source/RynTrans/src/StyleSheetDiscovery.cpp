/*
 * Finds the style sheet for a document that was given none. One route asks the formatter's
 * instruction list, another scans the prolog with a parser of its own, and a third looks up the
 * root's namespace in the settings. Both instruction routes resolve the href, check it against the
 * entity policy and try the candidates in turn. A failed candidate does not end the search: its
 * error is kept and the first one is thrown only if no candidate succeeds.
 */
#include <RynTrans/RynTransFo.h>

#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Formatter/StyleSheetPI.h>

#include <RynCommon/RyUri.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwUri.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlUtil.h>

#include "FilterOptions.h"
#include "XsltRun.h"

#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace RynTrans {

using namespace KwCommonNS;
using RynEngine::StyleSheetPI;

// Empty means that the instruction does not apply: it did not parse, belongs to the other pass, or
// names CSS. Callers skip it without an error.
UnicodeString RynTransFo::parseXmlStylesheetPI(const UnicodeString& text, bool alternate)
{
    KwPtr<StyleSheetPI> pi = StyleSheetPI::parseStyleSheetPI(text);
    if (!pi || pi->getAlternate() != alternate || pi->isCSS())
        return UnicodeString();
    return pi->getHref();
}

UnicodeString RynTransFo::resolveHref(const UnicodeString& href, const UnicodeString& fallbackBase) const
{
    const UnicodeString& base = baseUri_.isEmpty() ? fallbackBase : baseUri_;
    const RynCommon::RyUri uri(KwUri(base, KwUri::URISTR_URI), href, KwUri::URISTR_URI);
    return uri.isFile() ? uri.getLocalPath() : uri.toString();
}

bool RynTransFo::applyXSLStyleSheetPI(
    const UnicodeString& document, const UnicodeString& output, const UnicodeString& title)
{
    // False here means that the instructions were not looked at, and the caller goes on to the
    // registered style sheet.
    if (!formatter_ || formatter_->getFormatterType() != RynEngine::Formatter::FORMATTER_XSLFO)
        return false;
    StyleSheetPI::List sheets;
    StyleSheetPI::getPriorStyleSheetPIs(document, baseUri_, StyleSheetPI::SortParam::NOT_CSS,
        title, &sheets, formatter_);
    std::vector<KwError> failures;
    // The list is tried from its end. For A, B, C, if C throws and B works, the answer is true and
    // C's error is forgotten; if all three throw, C's error is the one passed on.
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
        if ((*it)->isCSS())
            continue;
        try {
            const UnicodeString styleSheet = resolveHref((*it)->getHref(), UnicodeString());
            // A document's instruction is outside input: it names only what
            // the entity policy lets the document read.
            if (!XsltRun::mayReadStyleSheet(styleSheet, document))
                issueError(XSLTERR_CANNOT_LOAD_FILE, u"Not permitted to read\n" + styleSheet);
            // This overload returns true whenever it returns, so a later candidate is reached only
            // through a thrown KwError.
            if (xslTransform(document, styleSheet, output, UnicodeString()))
                return true;
        } catch (const KwError& e) {
            failures.push_back(e);
        }
    }
    if (!failures.empty())
        throw failures.front();
    return false;
}

UnicodeString RynTransFo::findDefaultStylesheet(KwName ns) const
{
    return findRegisteredStylesheet(settings_, ns.toString());
}

UnicodeString RynTransFo::findDefaultStylesheet(const UnicodeString& document) const
{
    KwName root;
    // Only the namespace of the document's root matters here; its local name is received and
    // ignored.
    return findDefaultStylesheet(KwXmlUtil::getXSLStylesheetNamespace(document, root));
}

// Shared by both searchEmbeddedStylesheet forms: open feeds the parser, and apply runs one sheet
// and says whether to stop. Since the parser only moves forward, each pass creates a new one and
// calls open again.
bool RynTransFo::scanStyleSheetPIs(const std::function<void(KwXmlParser&)>& open,
    const UnicodeString& base, const std::function<bool(const UnicodeString&)>& apply) const
{
    std::vector<KwError> failures;
    // Not alternates first, then alternates, each in document order.
    for (const bool alternate : { false, true }) {
        KwPtr<KwXmlParser> parser = KwXmlUtil::createXmlParser();
        if (!parser)
            return false;
        try {
            open(*parser);
            // The scan stops at the root element, so instructions inside or after it are not
            // considered.
            for (int32_t event = parser->next();
                 event != KwXmlParser::START_ELEMENT && event != KwXmlParser::END_DOCUMENT;
                 event = parser->next()) {
                if (event != KwXmlParser::PROCESSING_INSTRUCTION
                    || parser->getPITarget() != u"xml-stylesheet")
                    continue;
                const UnicodeString href = parseXmlStylesheetPI(parser->getText(), alternate);
                if (href.isEmpty())
                    continue;
                // The inner try confines a failure to one instruction, so the loop can read on to
                // the next. The outer one deals with errors of the parser itself.
                try {
                    const UnicodeString styleSheet = resolveHref(href, base);
                    // A document's instruction is outside input: it names
                    // only what the entity policy lets the document read.
                    if (!XsltRun::mayReadStyleSheet(styleSheet, base))
                        issueError(XSLTERR_CANNOT_LOAD_FILE, u"Not permitted to read\n" + styleSheet);
                    if (apply(styleSheet))
                        return true;
                } catch (const KwError& e) {
                    failures.push_back(e);
                }
            }
        } catch (const KwError&) {
            // A malformed or unreadable prolog ends the pass.
        }
    }
    // An error appears only when no sheet was accepted. With no failures either, false tells the
    // caller that nothing suitable was found.
    if (!failures.empty())
        throw failures.front();
    return false;
}

// The in-process form, which works on text throughout. It returns an empty string when no
// instruction gave output, and the DOM transformation then falls back to the registered style
// sheet.
std::string RynTransFo::searchEmbeddedStylesheet(const std::string& document, const UnicodeString& base) const
{
    std::string result;
    const std::vector<XsltParam> params = readFilterOptions(settings_).params;
    scanStyleSheetPIs([&](KwXmlParser& parser) { parser.setInputText(document, base); }, base,
        [&](const UnicodeString& styleSheet) {
            // A local path as it stands (it may hold '#' or '%'), else a URI
            // (one the XML catalogs map is read from the installed copy).
            const KwUri uri(styleSheet,
                styleSheet.startsWith(u"/") ? KwUri::URISTR_FILEPATH : KwUri::URISTR_URI);
            UnicodeString reason;
            std::unique_ptr<std::istream> in = uri.getIStream(nullptr, &reason, false);
            // The reason filled in by the failed open becomes the first part of the detail,
            // followed by the sheet's name.
            if (!in)
                issueError(XSLTERR_CANNOT_LOAD_FILE, reason + u"\n" + styleSheet);
            std::ostringstream text;
            text << in->rdbuf();
            const XsltOutcome outcome
                = XsltRun::transformTexts(document, base, text.str(), styleSheet, params);
            reportOutcome(outcome, base, styleSheet);
            result = outcome.result;
            // A sheet that ran but produced nothing counts as not accepted, so the next
            // instruction gets its turn.
            return !result.empty();
        });
    return result;
}

bool RynTransFo::searchEmbeddedStylesheet(
    const UnicodeString& document, const UnicodeString& output, const UnicodeString& base)
{
    if (document.isEmpty()) {
        issueError(XSLTERR_NO_STYLESHEET, UnicodeString());
        return false;
    }
    // The file may be a temporary copy, so hrefs are resolved against the base passed in and not
    // against the folder of the file being read.
    return scanStyleSheetPIs([&](KwXmlParser& parser) { parser.setInput(document); }, base,
        [&](const UnicodeString& styleSheet) {
            return xslTransform(document, styleSheet, output, UnicodeString());
        });
}

} // namespace RynTrans
