// The area-tree file: the typed state of areas written as attributes before
// an area is serialised, and rebuilt from the attributes when a file is read.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynGraphic/RyGraphicImage.h>

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwNameScope.h>
#include <KwCommon/KwNamedValueMap.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwUtil.h>
#include <KwCommon/KwXmlSerializer.h>

#include <utility>
#include <vector>

namespace RynEngine {

namespace {

// Names made from the file's text or from keys the document chose belong to
// the document's name scope (installed while a document loads or saves).
KwName dataName(const UnicodeString& text)
{
    return KwNameScope::getDataName(text);
}

// Attributes named by their role; writer and loader use these names.
struct RoleNames {
    // Built once, when roles() is first called. Both writeFileAttributes and finishTraitsOnLoad
    // take their names from here, so changing a string changes what is written and what is read
    // back, and files saved earlier would no longer match.
    KwName baselineOffset{u"baseline-offset"};
    KwName stackingContext{u"stacking-context"};
    KwName absolutelyPositioned{u"absolutely-positioned"};
    KwName displayRole{u"display-role"};
    KwName backgroundSetup{u"background-setup-name"};
    KwName outputVolumeBreak{u"output-volume-break"};
};

const RoleNames& roles()
{
    static const RoleNames names;
    return names;
}

bool isKeyword(const KwValue& v, KwNameEnum name)
{
    return v.isName() && v.getNameValue() == KwName(name);
}

// Truth may come as a boolean, as a name or as text, depending on who set the attribute. A name is
// compared as a name and never reaches the text comparison at the end.
bool isTrueText(const KwValue& v)
{
    if (v.isBoolean())
        return v.isTrue();
    if (v.isName())
        return v.getNameValue() == KwName(KN_true);
    return v.toString() == u"true";
}

KwValue keywordTrue()
{
    return KwValue(KwName(KN_true));
}

// The name under which document information is kept.
KwName documentInfoName()
{
    return KwName(KN_kwr_document_information);
}

// Compound attributes are written as one attribute per member, named by the
// path of members after dots ("space-before.minimum"; the unnamed member by
// the path alone). The values are written in value notation, so that texts
// and URIs keep their kind.
struct SavedCompound {
    // The pointer holds the area until CompoundRestorer has put its compound back.
    KwPtr<Area> area;
    KwName name;
    KwValue value;
};

// The compounds taken apart for one save, put back afterwards.
thread_local std::vector<SavedCompound>* tSaved = nullptr;

// Writes a whole map as one text. An unnamed member with the text v and a member b with the text w
// give "{.: v; b: w}", and a value without a map gives "{}".
UnicodeString collectionText(const KwValue& value)
{
    UnicodeString s(u"{");
    const KwNamedValueMap* map = value.getNamedValueMap();
    for (int32_t i = 0; map && i < map->size(); ++i) {
        if (i)
            s += u"; ";
        const KwName key = map->getName(i);
        s += key.isEmpty() ? UnicodeString(u".") : key.toString();
        s += u": ";
        s += map->getValue(i).toValueText();
    }
    s += u"}";
    return s;
}

// Walks the compound depth first and writes one text attribute per leaf. A space-before with the
// members minimum and optimum becomes space-before.minimum and space-before.optimum. An unnamed
// member adds nothing to the path, so it lands on the path of its parent. Null members write
// nothing, and setAttributeEx puts the members together again through putMember.
void expandMembers(Area& area, const UnicodeString& path, const KwValue& value, int depth)
{
    const KwNamedValueMap* map = value.getNamedValueMap();
    for (int32_t i = 0; map && i < map->size(); ++i) {
        const KwName key = map->getName(i);
        const KwValue& member = map->getValue(i);
        const UnicodeString memberPath
            = key.isEmpty() ? path : path + u"." + key.toString();
        // At the depth limit a nested compound is no longer taken apart but written as one value
        // text, which bounds the recursion.
        if (member.isCompound() && depth < KwValue::MAX_DEPTH)
            expandMembers(area, memberPath, member, depth + 1);
        else if (!member.isNull()) {
            area.setAttribute(dataName(memberPath), KwValue(member.toValueText(), KW_UNIT_TEXT));
        }
    }
}

void expandCompounds(Area& area)
{
    // The compounds are collected first and taken apart in a second loop, because removing and
    // adding attributes while walking them by index would skip some or visit the new ones.
    std::vector<std::pair<KwName, KwValue>> compounds;
    for (int32_t i = 0; i < area.getAttributeCount(); ++i) {
        const KwAttribute& a = area.getAttributeAt(i);
        // Attributes with a namespace stay whole, among them the drawing values kept under the
        // internal namespace.
        if (!a.ns.isEmpty() || a.isRaw())
            continue;
        const KwValue& v = a.getValue();
        if (v.isCompound())
            compounds.emplace_back(a.localName, v);
    }
    for (const auto& [name, value] : compounds) {
        // The compound goes before its members are written, since an unnamed member is written
        // under this same name and would otherwise be removed again.
        area.removeAttribute(name);
        // Outside a save no list is installed, and the compound then stays taken apart.
        if (tSaved)
            tSaved->push_back({KwPtr<Area>(&area), name, value});
        const UnicodeString base = name.toString();
        const KwNamedValueMap* map = value.getNamedValueMap();
        // Document information is only one level deep and its values are plain texts, not value
        // notation. setAttributeEx reads them back the same way, without parsing, so a title that
        // looks like a number stays a text.
        if (name == documentInfoName()) {
            for (int32_t i = 0; map && i < map->size(); ++i)
                area.setAttribute(dataName(base + u"." + map->getName(i).toString()),
                                  KwValue(map->getValue(i).toString(), KW_UNIT_TEXT));
        } else if (name == KN_color_profile) {
            // A profile that is itself a compound goes into one attribute as a text in braces,
            // instead of one attribute per inner member.
            for (int32_t i = 0; map && i < map->size(); ++i) {
                const KwValue& profile = map->getValue(i);
                area.setAttribute(dataName(base + u"." + map->getName(i).toString()),
                                  KwValue(profile.isCompound() ? collectionText(profile)
                                                               : profile.toString(),
                                          KW_UNIT_TEXT));
            }
        } else {
            expandMembers(area, base, value, 0);
        }
    }
}

// Puts the value at the member path into the compound, making the
// compounds on the way; the unnamed member for an empty path.
void putMember(KwValue& compound, const UnicodeString& path, const KwValue& value, int depth)
{
    // Whatever plain value stood here is lost, so callers that want to keep it first wrap it as
    // the unnamed member, as setAttributeEx does and as the step for inner values does below.
    if (!compound.isCompound())
        compound = KwValue::makeCompound();
    // At the depth limit the rest of the path is dropped and the value becomes the unnamed member
    // of the compound reached so far.
    if (path.isEmpty() || depth >= KwValue::MAX_DEPTH) {
        compound.setNamedItem(KwName(), value);
        return;
    }
    // One step per call: for the path "a.b" the key is a, and the call below puts b into the
    // compound found or made under a.
    const int32_t dot = path.indexOf(u'.');
    const KwName key = dataName(dot < 0 ? path : UnicodeString(path, 0, dot));
    if (dot < 0) {
        compound.setNamedItem(key, value);
        return;
    }
    KwValue inner = compound.getNamedItem(key);
    if (!inner.isCompound()) {
        KwValue made = KwValue::makeCompound();
        // A plain value already under the key is kept as the unnamed member: after a = 1, putting
        // 2 at a.b leaves a with the unnamed member 1 and the member b = 2.
        if (!inner.isNull())
            made.setNamedItem(KwName(), inner);
        inner = made;
    }
    putMember(inner, UnicodeString(path, dot + 1), value, depth + 1);
    // The inner compound is stored back because it may have been made just now, in which case the
    // outer one does not hold it yet.
    compound.setNamedItem(key, inner);
}

bool rowHas(FPName name, uint32_t mask)
{
    return (name.getRow().flags & mask) != 0;
}

// The value of an attribute text by the property's value kind.
KwValue valueOfText(const Area& area, FPName name, const UnicodeString& text)
{
    // The order of the tests matters: a plain colour row goes to the colour parser before the
    // other kinds are looked at. The general parser at the end takes what no earlier test claimed.
    if (rowHas(name, FPFlag::COLOR) && !rowHas(name, FPFlag::COMPLEX_MASK))
        return area.parseColor(text);
    if (rowHas(name, FPFlag::URI))
        return KwValue(KwUtil::unquoteUri(text), KW_UNIT_URI);
    // A row that accepts both text and numbers is left to the parser, so that a number in the file
    // comes back as a number and not as a string.
    if (rowHas(name, FPFlag::CHAR | FPFlag::STR | FPFlag::NAME | FPFlag::ID | FPFlag::LANG)
        && !rowHas(name, FPFlag::NUMERIC_MASK))
        return KwValue(text, KW_UNIT_TEXT);
    return KwParser::parse(text);
}

// An attribute as a value: texts that the loader kept as written (names
// outside the property table) are parsed now.
KwValue parsedAttribute(const Area& area, KwName name)
{
    const KwValue& v = area.getAttribute(name);
    // Only strings of neither text nor URI kind are parsed; those two kinds are finished values,
    // which parsing could change.
    if (v.isString() && !v.isTextString() && !v.isUriString())
        return KwParser::parse(v.getStringValue());
    return v;
}

bool isBlank(const KwValue& v)
{
    return v.isNull() || v.toString().isEmpty();
}

} // namespace

// --- Loading -------------------------------------------------------------------

void Area::setAttributeEx(KwName ns, KwName prefix, KwName localName, const UnicodeString& text)
{
    // Attributes of foreign namespaces are no traits and are stored as written. An empty namespace
    // counts as the area tree's own.
    if (!ns.isEmpty() && ns != KN_ns_area_tree) {
        KwElement::setAttributeEx(ns, prefix, localName, text);
        return;
    }
    // The FPName lookups further down read the property tables, so these are set up first.
    initPropertyTables();
    // The version is kept as text, so that "600.0" is not turned into a number and written back
    // differently.
    if (localName == KN_version) {
        setAttribute(localName, KwValue(text, KW_UNIT_TEXT));
        return;
    }
    const UnicodeString& local = localName.toString();
    const int32_t dot = local.indexOf(u'.');
    // A dot at the very start names no base, so such a name falls through to the lookup of whole
    // names.
    if (dot > 0) {
        // A member of a compound trait, written one member per attribute in
        // value notation; the path after the first dot names the member.
        const KwName base = dataName(UnicodeString(local, 0, dot));
        const UnicodeString path(local, dot + 1);
        // The whole rest of the name is one key here, dots included: a key "a.b" stays one entry
        // and is not split into nested members.
        if (base == documentInfoName()) {
            setDocumentInfo(dataName(path), KwValue(text, KW_UNIT_TEXT));
            return;
        }
        const FPName baseName(base);
        // These two are records kept as plain attributes. They are accepted without a lookup in
        // the property table and stored with setAttribute, while real properties go through
        // setTrait.
        const bool record = base == KN_bookmark_tree || base == KN_kwr_output_volume_info;
        if ((record || (!baseName.isUndefined() && !baseName.isShorthand())) && !path.isEmpty()) {
            const KwName stored = record ? base : baseName.getLocalName();
            KwValue compound = getAttribute(stored);
            // Each member arrives as a separate attribute, so the compound grows from call to
            // call. A plain value read before the first member becomes the unnamed member.
            if (!compound.isCompound()) {
                KwValue made = KwValue::makeCompound();
                if (!compound.isNull())
                    made.setNamedItem(KwName(), compound);
                compound = made;
            }
            putMember(compound, path, KwParser::parse(text), 0);
            if (record)
                setAttribute(stored, compound);
            else
                setTrait(baseName, compound);
            return;
        }
        // An unknown base, a shorthand or an empty path is kept under its full dotted name with
        // its text unchanged.
        KwElement::setAttributeEx(ns, prefix, localName, text);
        return;
    }
    const FPName whole(localName);
    if (whole.isUndefined() || whole.isShorthand()) {
        KwElement::setAttributeEx(ns, prefix, localName, text);
        return;
    }
    KwValue value = valueOfText(*this, whole, text);
    // Covers the other order of attributes: if space-before.minimum was read before space-before,
    // the plain value joins the existing compound as its unnamed member instead of replacing it.
    if (rowHas(whole, FPFlag::COMPOUND_MASK)) {
        KwValue current = getAttribute(whole.getLocalName());
        if (current.isCompound()) {
            current.setNamedItem(KwName(), value);
            setTrait(whole, current);
            return;
        }
    }
    setTrait(whole, value);
}

// The child's attributes must be set before it is appended, since its typed state is rebuilt from
// them here. A child that was not taken, or that is no area, is passed through.
KwNode* Area::appendChildEx(KwNode* child)
{
    KwNode* added = KwElement::appendChildEx(child);
    if (added && added->isArea())
        static_cast<Area*>(added)->finishTraitsOnLoad();
    return added;
}

void Area::finishTraitsOnLoad()
{
    // The file holds is-first and is-last only where they are true, so a missing attribute means
    // that the area continues an earlier one or is continued by a later one.
    setFlag(AreaFlag::CONTINUES, !isTrueText(getAttribute(KwName(KN_is_first))));
    setFlag(AreaFlag::CONTINUED, !isTrueText(getAttribute(KwName(KN_is_last))));

    const KwValue& width = getAttribute(KwName(KN_width));
    const KwValue& height = getAttribute(KwName(KN_height));
    // The file gives physical width and height, while areas keep inline and block dimensions.
    // Where the axes are swapped, width sets the block dimension, the reverse of the swap in
    // writeFileAttributes. A missing attribute leaves its range alone.
    const bool swapped = isBpIpSwapped();
    if (!width.isNull()) {
        const RyLengthRange r{KwLength(width)};
        swapped ? setBPDimRange(r) : setIPDimRange(r);
    }
    if (!height.isNull()) {
        const RyLengthRange r{KwLength(height)};
        swapped ? setIPDimRange(r) : setBPDimRange(r);
    }
    static const KwNameEnum positions[4] = {KN_top_position, KN_bottom_position, KN_left_position,
                                            KN_right_position};
    static const RySideEnum sides[4] = {RY_SIDE_TOP, RY_SIDE_BOTTOM, RY_SIDE_LEFT, RY_SIDE_RIGHT};
    for (int i = 0; i < 4; ++i) {
        // Missing positions are left as they are, and an auto position is taken as zero. The
        // writer leaves both zero and auto out.
        const KwValue& v = getAttribute(KwName(positions[i]));
        if (v.isNull())
            continue;
        KwLength l(v);
        setPosition(RySide(sides[i]), l.isAuto() ? KwLength(0) : l);
    }
    if (getFlag(AreaFlag::BACKGROUND))
        initGraphicImage();

    // A blank id is no id. Without a formatter the id stays a mere attribute and is not registered
    // for lookup.
    const KwValue& id = getAttribute(KwName(KN_id));
    if (!isBlank(id)) {
        if (Formatter* formatter = getFormatter())
            formatter->setIdAreaMap(KwName(id.toString()), this);
    }

    const KwName cls = getAreaLocalName();
    if (auto* page = kw_cast<PageViewportArea>(this)) {
        const KwValue& number = getAttribute(KwName(KN_page_number));
        // A number that is missing or not numeric leaves the page's number untouched.
        if (number.isNumeric())
            page->setPageNumber(number.getIntegerValue());
        const KwValue& absolute = getAttribute(KwName(KN_kwr_abs_page_number));
        if (absolute.isNumeric())
            page->setAbsPageNumber(absolute.getIntegerValue());
    }
    if (isGraphic()) {
        loadSourceGraphic();
    } else {
        loadOwnClassAttributes();
    }
    // The same areas for which writeClassAttributes writes a baseline. These values may still be
    // unparsed strings, so they are read through parsedAttribute. The offset is written only when
    // it is not zero, so a missing one leaves the area's own offset.
    if (cls == KN_LineArea || isInline()) {
        const KwValue after = parsedAttribute(*this, KwName(KN_alphabetic));
        if (!after.isNull())
            setBaselineAfter(KwLength(after));
        const KwValue offset = parsedAttribute(*this, roles().baselineOffset);
        if (!offset.isNull())
            setBaselineOffset(KwLength(offset));
    }

    loadFileRows();

    if (auto* normal = kw_cast<NormalArea>(this)) {
        const bool inlineLevel = isInline();
        // Inline areas name their spaces start and end, others before and after, but both pairs
        // are held in the same two members. The writer chooses the names by the same test.
        const KwName lead(inlineLevel ? KN_space_start : KN_space_before);
        const KwName trail(inlineLevel ? KN_space_end : KN_space_after);
        const KwLength l(getAttribute(lead));
        const KwLength t(getAttribute(trail));
        if (!l.isAuto() && !l.isZero())
            normal->getSpaceBefore() = RySpace(l, RySpace::SS_PROPERTY);
        if (!t.isAuto() && !t.isZero())
            normal->getSpaceAfter() = RySpace(t, RySpace::SS_PROPERTY);
    }
}

// --- Writing --------------------------------------------------------------------

void Area::copySetupProperties()
{
    // Copies onto the area the properties of the object that set it up, as far as they still mean
    // something after formatting. Attributes the area already has take precedence. Lines, anchors
    // and areas without a generating object get nothing.
    FObject* generated = getGeneratedBy();
    if (!generated || isLineArea() || getAreaClass() == KN_xsl_anchor)
        return;
    if (isChildOfViewportArea() && !getFlag(AreaFlag::BORDER) && !getFlag(AreaFlag::PADDING)
        && !getFlag(AreaFlag::BACKGROUND))
        return;
    auto forEachProperty = [](const FObject* object, auto&& take) {
        for (int32_t i = 0; i < object->getAttributeCount(); ++i) {
            const KwAttribute& a = object->getAttributeAt(i);
            FPName name(a.ns, a.localName);
            // Extension rows of the CSS vocabulary (the border-parts
            // families) stand without a namespace on XSL-FO elements.
            if (name.isUndefined() && a.ns.isEmpty())
                name = FPName(a.localName);
            if (!name.isUndefined())
                take(name, a.getValue());
        }
    };
    // Background properties of the object that sets the background up.
    if (getFlag(AreaFlag::BACKGROUND)) {
        // The background may come from another object than the one used below. It is copied first,
        // so its values win: the second pass skips attributes that are already there.
        if (const FObject* setup = getBackgroundSetupBy()) {
            forEachProperty(setup, [this](FPName name, const KwValue& value) {
                if (name.getGroupId() != FP_GROUP_BORDER_PADDING_BACKGROUND
                    || name.getShorthandName() != KN_background)
                    return;
                // A background property of none is left out.
                if (!hasAttribute(name.getLocalName()) && !isKeyword(value, KN_none))
                    setAttribute(name.getLocalName(), value);
            });
        }
    }
    FObject* setup = getSetupBy();
    if (!setup)
        return;
    const bool pageSequence = generated->getFOName() == KN_page_sequence;
    // For a page sequence only properties of a different setup object are copied, and its id is
    // left out below.
    if (pageSequence && setup == generated)
        return;
    const KwName cls = getAreaLocalName();
    forEachProperty(setup, [&](FPName name, const KwValue& value) {
        const KwName local = name.getLocalName();
        if (pageSequence && local == KN_id)
            return;
        // The area's flags decide whether box properties are copied: a border-before-width on the
        // object is left out for an area without the BORDER flag, even though the object specifies
        // it.
        const bool boxPart = name.getGroupId() == FP_GROUP_BORDER_PADDING_BACKGROUND;
        const KwName shorthand = boxPart ? name.getShorthandName() : KwName();
        if (boxPart
            && ((shorthand == KN_background && !getFlag(AreaFlag::BACKGROUND))
                || (shorthand == KN_border && !getFlag(AreaFlag::BORDER))
                || (shorthand == KN_padding && !getFlag(AreaFlag::PADDING))))
            return;
        // Properties that formatting has used up are not written. Overflow on a viewport is the
        // exception. Extension properties of the action kind go on the first area of the object
        // only, so that an object broken over three pages carries them once.
        switch (name.getRow().traitMapping) {
        case FP_TRAIT_MAPPING_ACTION:
            if (name.isExtProperty() && !isFirst())
                return;
            break;
        case FP_TRAIT_MAPPING_DISAPPEARS:
        case FP_TRAIT_MAPPING_FORMATTING:
        case FP_TRAIT_MAPPING_SEE_PROSE:
        case FP_TRAIT_MAPPING_SHORTHAND:
        case FP_TRAIT_MAPPING_SPECIFICATION:
            if (!(local == KN_overflow && isViewportArea()))
                return;
            break;
        default:
            break;
        }
        Area* target = this;
        const bool borderOrPadding = boxPart && shorthand != KN_background;
        // The src is put on the first graphic among the children; if none of them is a graphic,
        // the first child takes it.
        if (cls == KN_GraphicViewportArea && local == KN_src && getFirstChildArea()) {
            // The graphic area, past the stand-in text of the object.
            target = getFirstChildArea();
            for (Area* c = target; c; c = c->getNextSiblingArea())
                if (c->isGraphic()) {
                    target = c;
                    break;
                }
        }
        else if (cls == KN_TableRowArea && borderOrPadding)
            return;
        else if (cls == KN_TableViewportArea && borderOrPadding && !canHaveBorder())
            target = getFirstChildArea();
        // A table viewport that cannot have the border itself and has no child leaves nowhere to
        // put it.
        if (!target)
            return;
        if (rowHas(name, FPFlag::URI) && local != KN_base_uri) {
            if (isKeyword(value, KN_none))
                return;
            // Relative URIs resolve against the object's base after loading;
            // a link's target does not (it stays relative to the output
            // unless the document gave a base, which is copied as written).
            if (!target->hasAttribute(KwName(KN_base_uri)) && local != KN_external_destination)
                target->setAttribute(KwName(KN_base_uri),
                                     KwValue(setup->getBaseUri(), KW_UNIT_URI));
        }
        // Clip is left to writeFileAttributes, which writes the rectangle of the area instead of
        // the property. An attribute already on the target is not overwritten.
        if (local == KN_clip || target->hasAttribute(local))
            return;
        // A URI written url(...) is kept as the URI itself, as the file
        // reader takes it back, so that a saved tree reads back unchanged.
        if (rowHas(name, FPFlag::URI) && value.isString() && !value.isUriString()) {
            target->setAttribute(local, valueOfText(*target, name, value.getStringValue()));
            return;
        }
        target->setAttribute(local, value);
    });
}

// The order counts. Copied properties come first, so that computed values written afterwards
// replace them and writeClassAttributes finds src in place. Compounds are expanded last, because
// earlier steps still make some, such as clip. A loaded area already has its attributes and only
// needs its compounds expanded.
void Area::finishAttributes()
{
    if (!isLoaded()) {
        RySettings* settings = getSettings();
        if (getAreaId() >= 0 && settings && settings->isOutputAreaId())
            setAttribute(KwName(KN_kwr_area_id), KwValue(getAreaId()));
        copySetupProperties();
        writeFileAttributes();
        if (getFlag(AreaFlag::ANNOTATION))
            RyAnnotation::finishAttributes();
        // The relative offsets are attributes once computed.
        settleRelativePosition();
        // What drawing reads of the generating object goes with the area.
        keepDrawingTraits();
        writeGeneratingElement();
    }
    expandCompounds(*this);
}

void Area::writeFileAttributes()
{
    // Flags are written only when true; the loader reads a missing one as false.
    if (isFirst())
        setAttribute(KwName(KN_is_first), keywordTrue());
    if (isLast())
        setAttribute(KwName(KN_is_last), keywordTrue());
    if (isLink())
        setAttribute(KwName(KN_kwr_is_link), keywordTrue());
    if (isLinkDestination()) {
        setAttribute(KwName(KN_kwr_is_link_destination), keywordTrue());
        if (!hasAttribute(KwName(KN_id)) && !getID().isEmpty())
            setAttribute(KwName(KN_id), KwValue(getID()));
    }
    if (!isGlyphArea()) {
        // The default mode is left out only where the reference writing mode is the default too. A
        // default area inside a reference area with another mode must state it, or the difference
        // would be lost.
        const KwWritingMode wm = getWritingMode();
        if (wm != KwWritingMode() || wm != getReferenceWritingMode())
            setAttribute(KwName(KN_writing_mode), KwValue(wm.getName()));
    }
    static const KwNameEnum positions[4] = {KN_top_position, KN_bottom_position, KN_left_position,
                                            KN_right_position};
    static const RySideEnum sides[4] = {RY_SIDE_TOP, RY_SIDE_BOTTOM, RY_SIDE_LEFT, RY_SIDE_RIGHT};
    for (int i = 0; i < 4; ++i) {
        const KwLength p = getPosition(RySide(sides[i]));
        if (!p.isZero() && !p.isAuto())
            setAttribute(KwName(positions[i]), KwValue(p));
    }
    // With swapped axes an inline dimension of 200 and a block dimension of 50 are written as
    // width 50 and height 200. Auto dimensions are left out, so that the loader sets no range for
    // them.
    KwLength w = getIPDim();
    KwLength h = getBPDim();
    if (isBpIpSwapped())
        std::swap(w, h);
    if (!w.isAuto())
        setAttribute(KwName(KN_width), KwValue(w));
    if (!h.isAuto())
        setAttribute(KwName(KN_height), KwValue(h));

    // Runs for lines as well, which then stop: spaces, stacking, clip and background below are not
    // written for them.
    writeClassAttributes();
    if (isLineArea())
        return;

    if (auto* normal = kw_cast<NormalArea>(const_cast<Area*>(this))) {
        const bool inlineLevel = isInline();
        const RySpace& lead = normal->getSpaceBefore();
        const RySpace& trail = normal->getSpaceAfter();
        // A suppressed space counts as zero whatever length it holds, and zero is not written: a
        // suppressed space of 6pt sets no attribute here.
        const KwLength l = lead.isSuppressed() ? KwLength(0) : lead.getLength();
        const KwLength t = trail.isSuppressed() ? KwLength(0) : trail.getLength();
        if (!l.isAuto() && !l.isZero())
            setAttribute(KwName(inlineLevel ? KN_space_start : KN_space_before), KwValue(l));
        if (!t.isAuto() && !t.isZero())
            setAttribute(KwName(inlineLevel ? KN_space_end : KN_space_after), KwValue(t));
    }
    if (getFlag(AreaFlag::HIDDEN))
        setAttribute(KwName(KN_visibility), KwValue(KwName(KN_hidden)));
    if (isStackingContext())
        setAttribute(roles().stackingContext, keywordTrue());
    if (isAbsoluteOrFixedPositioned())
        setAttribute(roles().absolutelyPositioned, keywordTrue());
    const KwValue z = getAttribute(KwName(KN_z_index));
    if (!z.isNull() && !isKeyword(z, KN_auto))
        setAttribute(KwName(KN_z_index), z);
    const KwName role = getDisplayRole();
    if (!role.isEmpty() && role != KN_none)
        setAttribute(roles().displayRole, KwValue(role));
    const KwRectT<KwLength> clip = getClipRect();
    // A rectangle with negative width or height means no clip. Zero is allowed, as an empty
    // rectangle clips everything away. The compound made here is later split into clip.left,
    // clip.top and so on by expandCompounds.
    if (clip.right - clip.left >= KwLength(0) && clip.bottom - clip.top >= KwLength(0)
        && !hasAttribute(KwName(KN_clip))) {
        KwValue c = KwValue::makeCompound();
        c.setNamedItem(KwName(KN_left), KwValue(clip.left));
        c.setNamedItem(KwName(KN_top), KwValue(clip.top));
        c.setNamedItem(KwName(KN_right), KwValue(clip.right));
        c.setNamedItem(KwName(KN_bottom), KwValue(clip.bottom));
        setAttribute(KwName(KN_clip), c);
    }
    if (getFlag(AreaFlag::BACKGROUND)) {
        const KwName setup = getBackgroundSetupName();
        if (!setup.isEmpty())
            setAttribute(roles().backgroundSetup, KwValue(setup));
    }
}

void Area::writeClassAttributes()
{
    const KwName cls = getAreaLocalName();
    // A graphic without a src to load it from again (base64 data, foreign
    // markup) keeps its data in the file.
    if (RynGraphic::RyGraphicImage* graphic = isGraphic() ? getGraphicImage() : nullptr) {
        const KwValue& src = getAttribute(KwName(KN_src));
        if (isBlank(src) || isKeyword(src, KN_none)) {
            // A graphic that gives no data writes no attribute, rather than an empty URI.
            const UnicodeString data = graphic->toString();
            if (!data.isEmpty())
                setAttribute(KwName(KN_kwr_graphic_uri), KwValue(data, KW_UNIT_URI));
        }
    }
    // A background image given as data had its trait emptied when it was
    // loaded: the file keeps the data instead.
    if (RynGraphic::RyGraphicImage* image = getBackground() ? getBackground()->getGraphicImage() : nullptr) {
        const KwValue& src = getAttribute(KwName(KN_background_image));
        // Null means that no background image was ever set, and nothing is written; only a value
        // that is present but blank is replaced by the data.
        if (!src.isNull() && isBlank(src)) {
            const UnicodeString data = image->toString();
            if (!data.isEmpty())
                setAttribute(KwName(KN_background_image), KwValue(data, KW_UNIT_URI));
        }
    }
    // A line needs nothing but its baseline, which is written even when it is zero.
    if (cls == KN_LineArea) {
        setAttribute(KwName(KN_alphabetic), KwValue(getBaselineAfter()));
        return;
    }
    if (isInline()) {
        setAttribute(KwName(KN_alphabetic), KwValue(getBaselineAfter()));
        const KwLength offset = getBaselineOffset();
        if (!offset.isZero())
            setAttribute(roles().baselineOffset, KwValue(offset));
    }
    writeFileRows();
    // A leader's pattern says how it is drawn; a rule's style goes with it.
    if (const RyLeader* leader = getLeader()) {
        const KwName pattern = leader->getLeaderPattern();
        if (!pattern.isEmpty())
            setAttribute(KwName(KN_leader_pattern), KwValue(pattern));
        // The style is written only for the rule pattern, and only if the leader has one.
        if (pattern == KN_rule && !leader->getRuleStyle().isEmpty())
            setAttribute(KwName(KN_rule_style), KwValue(leader->getRuleStyle()));
    }
    if ((isAbsolute() || isReferenceArea()) && getReferenceOrientation().getDegrees() != 0)
        setAttribute(KwName(KN_reference_orientation),
                     KwValue(getReferenceOrientation().getDegrees()));
    if (auto* page = kw_cast<PageViewportArea>(const_cast<Area*>(this))) {
        setAttribute(KwName(KN_kwr_abs_page_number), KwValue(page->getAbsPageNumber()));
        setAttribute(KwName(KN_page_number), KwValue(page->getPageNumber()));
        // The break is written only on pages that carry output volume information.
        if (!getOutputVolumeInfo(KwName()).isNull() && getOutputVolumeBreak())
            setAttribute(roles().outputVolumeBreak, KwValue(true));
    }
    writeOwnClassAttributes();
    // Sides whose border is overridden are written as transparent, replacing a colour copied
    // earlier: an overridden before side gets border-before-color set to transparent, while its
    // width stays as it was.
    if (cls == KN_TableArea && getFlag(AreaFlag::BORDER)) {
        for (RySideEnum s : kRelativeSides) {
            const RySide side(s);
            if (isBorderOverridden(side))
                setAttribute(side.concatName(KwName(KN_border_color)),
                             KwValue(KwName(KN_transparent)));
        }
    }
    // Only the root carries the version and the CSS mark, so they stand once in the file.
    if (cls == KN_AreaRoot) {
        setAttribute(KwName(KN_version), KwValue(UnicodeString(u"600.0"), KW_UNIT_TEXT));
        if (isCSS())
            setAttribute(KwName(KN_css), KwValue(true));
    }
}

// --- Saving ------------------------------------------------------------------------

namespace {

// Puts the compounds that saving took apart back on their areas.
class CompoundRestorer {
public:
    // The list is reached through a thread-local pointer because expandCompounds is called deep
    // inside serialising and takes no list. The previous pointer is kept, so a save started within
    // another one does not lose the outer list.
    CompoundRestorer() : previous_(tSaved) { tSaved = &saved_; }
    // Running in the destructor, this also restores the areas when saving ends by an exception.
    // Only compounds are put back; other attributes written for the file stay on the areas.
    ~CompoundRestorer()
    {
        tSaved = previous_;
        for (SavedCompound& s : saved_) {
            // The dot belongs to the prefix: "clip." matches clip.left but not an attribute that
            // merely begins with clip.
            const UnicodeString prefix = s.name.toString() + u".";
            // The names are gathered before anything is removed, since removal shifts the indexes
            // of the walk.
            std::vector<KwName> members;
            for (int32_t i = 0; i < s.area->getAttributeCount(); ++i) {
                const KwAttribute& a = s.area->getAttributeAt(i);
                if (a.ns.isEmpty() && a.localName.toString().startsWith(prefix))
                    members.push_back(a.localName);
            }
            for (KwName m : members)
                s.area->removeAttribute(m);
            // Also replaces the text of an unnamed member, which was written under the compound's
            // own name and is not caught by the prefix.
            s.area->setAttribute(s.name, s.value);
        }
    }
    CompoundRestorer(const CompoundRestorer&) = delete;
    CompoundRestorer& operator=(const CompoundRestorer&) = delete;

private:
    std::vector<SavedCompound>* previous_;
    std::vector<SavedCompound> saved_;
};

} // namespace

// Looks only at the direct children of the tree, so comments deeper down stay. The next sibling is
// read before the removal, which would cut the link to it.
void AreaTree::dropProducerComments()
{
    for (KwNode* n = getFirstChild(); n;) {
        KwNode* next = n->getNextSibling();
        if (n->getNodeType() == KwNode::COMMENT_NODE)
            removeChild(n);
        n = next;
    }
}

void AreaTree::save(const UnicodeString& path)
{
    // The scope must be in place before serialising, as expandCompounds makes member names through
    // dataName. Locals are destroyed in reverse order, so the compounds are put back while the
    // scope is still installed.
    KwNameScope::Use names(getNameScope());
    CompoundRestorer restore;
    getSerializer()->setGenerator(Formatter::getGenerator());
    KwDocument::save(path, nullptr);
}

void AreaTree::save(std::ostream& stream)
{
    KwNameScope::Use names(getNameScope());
    // Needed here as in the save to a path: without it the compounds would stay split into text
    // attributes after the save, and later readers of the tree would not find them.
    CompoundRestorer restore;
    getSerializer()->setGenerator(Formatter::getGenerator());
    KwDocument::save(stream, nullptr);
}

} // namespace RynEngine
