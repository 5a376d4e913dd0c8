// The annotation walk of the page load: which annotations of the page the
// two copy options keep, and every object the kept ones reach, with the
// origin bits that decide how each is copied.

#include "Annotations.h"

#include "AnnotationPrescan.h"
#include "DictionaryWalk.h"
#include "ObjectLocation.h"
#include "ObjectTokens.h"
#include "PageImportLimits.h"
#include "PageLoad.h"
#include "SourceFile.h"

#include <deque>
#include <memory>
#include <set>

namespace RynPageImportNS {

namespace {

using Key = std::pair<int32_t, int32_t>;

struct SubtypeBit {
    const char* subtype;
    int32_t bit;
};

constexpr SubtypeBit kSubtypeBits[] = {
    {"/Link", 0x1},          {"/Text", 0x2},        {"/Sound", 0x4},       {"/Movie", 0x8},
    {"/Stamp", 0x10},        {"/Line", 0x20},       {"/Square", 0x40},     {"/Circle", 0x80},
    {"/StrikeOut", 0x100},   {"/Highlight", 0x200}, {"/Underline", 0x400}, {"/Ink", 0x800},
    {"/FileAttachment", 0x1000}, {"/FreeText", 0x2000}, {"/Popup", 0x4000}, {"/Squiggly", 0x8000},
    {"/PolyLine", 0x10000},  {"/Polygon", 0x20000}, {"/Caret", 0x40000},   {"/Screen", 0x80000},
    {"/PrinterMark", 0x100000}, {"/TrapNet", 0x200000}, {"/WaterMark", 0x400000}, {"/3D", 0x800000},
};

// Keys whose values belong to no annotation: what they reach is copied as
// an ordinary object.
bool isNeutralKey(const std::string& key)
{
    return key == "/Resources" || key == "/A" || key == "/I" || key == "/AA" || key == "/RI" || key == "/IX"
        || key == "/FS";
}

// The values of the neutral keys, with what they hold: from such a key
// up to the end of its value.
struct NeutralState {
    bool on = false;
    int depth = 0;
    void next(const std::string& token)
    {
        if (isNeutralKey(token)) {
            on = true;
            depth = 0;
        } else if (on) {
            if (token == "<<")
                ++depth;
            else if (token == ">>")
                --depth;
            if (depth <= 0)
                on = false;
        }
    }
};

// The work of one annotation array: the objects still to be scanned, first
// in, first out.
struct AnnotWalk {
    CSourFile& main;
    std::deque<Key> work;
    int scans = 0;
    bool complete = true;

    bool has(const Key& k) const { return main.pageObjects.count(k) != 0; }

    // A reference met with bits: a new object is recorded and queued; a
    // known one gains the bits. An unselected annotation that was left out
    // comes back when a kept object names it (it is no longer recorded).
    void add(const Key& k, int32_t bits)
    {
        if (k.first <= 0)
            return;
        const auto [it, inserted] = main.pageObjects.emplace(k, bits);
        if (inserted) {
            work.push_back(k);
            return;
        }
        // An object first met outside the annotations (through the page's
        // resources) that an annotation array names is scanned as one.
        if ((bits & ORIGIN_ANNOTS_ARRAY) && !(it->second & ORIGIN_ANNOTS_ARRAY))
            work.push_back(k);
        it->second |= bits;
    }

    // The field type and flags a widget lacks, from its /Parent chain, and
    // the top of that chain (the widget itself without a parent).
    Key inheritFieldInfo(const Key& self, ObjKey parent, ElementInfo& info)
    {
        Key top = self;
        std::set<Key> climbed{self};
        for (int steps = 0; parent.objNum > 0 && steps < PageImportLimits::kMaxFieldParentDepth; ++steps) {
            const Key p{parent.objNum, parent.genNum};
            if (!climbed.insert(p).second)
                break;
            std::unique_ptr<CSourFile> temp;
            CSourFile* use = nullptr;
            if (!locateObject(main, temp, use, p.first, p.second, nullptr))
                break;
            top = p;
            const ElementInfo up = prescanElement(*use, 0);
            main.clear();
            if (info.fieldType.empty())
                info.fieldType = up.fieldType;
            if (info.fieldFlags == 0)
                info.fieldFlags = up.fieldFlags;
            parent = up.parent;
        }
        return top;
    }

    void scanObject(const Key& self);
    void referenceWalk(CSourFile& reader, const Key& self, int32_t bits, const ElementInfo& info);

