/*
 * Stores faces under normalised face names and lower-cased file names, and finds the best face for
 * a name and style. A look-up runs from findFace through findFamily, which picks the family entry,
 * to matchFace, which tries the exact style, an alias, the upright face and the rounded weight in
 * turn. When these fail, fillMissingWeights adds the missing styles to the entry itself. Look-ups
 * therefore change the maps, and findFace holds the font-service lock throughout.
 */
#include "FS_ExtraFonts.h"

#include "FS_FontServiceLock.h"
#include "KwFontServiceLimits.h"

#include <KwCommon/KwLock.h>


namespace KwFontService_NS {

FS_ExtraFonts::~FS_ExtraFonts()
{
    // The maps go first; the font list, which keeps the fonts alive, last.
    aliases_.clear();
    uris_.clear();
    faceNames_.clear();
    fileNames_.clear();
}

void FS_ExtraFonts::addFace(NameMap map, const UnicodeString& key, const FS_FaceRef& face,
                            const FS_FaceStyle& style)
{
    if (key.isEmpty())
        return;
    auto& names = map == FILE_NAME_MAP ? fileNames_ : faceNames_;
    names[key].emplace(style, face);
}

void FS_ExtraFonts::registerFontNames(const FS_NormalizedName& name,
                                      const FS_NormalizedName& alternate, const FS_FaceRef& face,
                                      const FS_FaceStyle& style)
{
    if (name.key().isEmpty())
        return;
    addFace(FACE_NAME_MAP, name.key(), face, style);
    // The target need not be registered yet: matchFace looks its key up at match time.
    if (!alternate.key().isEmpty() && alternate.key() != name.key())
        aliases_.emplace(name.key(), alternate.key());
}

void FS_ExtraFonts::appendFont(FS_BaseFont* font)
{
    fonts_.emplace_back(font);
}

FS_FamilyEntry* FS_ExtraFonts::findFamily(const UnicodeString& name, UnicodeString* key)
{
    FS_NormalizedName normalised(name);
    auto face = faceNames_.find(normalised.key());
    if (face != faceNames_.end()) {
        if (key)
            *key = face->first;
        return &face->second;
    }
    UnicodeString lower(name);
    lower.toLower();
    auto file = fileNames_.find(lower);
    if (file != fileNames_.end()) {
        if (key)
            *key = file->first;
        return &file->second;
    }
    return nullptr;
}

FS_FaceRef FS_ExtraFonts::matchFace(const UnicodeString& key, FS_FamilyEntry& family,
                                    const FS_FaceStyle& wanted)
{
    return matchFace(key, family, wanted, 0);
}

FS_FaceRef FS_ExtraFonts::matchFace(const UnicodeString& key, FS_FamilyEntry& family,
                                    const FS_FaceStyle& wanted, int aliasDepth)
{
    // An exact style wins before the alias is looked at, so an aliased name with its own bold face
    // keeps it and sends just the other styles to its target.
    auto exact = family.find(wanted);
    if (exact != family.end())
        return exact->second;

    // An alias decides the answer for good. A chain longer than the limit
    // is a cycle: matching then goes on in the family reached last.
    if (aliasDepth < FS_Limits::kMaxAliasChain) {
        // An alias whose target has no face entry is passed over, and matching goes on in this
        // family.
        auto alias = aliases_.find(key);
        if (alias != aliases_.end()) {
            auto target = faceNames_.find(alias->second);
            if (target != faceNames_.end())
                return matchFace(target->first, target->second, wanted, aliasDepth + 1);
        }
    }

    if (wanted.italic) {
        auto upright = family.find(FS_FaceStyle(wanted.weight, false));
        if (upright != family.end())
            return upright->second;
    }

    const FS_FaceStyle rounded(roundedWeight(wanted.weight), wanted.italic);
    auto near = family.find(rounded);
    if (near != family.end())
        return near->second;

    fillMissingWeights(family);
    auto filled = family.find(rounded);
    return filled != family.end() ? filled->second : FS_FaceRef();
}

void FS_ExtraFonts::fillMissingWeights(FS_FamilyEntry& family)
{
    // slots[row][k]: the face for weight (k + 1) * 100, row 0 upright, 1
    // italic. Among entries that round to one slot the heaviest stays.
    const FS_FaceRef* slots[2][9] = {};
    // The index needs roundedWeight to answer hundreds from 100 to 900: 400 gives slot 3.
    for (const auto& [style, ref] : family)
        slots[style.italic ? 1 : 0][roundedWeight(style.weight) / 100 - 1] = &ref;
    // Copies: inserting into the map below does not move its elements,
    // but the slots must not change while the rows are filled.
    FS_FaceRef refs[2][9];
    bool held[2][9] = {};
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 9; ++k)
            if (slots[row][k]) {
                refs[row][k] = *slots[row][k];
                held[row][k] = true;
            }

