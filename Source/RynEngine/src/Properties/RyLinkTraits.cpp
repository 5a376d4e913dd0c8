// The link, outline and annotation views of an area: every reader takes one
// trait of the area and converts it; none keeps state.
#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Properties/FPName.h>

#include <RynCommon/RyUri.h>

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwUtil.h>

namespace RynEngine {

namespace {

// Unchecked downcast: the link must be the base part of an Area, as must the item and the
// annotation in the overloads below.
const Area* areaOf(const RyLink* link)
{
    return static_cast<const Area*>(link);
}

const Area* areaOf(const RyOutlineItem* item)
{
    return static_cast<const Area*>(item);
}

const Area* areaOf(const RyAnnotation* annotation)
{
    return static_cast<const Area*>(annotation);
}

// Extension rows whose local name a standard or CSS row shares.
FPName extension(KwNameEnum name)
{
    return FPName(KwName(KN_ns_extension), KwName(name));
}

// A text trait: the value's text; a keyword or a URI gives its own text.
UnicodeString textOf(const KwValue& value)
{
    if (value.isName())
        return KwName(value.getNameValue()).toString();
    if (value.isString())
        return value.getStringValue();
    return value.toString();
}

KwName nameOf(const KwValue& value)
{
    // A string trait holding a keyword's text becomes the same name as the keyword, so callers can
    // compare with KN_ constants either way. Empty text gives the empty name, which newWindow
    // tests for.
    if (value.isName())
        return KwName(value.getNameValue());
    const UnicodeString text = textOf(value);
    return text.isEmpty() ? KwName() : KwName(text);
}

// 0.001 mm in points: a smaller annotation extent counts as unset.
const float kExtentTolerance = 2.8346457f * 0.001f;

// The text of an external destination as a URI of the string type: the
// local path of a file, else the URI's text.
UnicodeString externalDestination(const KwValue& value, RynCommon::RyUri::URISTRTYPE type)
{
    const UnicodeString text = KwUtil::unquoteUri(textOf(value));
    // Returned before a RyUri is built, so an empty destination stays empty and callers can test
    // for it.
    if (text.isEmpty())
        return text;
    const RynCommon::RyUri uri(text, type);
    // A file destination loses its URI form here and comes back as a path; callers must not expect
    // a scheme in it.
    return uri.isFile() ? uri.getLocalPath() : uri.toString();
}

// A trait written on the area or on its formatting object; null when it
// would come from the property's initial value. Used where the reader's
// default differs from the property table's initial value.
KwValue writtenTrait(const Area* area, FPName name)
{
    // getTrait would answer with the initial value, and a reader could not tell that from a value
    // somebody set.
    return area->getWrittenTrait(name);
}

// show-destination new or replace decides; otherwise the new-window trait
// does, "none" unless written.
KwName newWindow(const Area* area)
{
    // show-destination comes first: with new the answer is true even if the new-window trait says
    // false. Another value, or none, falls through to that trait.
    const KwName show = nameOf(writtenTrait(area, FPName(KN_show_destination)));
    if (show == KN_new)
        return KwName(KN_true);
    if (show == KN_replace)
        return KwName(KN_false);
    const KwName window = nameOf(writtenTrait(area, FPName(KN_kwr_new_window)));
    // The result has more than two states: none tells the caller that neither trait decided, which
    // is different from false.
    return window.isEmpty() ? KwName(KN_none) : window;
}

} // namespace

// --- RyLink --------------------------------------------------------------------

UnicodeString RyLink::getExternalDestination() const
{
    // Asks for the link form of the string, whereas the outline reader below asks for the URI
    // form.
    return externalDestination(
        areaOf(this)->getTrait(FPName(KN_external_destination)), RynCommon::RyUri::URISTR_LINK);
}

KwName RyLink::getInternalDestination() const
{
    return nameOf(areaOf(this)->getTrait(FPName(KN_internal_destination)));
}

KwName RyLink::getActionType() const
{
    // The outline reader uses this same trait, so an area that is both a link and an outline item
    // reports one action type for both.
    return nameOf(areaOf(this)->getTrait(FPName(KN_kwr_action_type)));
}

KwName RyLink::getNewWindow() const
{
    // Shared with RyOutlineItem, which keeps both views of one area in agreement.
    return newWindow(areaOf(this));
}

// --- RyOutlineItem ---------------------------------------------------------------

int RyOutlineItem::getLevel() const
{
    // The integer is passed on as the trait gives it, with no range applied here.
    return areaOf(this)->getTrait(FPName(KN_kwr_outline_level)).getIntegerValue();
}

UnicodeString RyOutlineItem::getGroup() const
{
    return textOf(areaOf(this)->getTrait(FPName(KN_kwr_outline_group)));
}

UnicodeString RyOutlineItem::getTitle() const
{
    return textOf(areaOf(this)->getTrait(FPName(KN_kwr_outline_title)));
}

bool RyOutlineItem::getExpand() const
{
    // Expanded unless false is written: an unset or unknown value counts as expanded. Reading the
    // written trait keeps the table's initial value from deciding.
    return nameOf(writtenTrait(areaOf(this), FPName(KN_kwr_outline_expand))) != KN_false;
}

UnicodeString RyOutlineItem::getExternalDestination() const
{
    return externalDestination(areaOf(this)->getTrait(FPName(KN_kwr_outline_external_destination)),
                               RynCommon::RyUri::URISTR_URI);
}

KwName RyOutlineItem::getInternalDestination() const
{
    return nameOf(areaOf(this)->getTrait(FPName(KN_kwr_outline_internal_destination)));
}

KwName RyOutlineItem::getActionType() const
{
    return nameOf(areaOf(this)->getTrait(FPName(KN_kwr_action_type)));
}

KwName RyOutlineItem::getFontStyle() const
{
    return nameOf(areaOf(this)->getTrait(FPName(KN_kwr_outline_font_style)));
}

KwName RyOutlineItem::getFontWeight() const
{
    return nameOf(areaOf(this)->getTrait(FPName(KN_kwr_outline_font_weight)));
}

KwColor RyOutlineItem::getColor() const
{
    // Looked up in the extension namespace, because the plain name would reach the row that shares
    // its local name.
    const KwValue v = areaOf(this)->getTrait(extension(KN_outline_color));
    return v.isNull() ? KwColor::getTransparent() : KwColor(v);
}

KwName RyOutlineItem::getNewWindow() const
{
    return newWindow(areaOf(this));
}

// --- RyAnnotation ------------------------------------------------------------------

namespace {

// The annotation traits in the order finishing stores them.
constexpr KwNameEnum kAnnotationTraits[] = {
    KN_kwr_annotation_type,          KN_kwr_annotation_title,
    KN_kwr_annotation_contents,      KN_kwr_annotation_color,
    KN_kwr_annotation_flags,         KN_kwr_annotation_open,
    KN_kwr_annotation_icon_name,     KN_kwr_annotation_position_horizontal,
    KN_kwr_annotation_position_vertical, KN_kwr_annotation_width,
    KN_kwr_annotation_height,        KN_kwr_annotation_font_family,
    KN_kwr_annotation_font_size,     KN_kwr_annotation_font_weight,
    KN_kwr_annotation_font_style,    KN_kwr_annotation_text_color,
    KN_kwr_annotation_text_align,    KN_kwr_annotation_file_attachment,
};

KwValue annotationTrait(const RyAnnotation* annotation, KwNameEnum name)
{
    return areaOf(annotation)->getTrait(FPName(name));
}

KwColor colorOf(const KwValue& value)
{
    // Null is caught before the conversion, so an annotation without a colour is transparent.
    return value.isNull() ? KwColor::getTransparent() : KwColor(value);
}

KwLength extentOr(const KwValue& value, KwLength fallback)
{
    // Null, a keyword or a relative length is no usable extent and gives the fallback.
    if (!value.isAbsoluteLength())
        return fallback;
    const KwLength length = value.getLengthValue();
    // Auto is ruled out before the number is read. A width of 0, a negative one or 0.002 pt gives
    // the fallback, since the limit is about 0.0028 pt; 20 pt is kept.
    return !length.isAuto() && length.getValue() > kExtentTolerance ? length : fallback;
}

} // namespace

UnicodeString RyAnnotation::getAnnotationType() const
{
    return textOf(annotationTrait(this, KN_kwr_annotation_type));
}

UnicodeString RyAnnotation::getAnnotationTitle() const
{
    return textOf(annotationTrait(this, KN_kwr_annotation_title));
}

UnicodeString RyAnnotation::getAnnotationContents() const
{
    return textOf(annotationTrait(this, KN_kwr_annotation_contents));
}

KwColor RyAnnotation::getAnnotationColor() const
{
    return colorOf(annotationTrait(this, KN_kwr_annotation_color));
}

UnicodeString RyAnnotation::getAnnotationFlags() const
{
    // Left as one text; splitting it into single flags is up to the caller.
    return textOf(annotationTrait(this, KN_kwr_annotation_flags));
}

bool RyAnnotation::getAnnotationOpen() const
{
    // Open only on an explicit true, the reverse of getExpand, where everything but false counts.
    return nameOf(annotationTrait(this, KN_kwr_annotation_open)) == KN_true;
}

UnicodeString RyAnnotation::getAnnotationIconName() const
{
    return textOf(annotationTrait(this, KN_kwr_annotation_icon_name));
}

KwLength RyAnnotation::getAnnotationPositionHorizontal() const
{
    // No fallback and no tolerance, unlike width and height: zero is a valid position, so it must
    // not be taken for unset.
    return annotationTrait(this, KN_kwr_annotation_position_horizontal).getLengthValue();
}

KwLength RyAnnotation::getAnnotationPositionVertical() const
{
    return annotationTrait(this, KN_kwr_annotation_position_vertical).getLengthValue();
}

KwLength RyAnnotation::getAnnotationWidth(KwLength defaultWidth) const
{
    // The default comes from the caller, so two callers may get different widths for the same
    // annotation if the trait is unset.
    return extentOr(annotationTrait(this, KN_kwr_annotation_width), defaultWidth);
}

KwLength RyAnnotation::getAnnotationHeight(KwLength defaultHeight) const
{
    return extentOr(annotationTrait(this, KN_kwr_annotation_height), defaultHeight);
}

UnicodeString RyAnnotation::getAnnotationFontFamily() const
{
    return textOf(annotationTrait(this, KN_kwr_annotation_font_family));
}

KwLength RyAnnotation::getAnnotationFontSize() const
{
    return annotationTrait(this, KN_kwr_annotation_font_size).getLengthValue();
}

int RyAnnotation::getAnnotationFontWeight() const
{
    // A number here, while the outline item's font weight is a name; the two cannot be compared
    // directly.
    return annotationTrait(this, KN_kwr_annotation_font_weight).getIntegerValue();
}

KwName RyAnnotation::getAnnotationFontStyle() const
{
    return nameOf(annotationTrait(this, KN_kwr_annotation_font_style));
}

KwColor RyAnnotation::getAnnotationTextColor() const
{
    return colorOf(annotationTrait(this, KN_kwr_annotation_text_color));
}

KwName RyAnnotation::getAnnotationTextAlign() const
{
    return nameOf(annotationTrait(this, KN_kwr_annotation_text_align));
}

UnicodeString RyAnnotation::getAnnotationFileAttachment() const
{
    // Plain text, not passed through externalDestination, so quotes are not removed and a file URI
    // is not turned into a path.
    return textOf(annotationTrait(this, KN_kwr_annotation_file_attachment));
}

void RyAnnotation::finishAttributes()
{
    Area* area = static_cast<Area*>(this);
    // The table holds the traits that the annotation readers above ask for. A new reader needs its
    // trait added there, or finishing will not store it.
    for (KwNameEnum name : kAnnotationTraits) {
        const FPName trait(name);
        // Reads the value as getTrait resolves it and stores it on the area itself, including
        // values that came from elsewhere. The traits read through writtenTrait are not in the
        // table, so their written-or-not test is unaffected.
        area->setTrait(trait, area->getTrait(trait));
    }
}

} // namespace RynEngine
