#pragma once

#include <RynEngine/RynEngineExport.h>

#include <RynCommon/RyUri.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwUri.h>

#include <unicode/unistr.h>

#include <iosfwd>
#include <vector>

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;
using RynCommon::RyUri;

class Formatter;

// One style-sheet reference of a document: an xml-stylesheet processing
// instruction, or an HTML link or style element.
//
// So far the record and the query that input-type detection asks; the
// scanning of documents and the selection among references come later, and
// until then no document names a style sheet.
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

    StyleSheetPI();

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
    void setOrder(int32_t order) { order_ = order; }
    void setSortParam(SortParam* param) { sortParam_ = param; }

    // A link or style element, or the type text/css.
    bool isCSS() const;

    // The style sheet that applies last for the requested type and title,
    // or null; the sorted selection goes to out when it is not null.
    static KwPtr<StyleSheetPI> getPriorStyleSheetPIs(std::istream* document,
        const KwUri::ContentInfo* info, const UnicodeString& extension,
        SortParam::ValidStyleSheetType type, const UnicodeString& title,
        std::vector<KwPtr<StyleSheetPI>>* out, const UnicodeString& baseUri, Formatter* formatter);

protected:
    ~StyleSheetPI() override;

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
