// The options of a run: accessors generated from the option table, and the
// members outside the set/get pattern.
#include <RynInterface/RynIfObject.h>

#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/OutputSettings.h>
#include <RynEngine/Settings/PDFSettings.h>
#include <RynEngine/Settings/RySettings.h>
#include <RynEngine/Settings/SVGSettings.h>
#include <RynEngine/Settings/XSLTSettings.h>

#include <RynCommon/RyUri.h>
#include <RynFont/RyFontManager.h>
#include <RynTrans/RynTransFo.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwParser.h>

#include <climits>
#include <cstdlib>
#include <new>

namespace RynInterface {

using namespace KwCommonNS;
using RynCommon::RyUri;

namespace {

// A long kept in a 32-bit member: saturated instead of wrapped round.
int32_t toInt32(long v)
{
    // With a 64-bit long, 3000000000 comes back as 2147483647, where a plain cast would give
    // -1294967296.
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The height limit of single-file SVG output: a plain number or an
// absolute length; anything else leaves the limit as it is.
void setSvgMaxHeight(RynEngine::SVGSettings& svg, const UnicodeString& text)
{
    const KwValue v = KwParser::parse(text, 0);
    const KwUnitType unit = v.getUnitType();
    // The range test relies on the order of KwUnitType: every unit declared from KW_UNIT_CM to
    // KW_UNIT_PT is accepted, so a unit inserted between them is let through without a change
    // here.
    if (v.isNumeric() && (unit == KW_UNIT_NUMBER || (unit >= KW_UNIT_CM && unit <= KW_UNIT_PT)))
        svg.setSingleFileMaxHeight(v);
}

// The dictionary folder option as the interface reports it: the folder set,
// else the one the environment names (the engine's further fallbacks are
// its own).
UnicodeString hyphenDicPathOption(const RynEngine::RySettings& settings)
{
    const UnicodeString& path = settings.getFormatterSettings()->getHyphenDicPath();
    if (!path.isEmpty())
        return path;
    // getenv() gives null for an unset variable, which has to be caught before the conversion. The
    // text is copied into a string at once, because the pointer still belongs to the environment.
    const char* env = std::getenv("OYL60_HYPDIC_PATH");
    return env ? UnicodeString::fromUTF8(env) : UnicodeString();
}

} // namespace

// The accessor is const yet hands out changeable settings, so the generated getters and setters
// can share it. It dereferences formatter_ without a test, so the object needs a formatter before
// an option is read or set.
RynEngine::RySettings& RynIfObject::settings() const
{
    return *formatter_->getSettings();
}

RynEngine::PDFSettings& RynIfObject::pdf() const
{
    return *settings().getPDFSettings();
}

RynEngine::SVGSettings& RynIfObject::svg() const
{
    return *settings().getSVGSettings();
}

RynEngine::XSLTSettings& RynIfObject::xslt() const
{
    return *settings().getXSLTSettings();
}

RynTrans::RynTransFo& RynIfObject::trans() const
{
    return *transformer_;
}

// Both casts name v, the parameter of the generated setters, and so work just where a v is in
// scope, as in a setExpr.
#define PDFE(T) static_cast<RynEngine::PDFSettings::T>(v)
#define SVGE(T) static_cast<RynEngine::SVGSettings::T>(v)
// Each table row becomes a setter and a getter whose bodies are the row's own expressions. They
// are pasted in here, inside the members, so they can use the accessors and the helpers above. The
// family, name and def columns play no part in this expansion.
#define RYN_OPTION(family, name, ifName, type, def, getExpr, setExpr)                                     \
    void RynIfObject::set##ifName(OptionArg<type> v) { setExpr; }                                        \
    type RynIfObject::get##ifName() const { return getExpr; }
#define RYN_SETONLY(family, name, ifName, setExpr)                                                     \
    void RynIfObject::set##ifName(const UnicodeString& v) { setExpr; }
#include <RynInterface/RynOptions.def>
#undef RYN_OPTION
#undef RYN_SETONLY
#undef PDFE
#undef SVGE

void RynIfObject::addUserStylesheetURI(const UnicodeString& uri)
{
    if (!uri.isEmpty())
        settings().addUserStylesheet(uri);
}

// A negative index counts as 0 and one past the end gives an empty string. With two option files,
// -1 returns the first and 2 returns nothing; with none, every index returns nothing.
UnicodeString RynIfObject::getOptionFileURI(int index) const
{
    if (index < 0)
        index = 0;
    if (index >= getOptionFileCount())
        return UnicodeString();
    return optionFileURIs_[static_cast<size_t>(index)];
}

void RynIfObject::setXSLTParam(const UnicodeString& name, const UnicodeString& value)
{
    xslt().setParam(name, value);
}

void RynIfObject::clearXSLTParam()
{
    xslt().clearParam();
}

// Reads the parameter at the cursor by walking from the first one on each call, so no iterator is
// held while parameters are set or cleared. With the cursor at 2 it skips two pairs and returns
// the third; advance then moves the cursor to 3, while without it the next call returns the same
// pair. At the end name and value are left untouched.
bool RynIfObject::getNextXSLTParam(UnicodeString& name, UnicodeString& value, bool advance)
{
    RynEngine::XSLTSettings::XSLTParamPairIterator it(xslt());
    for (int32_t i = 0; i < xsltParamCursor_ && !it.isEnd(); ++i)
        ++it;
    if (it.isEnd())
        return false;
    name = it.getName();
    value = it.getValue();
    if (advance)
        ++xsltParamCursor_;
    return true;
}

void RynIfObject::setFontAlias(const UnicodeString& font, const UnicodeString& alias)
{
    settings().getFontManager()->setFontAlias(font, alias);
}

void RynIfObject::eraseFontAlias(const UnicodeString& font)
{
    settings().getFontManager()->eraseFontAlias(font);
}

void RynIfObject::clearFontAlias()
{
    settings().getFontManager()->clearFontAlias();
}

void RynIfObject::setSvgDmX(bool on, const UnicodeString& params)
{
    svg().setDmX(on, params);
}

bool RynIfObject::getSvgDmX() const
{
    return svg().getDmX();
}

long RynIfObject::getFormattedPages() const
{
    return formatter_->getTotalPages();
}

UnicodeString RynIfObject::getVersionString()
{
    return u"Loomset Formatter V6.0 for Linux (64-bit)";
}

// Tests the pointer itself instead of going through trans(), so that the question can also be
// answered, with false, when there is no transformer.
bool RynIfObject::isMSXMLInstalled() const
{
    return transformer_ && transformer_->isMSXMLInstalled();
}

UnicodeString RynIfObject::getFullPath(const UnicodeString& base, const UnicodeString& path)
{
    if (path.isEmpty() || path == u"@STDIN" || path == u"@STDOUT")
        return path;
    UnicodeString folder(base);
    // Resolving a relative reference replaces whatever follows the last slash of the base. Without
    // the added slash, "b.fo" against "/home/a" would lead to "/home/b.fo" instead of
    // "/home/a/b.fo".
    if (!folder.endsWith(u"/"))
        folder.append(u'/');
    const KwUri baseUri(folder, KwUri::URISTR_FILEPATH);
    const RyUri resolved(baseUri, path, KwUri::URISTR_URI);
    // A file result goes back as a local path, ready for opening; any other scheme keeps its URI
    // form.
    return resolved.isFile() ? resolved.getLocalPath() : resolved.toString();
}

// The caller owns the string and must test for null, since exhausted memory is not reported by an
// exception here.
UnicodeString* RynIfObject::createRyString()
{
    // ICU's own allocator (the string's operator new), so that delete
    // returns it there.
    try {
        return new UnicodeString();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The caller owns the result. Unlike createRyString(), this lets an exception from the allocation
// or the constructor through.
RyUri* RynIfObject::createRyUri(const RyUri& base, const UnicodeString& reference)
{
    return new RyUri(base, reference, KwUri::URISTR_URI);
}

void RynIfObject::transform(
    const UnicodeString& document, const UnicodeString& styleSheet, const UnicodeString& output)
{
    transformer_->exxslTransform(document, styleSheet, output, UnicodeString());
}

void RynIfObject::transform(
    KwPtr<KwDocument> document, KwPtr<KwDocument> styleSheet, KwPtr<KwDocument>& result)
{
    // The two parameters are held by value, which keeps both documents alive while the transformer
    // works on the raw pointers.
    result = transformer_->xslTransform(document.get(), styleSheet.get());
}

} // namespace RynInterface
