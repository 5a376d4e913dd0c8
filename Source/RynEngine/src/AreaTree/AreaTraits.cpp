/*
 * Finds the value of an area's trait and records changes to traits. A read tries the area's own
 * attribute first; an area loaded from a file then has just a few fallbacks, while others go on to
 * kept values, values worked out from the layout, and finally getFOTrait. There the class rules
 * may send a property to the page master, the region, the flow or a row group, or declare it
 * absent, before the generating object is asked through computedOf. Writing stores the attribute
 * and then updates the flags and fields that mirror it.
 */
#include <RynEngine/AreaTree/Area.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Settings/RySettings.h>

#include <KwCommon/KwLock.h>

#include <algorithm>

namespace RynEngine {

namespace {

// Extension properties the class rules name by role. The property table has
// no row yet for the per-container property and the page-local boolean;
// their rules are keyed by these names and take effect once rows exist.
constexpr KwNameEnum PER_CONTAINER_PROPERTY = KN__empty;
constexpr KwNameEnum PAGE_LOCAL_PROPERTY = KN__empty;

// Background members are told apart from the rest of their group because getFOTrait and
// regionSetupOf may read them from a different object than borders and padding.
bool isBackgroundMember(FPName name)
{
    return name.getGroupId() == FP_GROUP_BORDER_PADDING_BACKGROUND
        && name.getShorthandName() == KN_background;
}

bool isBorderOrPaddingMember(FPName name)
{
    if (name.getGroupId() != FP_GROUP_BORDER_PADDING_BACKGROUND)
        return false;
    KwName sh = name.getShorthandName();
    return sh == KN_border || sh == KN_padding;
}

bool inGroup(FPName name, FPGroup group)
{
    return name.getGroupId() == group;
}

// Properties a page area takes from its page master.
bool isPageMasterProperty(int32_t n)
{
    switch (n) {
    case KN_master_name:
    case KN_page_height:
    case KN_page_width:
    case KN_reference_orientation:
    case KN_writing_mode:
    case KN_bleed_top:
    case KN_bleed_right:
    case KN_bleed_bottom:
    case KN_bleed_left:
    case KN_kwr_crop_offset_top:
    case KN_kwr_crop_offset_right:
    case KN_kwr_crop_offset_bottom:
    case KN_kwr_crop_offset_left:
    case KN_kwr_printer_marks:
    case KN_kwr_printer_marks_line_color:
    case KN_printer_marks_line_width:
    case KN_printer_marks_line_length:
        return true;
    default:
        return false;
    }
}

// Properties a region area takes from the object that sets the region up.
bool isRegionProperty(FPName name)
{
    switch (static_cast<int32_t>(name.getLocalName().getID())) {
    case KN_clip:
    case KN_column_count:
    case KN_column_gap:
    case KN_column_rule_style:
    case KN_column_rule_width:
    case KN_column_rule_color:
    case KN_kwr_column_rule_length:
    case KN_kwr_column_rule_align:
    case KN_kwr_column_rule_display:
    case KN_display_align:
    case KN_extent:
    case KN_kwr_footnote_number_reset:
    case KN_overflow:
    case KN_reference_orientation:
    case KN_region_name:
    case KN_writing_mode:
        return true;
    default:
        // Whole groups count here, and so do properties that belong to no group: for a region area
        // these are read from the setup object, not from the generating one.
        return inGroup(name, FP_GROUP_BORDER_PADDING_BACKGROUND)
            || inGroup(name, FP_GROUP_MARGIN_BLOCK) || name.getGroupId() == FP_GROUP_NONE;
    }
}

KwName directionName(KwDirection d)
{
    // The table order must match the values of KwDirection, as the value is the index; the mask
    // keeps the index within the four entries.
    static const KwName names[4] = {KwName(KN_lr), KwName(KN_rl), KwName(KN_tb),
                                    KwName(u"bt")};
    return names[d & 3];
}

} // namespace

// --- Reading -------------------------------------------------------------------

KwValue Area::loadedFontDefault(FPName name) const
{
    // The last resort for an area without usable object values, so that text still gets a font.
    // Family and size need settings and are null without them; style and weight are fixed.
    switch (static_cast<int32_t>(name.getLocalName().getID())) {
    case KN_font_family: {
        RySettings* s = getSettings();
        return s ? KwValue(s->getDefaultFontFamily(), KW_UNIT_TEXT) : KwValue();
    }
    case KN_font_size: {
        RySettings* s = getSettings();
        return s ? KwValue(s->getDefaultFontSize()) : KwValue();
    }
    case KN_font_style:
        return KwValue(KN_normal);
    case KN_font_weight:
        return KwValue(int32_t(400));
    default:
        return KwValue();
    }
}

// The order of the sources matters: an explicit attribute overrides everything else, and a value
// worked out from the layout is preferred to what the object specifies.
KwValue Area::getTrait(FPName name) const
{
    const KwValue& own = getAttribute(name.getLocalName());
    if (!own.isNull())
        return own;
    if (isLoaded()) {
        // The file keeps borders and padding under the side names the
        // document wrote (border-bottom of a block): a relative side asked
        // for is found under its absolute name in the area's writing mode.
        if (name.getGroupId() == FP_GROUP_BORDER_PADDING_BACKGROUND) {
            const KwName absolute = RySide::toAbsoluteName(name.getLocalName(), getWritingMode());
            // An absolute name that maps to itself would repeat the lookup already made above, so
            // it is skipped.
            if (!absolute.isEmpty() && absolute != name.getLocalName()) {
                const KwValue& written = getAttribute(absolute);
                if (!written.isNull())
                    return written;
            }
        }
        // Loaded areas end here: neither the layout nor an object is asked, so a trait the file
        // does not hold is null unless it is one of the font defaults.
        return loadedFontDefault(name);
    }
    // Comes after the attribute, so a value written with setTrait still hides the kept one.
    if (const KwValue* kept = keptTrait(name))
        return *kept;
    const int32_t n = name.getLocalName().getID();
    // These names are not formatting properties, so most are answered from the area's current
    // state. Names without a case go to getFOTrait.
    if (name.isUndefined() || name.isNonPropertyBasedTrait()) {
        switch (n) {
        case KN_kwr_abs_page_number:
            return KwValue(getAbsPageNumber());
        case KN_area_class:
            return KwValue(getAreaClass());
        case KN_block_progression_direction:
            return KwValue(directionName(getWritingMode().getBlockProgressionDirection()));
        case KN_inline_progression_direction:
            return KwValue(directionName(getWritingMode().getInlineProgressionDirection()));
        case KN_shift_direction:
            return KwValue(directionName(getWritingMode().getShiftDirection()));
        case KN_top_position:
            return KwValue(getPosition(RySide(RY_SIDE_TOP)));
        case KN_bottom_position:
            return KwValue(getPosition(RySide(RY_SIDE_BOTTOM)));
        case KN_left_position:
            return KwValue(getPosition(RySide(RY_SIDE_LEFT)));
        case KN_right_position:
            return KwValue(getPosition(RySide(RY_SIDE_RIGHT)));
        case KN_generated_by:
            // Identifies the generating object by its id property; an area without an object has
            // none to report.
            return generatedBy_ ? computedOf(generatedBy_, FPName(KN_id)) : KwValue();
        case KN_glyph_orientation:
            return KwValue(static_cast<float>(getGlyphOrientation().getDegrees()), KW_UNIT_DEG);
        case KN_is_first:
            return KwValue(isFirst());
        case KN_is_last:
            return KwValue(isLast());
        case KN_kwr_is_link:
            return KwValue(isLink());
        case KN_kwr_is_link_destination:
            return KwValue(isLinkDestination());
        case KN_is_reference_area:
            return KwValue(isReferenceArea());
        case KN_is_viewport_area:
            return KwValue(isViewportArea());
        case KN_page_number:
            return KwValue(getPageNumber());
        default:
            return getFOTrait(name);
        }
    }
    // For these properties the area's laid-out result is reported and not the specified value, so
    // a height given as auto comes back as a length.
    switch (n) {
    case KN_block_progression_dimension:
        return getBPDimRange().toRyValue();
    case KN_inline_progression_dimension:
        return getIPDimRange().toRyValue();
    case KN_height:
        return KwValue(getHeight());
    case KN_width:
        return KwValue(getWidth());
    case KN_direction:
        return KwValue(getDirection());
    case KN_writing_mode:
        return KwValue(getWritingMode().getName());
    case KN_reference_orientation:
        return KwValue(getReferenceOrientation().getDegrees());
    case KN_space_before:
        return getSpace(RySide(RY_SIDE_BEFORE)).toRyValue();
    case KN_space_after:
        return getSpace(RySide(RY_SIDE_AFTER)).toRyValue();
    case KN_space_start:
        return getSpace(RySide(RY_SIDE_START)).toRyValue();
    case KN_space_end:
        return getSpace(RySide(RY_SIDE_END)).toRyValue();
    case KN_start_indent:
    case KN_end_indent:
        // In CSS a line directly inside a reference area starts at that area's edge, so its
        // indents are zero; other lines break out and ask the object.
        if (isLineArea() && isCSS()) {
            const Area* parent = getParentArea();
            if (parent && parent->isReferenceArea())
                return KwValue(KwLength(0));
        }
        break;
    case KN_visibility:
        return KwValue(getVisibility());
    case KN_bookmark_level:
        // Text, lines and areas with the CONTINUES flag share an object with another area; level 0
        // keeps the object's bookmark level from being repeated on them.
        if (isText() || isLineArea() || getFlag(AreaFlag::CONTINUES))
            return KwValue(int32_t(0));
        break;
    default:
        // The test against the empty name keeps this branch off while the constant is KN__empty;
        // without it an empty property name would match.
        if (n != KN__empty && n == PER_CONTAINER_PROPERTY && generatedBy_) {
            KwValue out;
            KwName cls = getAreaLocalName();
            if (cls == KN_BeforeFloatReferenceArea || cls == KN_FootnoteReferenceArea)
                return KwValue();
            if (cls == KN_FootnoteArea || cls == KN_InlineAnchorArea) {
                FOElement* parent = generatedBy_->getParentFO();
                // A value set on the footnote part itself wins; otherwise the enclosing footnote
                // object supplies it.
                if (!generatedBy_->hasExplicitProperty(name) && parent
                    && parent->getFOName() == KN_footnote)
                    return computedOf(static_cast<FObject*>(parent), name);
            } else if (cls == KN_NormalFlowReferenceArea) {
                if (FObject* flow = getFOFlow())
                    return computedOf(flow, name);
            } else if (cls == KN_TableRowArea) {
                return generatedBy_->getFOName() == KN_table_row ? computedOf(generatedBy_, name)
                                                                 : KwValue();
            }
        }
        break;
    }
    return getFOTrait(name);
}

// The object must not be null, as its lock is taken before anything else. The area is passed along
// as the context of the computation.
KwValue Area::computedOf(const FObject* object, FPName name) const
{
    // The property lock of the object: refinement holds it while it
    // rewrites the object's values; the lookup takes the finer locks
    // itself.
    KwMutex hold(object->getRefinementLock());
    return object->getComputedProperty(name, this);
}

// Skips the area's own attribute, which lets getVisibility and getResolvedTextAlign ask for the
// value that comes from the object. The class rules run before the generating object so that they
// can redirect or suppress a property.
KwValue Area::getFOTrait(FPName name) const
{
    if (const KwValue* kept = keptTrait(name))
        return *kept;
    if (const KwValue* kept = keptDrawingValue(name))
        return *kept;
    if (!generatedBy_)
        return loadedFontDefault(name);
    KwValue out;
    // A true result is final even when the value is null: null then means that this kind of area
    // does not have the trait, and the object must not be asked.
    if (classFOTrait(name, out))
        return out;
    if (isBackgroundMember(name)) {
        // Without a setup object the lookup falls through to the generating object.
        if (FObject* setup = getBackgroundSetupBy())
            return computedOf(setup, name);
    }
    return computedOf(generatedBy_, name);
}

// Returns true when a rule has decided the value, with null in out for "not on this area"; false
// leaves out untouched and the choice to the caller. It needs a generating object, which
// getFOTrait has checked, since some rules use it without a test.
bool Area::classFOTrait(FPName name, KwValue& out) const
{
    const int32_t n = name.getLocalName().getID();
    const bool bpb = inGroup(name, FP_GROUP_BORDER_PADDING_BACKGROUND);
    const bool margin = inGroup(name, FP_GROUP_MARGIN_BLOCK);
    KwName cls = getAreaLocalName();

    // Line areas.
    if (isLineArea()) {
        // Borders, padding, background, breaks and keeps belong to the block that holds the lines;
        // passing them on would repeat them for each line.
        if (bpb || n == KN_break_before || n == KN_break_after || n == KN_keep_with_next
            || n == KN_keep_with_previous) {
            out = KwValue();
            return true;
        }
        // Needed for direct calls of getFOTrait; getTrait answers these two from the area before
        // it gets here.
        if (n == KN_space_before || n == KN_space_after) {
            out = getSpace(RySide(n == KN_space_before ? RY_SIDE_BEFORE : RY_SIDE_AFTER))
                      .toRyValue();
            return true;
        }
        return false;
    }

    // Page areas.
    const bool pageViewport = cls == KN_PageViewportArea;
    if (pageViewport || cls == KN_PageReferenceArea) {
        if (isPageMasterProperty(n) || margin) {
            FObject* master = getFOPageMaster();
            // Margins are given to the page reference area and withheld from the page viewport, so
            // the same margin does not count twice. Without a master the answer is null, not the
            // generating object's value.
            out = master && !(pageViewport && margin) ? computedOf(master, name) : KwValue();
            return true;
        }
    } else if (isChildOfViewportArea()) {
        // Children of viewports.
        const KwValue& position = getAttribute(KwName(KN_position));
        const bool relative = position.isName() && position.getNameValue() == KN_relative;
        // Relatively positioned areas and tables with collapsed borders keep their own margins and
        // box parts; for other children of a viewport the viewport carries them.
        const bool exempt = cls == KN_TableArea && !isBorderSeparate();
        if (!relative && !exempt) {
            if (margin) {
                out = KwValue();
                return true;
            }
            // Box properties are suppressed unless the flags show box parts on this area. setTrait
            // raises these flags, so writing such a trait also affects what is read from the
            // object here.
            if (bpb
                && !getFlag(AreaFlag::BORDER | AreaFlag::PADDING | AreaFlag::BACKGROUND)) {
                out = KwValue();
                return true;
            }
        }
    }

    // By element name.
    switch (static_cast<int32_t>(cls.getID())) {
    case KN_TableViewportArea:
        // With collapsed borders the viewport around a table has no border or padding of its own;
        // its background is still looked up.
        if (!isBorderSeparate() && isBorderOrPaddingMember(name)) {
            out = KwValue();
            return true;
        }
        return false;
    case KN_TableCellArea:
        // Without the table's column elements the cell's own value holds.
        return false;
    case KN_TableRowArea:
        if (n != KN__empty && n == PER_CONTAINER_PROPERTY) {
            FOElement* parent = generatedBy_->getParentFO();
            KwName pn = parent ? parent->getFOName() : KwName();
            // A row inside a header, footer or body takes this property from that group; under
            // another parent the normal lookup goes on.
            if (pn == KN_table_header || pn == KN_table_footer || pn == KN_table_body) {
                out = computedOf(static_cast<FObject*>(parent), name);
                return true;
            }
        }
        return false;
    case KN_PageViewportArea: {
        if (n != KN__empty && n == PAGE_LOCAL_PROPERTY) {
            // The page sequence's recorded first page is kept by page
            // making; until then every page reads the property.
            return false;
        }
        FObject* master = getFOPageMaster();
        // A master with a background supplies borders and padding along with it. Otherwise false
        // sends background members on to getBackgroundSetupBy, which may choose the page sequence.
        if (bpb && master && master->getFlag(FOFlag::BACKGROUND)) {
            out = computedOf(master, name);
            return true;
        }
        return false;
    }
    case KN_ColumnReferenceArea:
    case KN_MainReferenceArea:
    case KN_SpanReferenceArea:
    case KN_NormalFlowReferenceArea:
    case KN_RegionReferenceArea:
    case KN_RegionViewportArea:
    case KN_MarginRegionReferenceArea:
    case KN_MarginRegionViewportArea:
    case KN_PageRegionReferenceArea:
    case KN_PageRegionViewportArea:
        return regionFOTrait(name, out);
    default:
        return false;
    }
}

// Region areas are nested and may share one object, so this decides which of them gets a property
// and from where. The contract is that of classFOTrait.
bool Area::regionFOTrait(FPName name, KwValue& out) const
{
    const bool bpb = inGroup(name, FP_GROUP_BORDER_PADDING_BACKGROUND);
    const bool margin = inGroup(name, FP_GROUP_MARGIN_BLOCK);
    KwName cls = getAreaLocalName();
    const bool viewport = cls == KN_RegionViewportArea;
    // Box parts and margins go to the region viewport, and in CSS also to the main reference area.
    // The other nested areas get null, or the same border would appear at several levels.
    if (!viewport && !(isCSS() && cls == KN_MainReferenceArea) && (bpb || margin)) {
        out = KwValue();
        return true;
    }
    if (isRegionProperty(name)) {
        // An area generated by a block container is set up by that object itself, so the normal
        // lookup applies to it.
        if (generatedBy_->getFOName() != KN_block_container) {
            FObject* setup = regionSetupOf(name);
            // Without a setup object the property is null; the generating object is not used in
            // its place.
            out = setup ? computedOf(setup, name) : KwValue();
            return true;
        }
        return false;
    }
    if (name.getLocalName() == KN_visibility && cls == KN_ColumnReferenceArea) {
        // A column on a later page than its parent is hidden whatever the object says.
        if (isOnLaterPageThanParent()) {
            out = KwValue(KN_hidden);
            return true;
        }
    }
    return false;
}

FObject* Area::regionSetupOf(FPName name) const
{
    // Background members have their own search, since a background may come from a different
    // object than the rest of the region's setup.
    if (isBackgroundMember(name))
        return getBackgroundSetupBy();
    return isCSS() ? getSetupBy() : getFORegion();
}

KwName Area::getVisibility() const
{
    // The object is asked once and the answer kept in the HIDDEN flag, hence the cast away from
    // const. Just columns and table cells with an object are looked up; for other areas the flag
    // holds as it was set.
    if (!getFlag2(AreaFlag2::VISIBILITY_CACHED)) {
        Area* self = const_cast<Area*>(this);
        KwName cls = getAreaLocalName();
        if (generatedBy_ && (cls == KN_ColumnReferenceArea || cls == KN_TableCellArea)) {
            // Must ask getFOTrait and not getTrait: getTrait answers visibility by calling this
            // method, and the cached flag is not set yet, so the two would call each other without
            // end.
            KwValue v = getFOTrait(FPName(KN_visibility));
            self->setFlag(AreaFlag::HIDDEN, !(v.isName() && v.getNameValue() == KN_visible));
        }
        self->setFlag2(AreaFlag2::VISIBILITY_CACHED, true);
    }
    return KwName(getFlag(AreaFlag::HIDDEN) ? KN_hidden : KN_visible);
}

// Finds the object whose background this area shows, or null when the area has no setup object.
// getFOTrait reads background members from the result.
FObject* Area::getBackgroundSetupBy() const
{
    FObject* s = getSetupBy();
    if (!s)
        return nullptr;
    KwName cls = getAreaLocalName();
    const bool hasBg = s->getFlag(FOFlag::BACKGROUND);
    if (cls == KN_TableRowArea) {
        // A row's own background comes first, then the row group's object, and the setup object
        // again when there is no group.
        if (hasBg)
            return s;
        FObject* group = getRowGroupObject();
        return group ? group : s;
    }
    if (cls == KN_PageViewportArea) {
        // When the setup object has no background, the page sequence supplies it; if none is
        // found, the setup object stays the answer. CSS setup objects are exempt.
        if (!s->isCSS() && !hasBg && generatedBy_) {
            if (FObject* seq = kw_cast<FObject>(generatedBy_->getPageSequence()))
                return seq;
        }
        return s;
    }
    if (cls == KN_PageRegionViewportArea)
        return generatedBy_;
    if (cls == KN_TableCellArea && !hasBg)
        return cellBackgroundSetupBy(s);
    // CSS roots and bodies come with CSS documents.
    return s;
}

KwName Area::getBackgroundSetupName() const
{
    if (isLoaded()) {
        // The attribute the area-tree file writes for the setup object.
        static const KwName attr(u"background-setup");
        // A loaded tree has no objects to search, so the name is read back from the attribute.
        return getAttribute(attr).getNameValue();
    }
    FObject* s = getBackgroundSetupBy();
    return s ? s->getFOName() : KwName();
}

KwName Area::getID() const
{
    return getTrait(FPName(KN_id)).getNameValue();
}

int32_t Area::getZIndex() const
{
    KwValue v = getTrait(FPName(KN_z_index));
    // A value that is not a number, such as auto, counts as level 0.
    return v.isNumeric() ? v.getIntegerValue() : 0;
}

// --- Writing -------------------------------------------------------------------

void Area::setTrait(FPName name, const KwValue& value)
{
    // Stored before the mirroring below, and under the local name, where getTrait looks first. The
    // attribute is kept even when no case below applies to this kind of area.
    setAttribute(name.getLocalName(), value);
    const int32_t n = name.getLocalName().getID();
    if (name.isUndefined() || name.isNonPropertyBasedTrait()) {
        switch (n) {
        case KN_kwr_is_link:
            // The link flags follow the value, so writing false clears them.
            setFlag(AreaFlag::LINK, value.isTrue());
            break;
        case KN_kwr_is_link_destination:
            setFlag(AreaFlag::LINK_DESTINATION, value.isTrue());
            break;
        case KN_alphabetic:
            // The baseline is a field of inline and line areas; for others just the attribute is
            // stored.
            if (isInline() || isLineArea())
                setBaselineAfter(KwLength(value));
            break;
        case KN_page_number:
            // Page numbers live on the page viewport, so on another class the cast gives null and
            // no number changes.
            if (PageViewportArea* page = kw_cast<PageViewportArea>(this))
                page->setPageNumber(value.getIntegerValue());
            break;
        case KN_kwr_abs_page_number:
            if (PageViewportArea* page = kw_cast<PageViewportArea>(this))
                page->setAbsPageNumber(value.getIntegerValue());
            break;
        case KN_blink:
        case KN_underline_score:
        case KN_overline_score:
        case KN_through_score:
            // Raised whatever the value is; the score itself stays in the attribute.
            setFlag(AreaFlag::TEXT_DECORATION, true);
            break;
        case KN_suppressed:
            setFlag2(AreaFlag2::SUPPRESSED, value.isTrue());
            break;
        default:
            break;
        }
        return;
    }
    switch (n) {
    case KN_bookmark_level:
    case KN_kwr_outline_level:
        setFlag(AreaFlag::BOOKMARK, true);
        return;
    case KN_kwr_annotation_type:
        setFlag(AreaFlag::ANNOTATION, true);
        return;
    case KN_reference_orientation:
        // The check makes the cast valid, since the orientation is a field of absolute reference
        // areas.
        if (isAbsolute())
            static_cast<AbsoluteReferenceArea*>(this)->setReferenceOrientation(
                KwOrientation(value.getIntegerValue()));
        return;
    case KN_border_radius:
    case KN_border_top_left_radius:
    case KN_border_top_right_radius:
    case KN_border_bottom_left_radius:
    case KN_border_bottom_right_radius:
    case KN_box_shadow:
    case KN_kwr_diagonal_border_style:
    case KN_kwr_diagonal_border_width:
    case KN_kwr_diagonal_border_color:
    case KN_kwr_reverse_diagonal_border_style:
    case KN_kwr_reverse_diagonal_border_width:
    case KN_kwr_reverse_diagonal_border_color:
        // These go beyond plain border lines, so a second flag marks them apart from an ordinary
        // border.
        setFlag(AreaFlag::BORDER | AreaFlag::BORDER_DECORATION, true);
        return;
    case KN_visibility:
        // Just the name "visible" clears the flag; other names and values of other types hide the
        // area, the same test as in getVisibility.
        setFlag(AreaFlag::HIDDEN, !(value.isName() && value.getNameValue() == KN_visible));
        return;
    case KN_writing_mode:
        // Updates the area's real writing mode, on which the mapping between relative and absolute
        // sides depends.
        setWritingMode(KwWritingMode(value.getNameValue()));
        return;
    default:
        break;
    }
    // The remaining box properties raise one flag by their shorthand: a padding property marks
    // PADDING. classFOTrait tests these flags before it lets a child of a viewport have box parts.
    if (name.getGroupId() == FP_GROUP_BORDER_PADDING_BACKGROUND) {
        KwName sh = name.getShorthandName();
        if (sh == KN_background)
            setFlag(AreaFlag::BACKGROUND, true);
        else if (sh == KN_border)
            setFlag(AreaFlag::BORDER, true);
        else if (sh == KN_padding)
            setFlag(AreaFlag::PADDING, true);
    }
}

} // namespace RynEngine
