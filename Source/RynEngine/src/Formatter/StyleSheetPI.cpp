#include <RynEngine/Formatter/StyleSheetPI.h>

namespace RynEngine {

StyleSheetPI::StyleSheetPI() = default;

StyleSheetPI::~StyleSheetPI() = default;

bool StyleSheetPI::isCSS() const
{
    return styleSheetLink_ || styleSheetStyle_ || type_.toString() == u"text/css";
}

KwPtr<StyleSheetPI> StyleSheetPI::getPriorStyleSheetPIs(std::istream*, const KwUri::ContentInfo*,
    const UnicodeString&, SortParam::ValidStyleSheetType, const UnicodeString&,
    std::vector<KwPtr<StyleSheetPI>>* out, const UnicodeString&, Formatter*)
{
    // Documents are not scanned for style-sheet references yet: none is
    // found.
    if (out)
        out->clear();
    return nullptr;
}

} // namespace RynEngine
