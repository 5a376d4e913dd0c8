/*
 * Sets up and tears down a formatting run: it holds the settings, the formatting-object tree, the
 * area tree and the context, and hands them out. create builds the formatter, gives it its tree
 * and sets the parser's mode; the context comes later, through setContext or the first
 * setIdAreaMap. Settings stand in two layers, where a second set made on demand hides the first
 * until mergeSettings2 folds it in. The trees are told their formatter, and the destructor takes
 * that back before it drops them.
 */
#include <RynEngine/Formatter/Formatter.h>

#include "GlyphReports.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include "Formatter/EngineState.h"
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/RyIdAreaMap.h"
#include <RynEngine/Settings/RySettings.h>

#include <RynFont/RyFontManager.h>

#include <KwCommon/KwXmlParser.h>

namespace RynEngine {

// Settings handed in are held, not copied, so mergeSettings2 later writes into the caller's own
// object. Without them a fresh set is made, so settings1_ is filled from here on until the
// destructor.
Formatter::Formatter(RySettings* settings)
    : glyphReports_(std::make_unique<GlyphReports::Collector>())
{
    initEngine();
    if (settings) {
        settings1_ = KwPtr<RySettings>(settings);
        // The fonts appended for an earlier document of these settings go.
        if (RynFont::RyFontManager* fm = settings->getFontManager())
            fm->deleteExtraFontManager();
    } else {
        settings1_ = makeKw<RySettings>(nullptr);
    }
    areaTree_ = KwPtr<AreaTree>(new AreaTree(this));
}

// Released in the order the fields' owners depend on: the trees last but
// one, the current page last.
Formatter::~Formatter()
{
    styleSheetTitle_.remove();
    styleSheetPath_ = RyUri();
    renderPage_ = nullptr;
    {
        KwMutex m(errorQueueLock_);
        errorQueue_.clear();
    }
    settings2_ = nullptr;
    settings1_ = nullptr;
    // Passes left open by a run that stopped inside one end while the
    // formatting objects they refer to are still there.
    if (context_ && foTree_)
        context_->abortNestedPasses();
    context_ = nullptr;
    // The tree may have other holders and outlive this object, so its pointer back is cleared
    // before the reference goes.
    if (foTree_)
        foTree_->setFormatter(nullptr);
    foTree_ = nullptr;
    if (areaTree_)
        areaTree_->setFormatter(nullptr);
    areaTree_ = nullptr;
    currentPage_ = nullptr;
}

KwPtr<Formatter> Formatter::create(int32_t type, RySettings* settings)
{
    // The HTML, XHTML and XML+CSS formatters are not available: those types
    // answer null like an unknown one.
    if (type != FORMATTER_XSLFO && type != FORMATTER_GRAPHIC)
        return nullptr;
    KwPtr<Formatter> f(new Formatter(settings));
    f->createFormatterType_ = type;
    // Has to come before the parser is fetched, because the parser is reached through the tree
    // made here.
    f->initFOTree();

    // The parser reads the document as the type says; the HTML types' names
    // stand ready for the CSS formatters.
    KwXmlParser* parser = f->foTree_->getParser();
    switch (type) {
    case FORMATTER_AUTO:
        parser->setParserType(KN_auto, f->getSettings()->getAutoFormatterType());
        break;
    case FORMATTER_HTML:
        parser->setParserType(KN_html, KN_html);
        break;
    case FORMATTER_XHTML:
        parser->setParserType(KN_xhtml, KN_html);
        break;
    case FORMATTER_XMLCSS:
        parser->setParserType(KN_xml, KN_html);
        break;
    default:
        parser->setParserType(KN_fo, KN_html);
        break;
    }
    // Tests the argument, not settings1_: the default charset is passed on only when the caller
    // brought settings.
    if (settings)
        parser->setHtmlDefaultCharset(settings->getHtmlDefaultCharset());
    return f;
}

// Does not depend on createFormatterType_, which keeps the type asked for: a formatter made as
// FORMATTER_GRAPHIC answers FORMATTER_XSLFO too.
int32_t Formatter::getFormatterType() const
{
    return FORMATTER_XSLFO;
}

int32_t Formatter::getParseFormatterType() const
{
    return getFormatterType();
}

void Formatter::initFOTree()
{
    setFOTree(KwPtr<FOTree>(new FOTree(nullptr)));
}

void Formatter::attachUserCSS(std::istream*)
{
}

void Formatter::attachUserCSS(const RyUri&, bool)
{
}

void Formatter::attachAuthorCSS(const RyUri&, int32_t, const UnicodeString&)
{
}

void Formatter::setFOTree(FOTree* tree)
{
    if (tree != foTree_.get())
        foTree_ = KwPtr<FOTree>(tree);
    if (tree)
        tree->setFormatter(this);
}

void Formatter::setAreaTree(AreaTree* tree)
{
    if (tree != areaTree_.get())
        areaTree_ = KwPtr<AreaTree>(tree);
    if (tree)
        tree->setFormatter(this);
}

void Formatter::setContext(FContext* context)
{
    context_ = KwPtr<FContext>(context);
}

FOTree* Formatter::getFOTree() const
{
    return foTree_.get();
}

FODocument* Formatter::getFODocument() const
{
    return foTree_.get();
}

AreaTree* Formatter::getAreaTree() const
{
    return areaTree_.get();
}

FContext* Formatter::getFContext() const
{
    return context_.get();
}

// The second layer wins as soon as it exists, so makeSettings2 also changes which font manager
// getFontManager answers.
RySettings* Formatter::getSettings() const
{
    return settings2_ ? settings2_.get() : settings1_.get();
}

RySettings* Formatter::getSettings1() const
{
    return settings1_.get();
}

RySettings* Formatter::getSettings2() const
{
    return settings2_.get();
}

RynFont::RyFontManager* Formatter::getFontManager() const
{
    return getSettings()->getFontManager();
}

RySettings* Formatter::makeSettings2()
{
    if (!settings2_)
        settings2_ = makeKw<RySettings>(settings1_.get());
    return settings2_.get();
}

// Afterwards getSettings answers the first layer again, and the next makeSettings2 starts a new
// second one. Without a second layer nothing happens.
void Formatter::mergeSettings2()
{
    if (!settings2_)
        return;
    settings1_->takeSections(*settings2_);
    settings2_ = nullptr;
}

// An error is reported only when the result is -1 and the manager has one waiting; the result goes
// back to the caller in any case. With askedBy the report points at the node that wanted the font.
int32_t Formatter::appendFont(const RyUri& uri, const UnicodeString& name,
    KwFontService_NS::FS_FontFileType type, const KwNode* askedBy)
{
    RynFont::RyFontManager* fm = getFontManager();
    const int32_t result = fm->appendFont(uri, name, type);
    if (result == -1 && fm->hasError())
        issueError(askedBy ? errorAtNode(fm->popError(), askedBy) : fm->popError());
    return result;
}

// An error with a line above 0 keeps its own position. Otherwise its URI moves into the message
// and the new error's URI stays empty, so that issueError fills in the document's URI, which the
// node's line and column belong to. Example: "Bad font" with URI a.ttf becomes "Bad font (a.ttf)".
KwError Formatter::errorAtNode(const KwError& error, const KwNode* node)
{
    if (!node || error.getLineNumber() > 0)
        return error;
    UnicodeString message = error.getRawMessage();
    if (!error.getUri().isEmpty())
        message += u" (" + error.getUri() + u")";
    return KwError(error.getErrorCode(), message, error.getSource(), node->getSourceLineNumber(),
        node->getSourceColumnNumber(), UnicodeString());
}

Area* Formatter::getAreaFromID(KwName id) const
{
    return context_ ? context_->getAreaById(id) : nullptr;
}

// Makes a context if there is none yet, so an id can be recorded before setContext is called;
// getAreaFromID makes none and answers null.
void Formatter::setIdAreaMap(KwName id, Area* area)
{
    if (!context_)
        context_ = makeKw<FContext>();
    context_->setAreaId(id, area);
}

int32_t Formatter::getCurrentAbsPageNumber() const
{
    return currentPage_ ? currentPage_->getAbsPageNumber() : 0;
}

Area* Formatter::getPage() const
{
    return currentPage_.get();
}

void Formatter::releaseCurrentPage()
{
    currentPage_ = nullptr;
}

Area* Formatter::getRenderPage() const
{
    return renderPage_.get();
}

} // namespace RynEngine
