#pragma once

#include <RynEngine/RynEngineExport.h>

#include <RynCommon/RyUri.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwUri.h>

#include <unicode/unistr.h>

#include <iosfwd>
#include <vector>

namespace KwCommonNS {
class KwXmlParser;
}

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;
using RynCommon::RyUri;

class Formatter;

// One style-sheet reference of a document: an xml-stylesheet processing
// instruction, or an HTML link or style element.
//
// The static operations scan a document's prolog (and an HTML head) for
// references, guess a missing type from the referenced file, select the
// references that apply for a requested title and order them so that the
// best candidate comes last.
class RYNENGINE_API StyleSheetPI : public KwRCObject {
    KW_DECLARE_TYPE(StyleSheetPI, KwRCObject, 0xB8BE5067u)

public:
    struct SortParam {
        enum ValidStyleSheetType : int32_t {
            ANY = 0, // any style sheet
            CSS = 1, // CSS style sheets only
            NOT_CSS = 2, // style sheets other than CSS only
        };
        ValidStyleSheetType type = ANY;
        UnicodeString title;
    };
    using List = std::vector<KwPtr<StyleSheetPI>>;

    StyleSheetPI();
    explicit StyleSheetPI(SortParam* param);
    // Resets the flags, the sort parameter and the line offset; the texts
    // stay.
    void init();

    const UnicodeString& getHref() const { return href_; }
    KwName getType() const { return type_; }
    const UnicodeString& getTitle() const { return title_; }
    const UnicodeString& getMedia() const { return media_; }
    const UnicodeString& getCharset() const { return charset_; }
    bool getAlternate() const { return alternate_; }
    const RyUri& getBase() const { return base_; }
    bool isStyleSheetLink() const { return styleSheetLink_; }
    bool isStyleSheetStyle() const { return styleSheetStyle_; }
    int32_t getLineNumberOffset() const { return lineNumberOffset_; }
    int32_t getOrder() const { return order_; }
    KwPtr<KwRCObject> getStyleSheet() const { return styleSheet_; }

    void setHref(const UnicodeString& href) { href_ = href; }
    void setTitle(const UnicodeString& title) { title_ = title; }
    void setType(KwName type) { type_ = type; }
    // Lower-cased; a type that is no known name gives the empty name, so
    // that document texts never grow the process's name table.
    void setType(const UnicodeString& type);
    void setMedia(const UnicodeString& media);
    void setCharset(const UnicodeString& charset);
    void setAlternate(bool alternate) { alternate_ = alternate; }
    // True exactly for "yes" in any case.
    void setAlternate(const UnicodeString& alternate);
    void setBase(const RyUri& base) { base_ = base; }
    void setStyleSheetStyle(bool on) { styleSheetStyle_ = on; }
    void setStyleSheetLink(bool on) { styleSheetLink_ = on; }
    void setLineNumberOffset(int32_t offset) { lineNumberOffset_ = offset; }
    void setOrder(int32_t order) { order_ = order; }
    void setSortParam(SortParam* param) { sortParam_ = param; }
    void setStyleSheet(const KwPtr<KwRCObject>& styleSheet) { styleSheet_ = styleSheet; }

    // A link or style element, or the type text/css.
    bool isCSS() const;
    // Whether the media is empty, "all" or "print".
    bool isMediaApplicable() const;
    // The order of a sort under the record's sort parameter: the best
    // candidate comes last.
    bool less(const StyleSheetPI& other) const;
    static void setSortParamAll(SortParam* param, List& list);

    // The type name that a probed XSLT file receives.
    static KwName xslTypeName();
    static KwName cssTypeName();

    // The record of one xml-stylesheet instruction (target and
    // pseudo-attributes), or null when it names no href.
    static KwPtr<StyleSheetPI> parseStyleSheetPI(const UnicodeString& text);

    // Collects every reference of the document in document order into out
    // (cleared first); true when it is not empty. A missing type is guessed
    // from the referenced file when baseUri is not empty.
    static bool getAllStyleSheetPI(std::istream* document, const KwUri::ContentInfo* info,
        const UnicodeString& extension, List& out, SortParam::ValidStyleSheetType type,
        const UnicodeString& baseUri, Formatter* formatter);
    static bool getAllStyleSheetPI(const UnicodeString& documentUri, const UnicodeString& baseUri,
        List& out, SortParam::ValidStyleSheetType type);

    // Selects the references that apply for the type and the title (or the
    // title of the alternate whose href is styleSheetUri) and writes them,
    // best last, to out; out stays as it is when nothing applies.
    static void sortStyleSheetPIs(const List* in, List* out, SortParam::ValidStyleSheetType type,
        const UnicodeString& title, const UnicodeString& styleSheetUri);

    // The style sheet that applies last for the requested type and title,
    // or null; the sorted selection goes to out when it is not null.
    static KwPtr<StyleSheetPI> getPriorStyleSheetPIs(std::istream* document,
        const KwUri::ContentInfo* info, const UnicodeString& extension,
        SortParam::ValidStyleSheetType type, const UnicodeString& title, List* out,
        const UnicodeString& baseUri, Formatter* formatter);
    static KwPtr<StyleSheetPI> getPriorStyleSheetPIs(const UnicodeString& documentUri,
        const UnicodeString& baseUri, SortParam::ValidStyleSheetType type,
        const UnicodeString& title, List* out, Formatter* formatter);

    // Stores the title in the formatter and attaches the document's CSS
    // instructions to it as author style sheets.
    static void applyCSSStyleSheetPI(Formatter* formatter, const UnicodeString& documentUri,
        const UnicodeString& baseUri, const UnicodeString& title);

protected:
    ~StyleSheetPI() override;

    static KwPtr<StyleSheetPI> getNextStyleSheetPI(KwXmlParser& parser);
    static KwPtr<StyleSheetPI> getNextStyleSheetLink(KwXmlParser& parser);
    static bool checkXSL(const RyUri& uri, bool* isXml);
    static bool checkCSS(const RyUri& uri);

private:
    SortParam* sortParam_ = nullptr;
    int32_t order_ = 0;
    UnicodeString href_;
    KwName type_;
    UnicodeString title_;
    UnicodeString media_;
    UnicodeString charset_;
    bool alternate_ = false;
    RyUri base_;
    bool styleSheetLink_ = false;
    bool styleSheetStyle_ = false;
    KwPtr<KwRCObject> styleSheet_;
    int32_t lineNumberOffset_ = -1;
};

} // namespace RynEngine