    bool rowHeld[2] = { false, false };
    for (int row = 0; row < 2; ++row) {
        const bool italic = row == 1;
        // emplace leaves a style already in the family alone, so filling adds faces and never
        // replaces one.
        auto put = [&](int s, int t) {
            family.emplace(FS_FaceStyle((s + 1) * 100, italic), refs[row][t]);
        };
        int lightLast = -1;
        // Weights 100 to 500 fill upwards: a gap takes the nearest lighter face, and those below
        // the first held slot take that one. With 400 and 700 held, 100 to 300 and 500 get the 400
        // face.
        for (int s = 0; s <= 4; ++s) {
            if (held[row][s]) {
                if (lightLast < 0)
                    for (int t = s - 1; t >= 0; --t)
                        put(t, s);
                put(s, s);
                lightLast = s;
            } else if (lightLast >= 0) {
                put(s, lightLast);
            }
        }
        int heavyLast = -1;
        // Weights 900 down to 600 fill the other way, a gap taking the nearest heavier face. With
        // 400 and 700 held, 600, 800 and 900 get the 700 face.
        for (int s = 8; s >= 5; --s) {
            if (held[row][s]) {
                if (heavyLast < 0)
                    for (int t = s + 1; t <= 8; ++t)
                        put(t, s);
                put(s, s);
                heavyLast = s;
            } else if (heavyLast >= 0) {
                put(s, heavyLast);
            }
        }
        rowHeld[row] = lightLast >= 0 || heavyLast >= 0;
        if (!rowHeld[row])
            continue;
        // A half with no face borrows from the near edge of the other: with just 700 held, 100 to
        // 500 get it too.
        if (lightLast < 0)
            for (int s = 0; s <= 4; ++s)
                put(s, heavyLast);
        if (heavyLast < 0)
            for (int s = 8; s >= 5; --s)
                put(s, lightLast);
    }

    // A slant with no face at all takes the other slant's nine weights, so a family that had one
    // face ends up with all eighteen styles.
    for (int row = 0; row < 2; ++row) {
        if (rowHeld[row])
            continue;
        const bool other = row == 0;
        for (int s = 100; s <= 900; s += 100) {
            auto it = family.find(FS_FaceStyle(s, other));
            if (it != family.end())
                family.emplace(FS_FaceStyle(s, !other), FS_FaceRef(it->second));
        }
    }
}

FS_FaceRef FS_ExtraFonts::findFace(const UnicodeString& name, const FS_FaceStyle& wanted)
{
    FS_FaceRef result;
    KwCommonNS::KwMutex hold(FS_FontServiceLock());
    try {
        UnicodeString key;
        if (FS_FamilyEntry* family = findFamily(name, &key))
            result = matchFace(key, *family, wanted);
    } catch (...) {
        result = FS_FaceRef();
    }
    return result;
}

void FS_ExtraFonts::clear()
{
    fileNames_.clear();
    faceNames_.clear();
    // With the files forgotten too, the same file can be appended again, and indexes start from 0.
    uris_.clear();
    fonts_.clear();
}

} // namespace KwFontService_NS