    bool run()
    {
        while (!work.empty()) {
            const Key k = work.front();
            work.pop_front();
            if (!has(k))
                continue;
            if (++scans > PageImportLimits::kMaxAnnotWalkObjects)
                return false;
            scanObject(k);
            main.clear();
        }
        return complete;
    }
};

void AnnotWalk::scanObject(const Key& self)
{
    int32_t bits = main.pageObjects[self];
    if (main.annotsEnable == 0 && main.acroFormsEnable == 0) {
        main.pageObjects.erase(self);
        return;
    }
    std::unique_ptr<CSourFile> temp;
    CSourFile* use = nullptr;
    if (!locateObject(main, temp, use, self.first, self.second, nullptr)) {
        // An annotation object the table does not place is left out; any
        // other object stays, to be copied as nothing.
        if (isAnnotationObject(bits))
            main.pageObjects.erase(self);
        else
            complete = false;
        return;
    }
    ElementInfo info = prescanElement(*use, 0);
    if (info.subtype == "/Widget") {
        Key top = self;
        if (info.parent.objNum > 0) {
            // The climb moves the main reader, which may be this one.
            const int64_t at = use->tell();
            top = inheritFieldInfo(self, info.parent, info);
            use->clear();
            use->seek(at);
        }
        selectField(info.fieldFlags, info.fieldType, main.acroFormsEnable, bits);
        if (bits & ORIGIN_FIELD_SELECTED)
            main.pageFields[top] = bits | ORIGIN_FIELD_SELECTED;
    } else {
        selectAnnotation(info.subtype, main.annotsEnable, bits);
    }
    if (isUnselectedAnnotation(bits)) {
        main.pageObjects.erase(self);
        return;
    }
    main.pageObjects[self] = bits;
    referenceWalk(*use, self, bits, info);
}

void AnnotWalk::referenceWalk(CSourFile& reader, const Key& self, int32_t bits, const ElementInfo& info)
{
    const bool isLink = info.subtype == "/Link";
    const bool isPopup = info.subtype == "/Popup";
    std::string key;
    std::string prev;
    NeutralState neutral;
    for (;;) {
        CObjRef ref;
        if (ref.parse(reader)) {
            const Key r{ref.refNum, ref.refGen};
            const bool known = has(r);
            // Followed: not a stream's length (written in place), not a
            // page or the page tree, not a field's kids (the widgets of
            // other pages), not a destination (replaced by its reserved
            // object).
            if (key == "/Length" || main.isPageTreeObject(r.first, r.second) || key == "/Kids"
                || (prev == "/Kids" && key == "["))
                continue;
            if ((isLink && (key == "/Dest" || key == "/D")) || ((bits & ORIGIN_LINK_ACTION) && key == "/D"))
                continue;
            int32_t rb = 0;
            if (key == "/Parent") {
                if (!known && isPopup)
                    continue;
                rb |= ORIGIN_FIELD_PARENT;
            }
            const bool linkAction = isLink && key == "/A";
            if (neutral.on && !linkAction) {
                add(r, rb);
                continue;
            }
            if (isAnnotationObject(bits))
                rb |= ORIGIN_ANNOTS_ARRAY;
            rb |= bits & ORIGIN_SELECTED;
            if (linkAction)
                rb |= ORIGIN_LINK_ACTION;
            add(r, rb);
            continue;
        }
        prev = key;
        readTokenSkippingComments(reader, key);
        if (key.empty() || reader.fail() || key == "endobj" || key == "stream")
            return;
        if (key == "(") {
            if (!skipLiteralString(reader))
                return;
            continue;
        }
        if (key == "<") {
            if (!skipHexString(reader))
                return;
            continue;
        }
        if (isLink && (key == "/Dest" || key == "/A")) {
            const int64_t at = reader.tell();
            if (key == "/Dest") {
                DestRecord record;
                readDestination(reader, record);
                main.pageDests.emplace(DestKey{0, self.first, self.second, bits}, record);
            } else if (!readAction(reader, 0, self.first, self.second, bits)) {
                complete = false;
            }
            reader.clear();
            reader.seek(at);
        }
        neutral.next(key);
    }
}

} // namespace

int32_t annotationSubtypeBit(const std::string& subtype)
{
    for (const SubtypeBit& s : kSubtypeBits)
        if (subtype == s.subtype)
            return s.bit;
    return 0;
}

void selectAnnotation(const std::string& subtype, int32_t option, int32_t& bits)
{
    if ((bits & ORIGIN_ANNOT_SELECTED) || option == 0)
        return;
    if (option == -1 || (annotationSubtypeBit(subtype) & option) != 0)
        bits |= ORIGIN_ANNOT_SELECTED;
}

int32_t classifyFieldKind(int32_t flags, const std::string& type)
{
    if (type == "/Btn") {
        if (flags & 0x10000)
            return 0;
        return (flags & 0x8000) ? 1 : 2;
    }
    if (type == "/Ch")
        return (flags & 0x20000) ? 4 : 3;
    if (type == "/Tx")
        return 5;
    if (type == "/Sig")
        return 6;
    return 8;
}

void selectField(int32_t flags, const std::string& type, int32_t option, int32_t& bits)
{
    if ((bits & ORIGIN_FIELD_SELECTED) || option == 0)
        return;
    if (option == -1) {
        bits |= ORIGIN_SELECTED;
        return;
    }
    static constexpr int32_t kKindBits[] = {0x2, 0x1, 0x4, 0x8, 0x10, 0x20, 0x40};
    const int32_t kind = classifyFieldKind(flags, type);
    if (kind < 7 && (option & kKindBits[kind]))
        bits |= ORIGIN_SELECTED;
}

bool CAnnot::parse(CSourFile& reader)
{
    // An array object taken from an object stream stands at its header.
    if (!directArray && !enterObjectBody(reader))
        return false;
    CSourFile& main = reader.mainReader();
    AnnotWalk walk{main, {}};
    const int32_t holderBits = directArray ? ORIGIN_ANNOT : originFlags;
    int depth = 0;
    int element = 0;
    int elements = 0;
    ElementInfo info;
    int32_t elementBits = 0;
    bool keep = false;
    NeutralState neutral;
    std::string key;
    bool ok = true;
    for (;;) {
        CObjRef ref;
        if (ref.parse(reader)) {
            const Key r{ref.refNum, ref.refGen};
            if (depth == 0) {
                if (main.isPageTreeObject(r.first, r.second))
                    throw 1000;
                if (++elements > PageImportLimits::kMaxAnnotElements)
                    return false;
                walk.add(r, ORIGIN_ANNOTS_ARRAY);
                continue;
            }
            // Inside an annotation written in the array.
            if (!keep || key == "/Length" || main.isPageTreeObject(r.first, r.second) || key == "/Kids"
                || (info.subtype == "/Link" && (key == "/Dest" || key == "/D")))
                continue;
            const bool linkAction = info.subtype == "/Link" && key == "/A";
            int32_t rb = key == "/Parent" ? ORIGIN_FIELD_PARENT : 0;
            if (!neutral.on || linkAction)
                rb |= ORIGIN_ANNOTS_ARRAY | (elementBits & ORIGIN_SELECTED) | (linkAction ? ORIGIN_LINK_ACTION : 0);
            walk.add(r, rb);
            continue;
        }
        readTokenSkippingComments(reader, key);
        if (key.empty() || reader.fail()) {
            ok = false;
            break;
        }
        if ((key == "]" && depth == 0) || key == "endobj")
            break;
        if ((key == "(" && !skipLiteralString(reader)) || (key == "<" && !skipHexString(reader))) {
            ok = false;
            break;
        }
        if (key == "stream") {
            ok = false; // an annotation array has no data
            break;
        }
        if (key == "<<") {
            if (++depth == 1) {
                // An annotation written in the array is kept or dropped by
                // its own subtype, like one given by reference.
                if (++elements > PageImportLimits::kMaxAnnotElements)
                    return false;
                info = prescanElement(reader, 1);
                elementBits = holderBits;
                if (info.subtype == "/Widget")
                    selectField(info.fieldFlags, info.fieldType, main.acroFormsEnable, elementBits);
                else
                    selectAnnotation(info.subtype, main.annotsEnable, elementBits);
                keep = (elementBits & ORIGIN_SELECTED) != 0;
                neutral = NeutralState();
            }
        } else if (key == ">>" && depth > 0) {
            if (--depth == 0) {
                ++element;
                keep = false;
            }
        }
        if (depth > PageImportLimits::kMaxNestingDepth) {
            ok = false;
            break;
        }
        if (depth == 1 && keep && info.subtype == "/Link" && (key == "/Dest" || key == "/A")) {
            const int64_t at = reader.tell();
            if (key == "/Dest") {
                DestRecord record;
                readDestination(reader, record);
                main.pageDests.emplace(DestKey{element, objNum, genNum, holderBits}, record);
            } else if (!readAction(reader, element, objNum, genNum, holderBits)) {
                ok = false;
            }
            reader.clear();
            reader.seek(at);
        }
        if (depth >= 1)
            neutral.next(key);
    }
    const bool walked = walk.run();
    return ok && walked;
}

} // namespace RynPageImportNS
