#include <RynFont/RyFontManager.h>

#include "RyGenericNames.h"

#include <OylPlatform/FontCandidates.h>

#include <initializer_list>
#include <mutex>

namespace RynFont {

using KwCommonNS::KwNameTable;

namespace {

// The scripts whose entries a restore-only call rebuilds. Latin, Cyrillic
// and Greek get no default of their own: selection falls back to the
// script-independent entry for them.
constexpr int32_t kRestoredScripts[] = { -1, 105, 73, 74, 18, 25, 8, 14, 2, 19, 38, 10 };

using Faces = std::initializer_list<const char16_t*>;

// One row of built-in candidates: per generic family (serif, sans-serif,
// monospace, cursive, fantasy) the faces tried in order.
struct DefaultRow {
    int32_t script;
    Faces faces[5];
};

// "ＭＳ ゴシック" and "ＭＳ 明朝" as Shift_JIS bytes: they name Japanese faces
// only where the system's default code page is Shift_JIS.
constexpr char kGothicSjis[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
constexpr char kMinchoSjis[] = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";

UnicodeString fromDefaultCodePage(const char* bytes)
{
    // A null code page is the default converter of the running system.
    return UnicodeString(bytes, -1, static_cast<const char*>(nullptr));
}

} // namespace

void RyFontManager::setGenericFontFamilyDefaults(bool restoreOnly)
{
    ScriptMap Script2Fonts::* const members[5] = { &Script2Fonts::serif, &Script2Fonts::sansSerif,
        &Script2Fonts::monospace, &Script2Fonts::cursive, &Script2Fonts::fantasy };
    if (restoreOnly) {
        for (int32_t code : kRestoredScripts) {
            for (ScriptMap Script2Fonts::*member : members)
                (genericFamilies_.*member).erase(RyScript(static_cast<UScriptCode>(code)));
        }
    } else {
        genericFamilies_ = Script2Fonts();
    }
    familySelectCache_.clear();
    lastSelection_.valid = false;
    {
        std::unique_lock lock(familyLock_);
        familyExistence_.clear();
    }
    fontAliases_.clear();
    setDefaultFontFamily(UnicodeString(u"serif"));

    const RyGenericNames& names = RyGenericNames::get();
    const KwName generics[5] = { names.serif, names.sansSerif, names.monospace, names.cursive, names.fantasy };

    auto tryFace = [&](int generic, int32_t script, const UnicodeString& face) {
        return setGenericFontFamilyEx(generics[generic], KwNameTable::getSharedNameEnum(face),
            RyScript(static_cast<UScriptCode>(script)), RyLang(), false);
    };
    // When no built-in face of a cell was stored: the first of this
    // system's stand-ins for the cell that exists.
    auto tryStandIns = [&](int generic, int32_t script) {
        if (const char16_t* const* face = OylPlatform::genericFontCandidates(script, generic)) {
            for (; *face; ++face) {
                if (tryFace(generic, script, UnicodeString(*face)))
                    return;
            }
        }
    };
    auto setCell = [&](int generic, int32_t script, std::initializer_list<UnicodeString> faces) {
        for (const UnicodeString& face : faces) {
            if (tryFace(generic, script, face))
                return;
        }
        tryStandIns(generic, script);
    };
    auto setRow = [&](const DefaultRow& row) {
        for (int generic = 0; generic < 5; ++generic) {
            bool stored = false;
            for (const char16_t* face : row.faces[generic]) {
                if (tryFace(generic, row.script, UnicodeString(face))) {
                    stored = true;
                    break;
                }
            }
            if (!stored)
                tryStandIns(generic, row.script);
        }
    };

    setRow({ -1,
        { { u"Times New Roman" }, { u"Arial" }, { u"Courier New" },
            { u"Segeo Script", u"Comic Sans MS", u"Monotype Corsiva" }, { u"Impact" } } });

    // Japanese: the Japanese face names when the first of them exists,
    // otherwise the English ones.
    const UnicodeString gothic = fromDefaultCodePage(kGothicSjis);
    const UnicodeString mincho = fromDefaultCodePage(kMinchoSjis);
    if (tryFace(1, 105, gothic)) {
        setCell(0, 105, { mincho, gothic });
        setCell(2, 105, { gothic, mincho });
        setCell(3, 105, { mincho, gothic });
        setCell(4, 105, { mincho, gothic });
    } else {
        setCell(1, 105, { UnicodeString(u"MS Gothic") });
        setCell(0, 105, { UnicodeString(u"MS Mincho"), UnicodeString(u"MS Gothic") });
        setCell(2, 105, { UnicodeString(u"MS Gothic"), UnicodeString(u"MS Mincho") });
        setCell(3, 105, { UnicodeString(u"MS Mincho"), UnicodeString(u"MS Gothic") });
        setCell(4, 105, { UnicodeString(u"MS Mincho"), UnicodeString(u"MS Gothic") });
    }

    setRow({ 73,
        { { u"SimSun-ExtB", u"SimSun", u"MS Song" }, { u"SimHei", u"MS Hei", u"MS Song" },
            { u"SimHei", u"MS Hei", u"MS Song" }, { u"SimSun-ExtB", u"SimSun", u"MS Song" },
            { u"SimSun-ExtB", u"SimSun", u"MS Song" } } });
    setRow({ 74,
        { { u"MingLu-ExtB", u"MingLiU" }, { u"MingLu-ExtB", u"MingLiU" }, { u"MingLu-ExtB", u"MingLiU" },
            { u"MingLu-ExtB", u"MingLiU" }, { u"MingLu-ExtB", u"MingLiU" } } });
    setRow({ 18,
        { { u"Batang", u"BatangChe" }, { u"Gulim", u"BatangChe" }, { u"BatangChe" },
            { u"Batang", u"BatangChe" }, { u"Batang", u"BatangChe" } } });
    for (const auto& [script, face] : { std::pair<int32_t, const char16_t*> { 2, u"Arabic Typesetting" },
             { 19, u"FrankRuehl" }, { 38, u"Angsana New" }, { 10, u"Mangal" } })
        setRow({ script, { { face }, { face }, { face }, { face }, { face } } });

    // A common name that no installed face has selects the first installed
    // face of the same metrics, so that its text keeps its line breaks.
    for (const OylPlatform::FontAliasCandidates& row : OylPlatform::kFontAliasCandidates) {
        const KwName name = KwNameTable::getSharedNameEnum(UnicodeString(row.name));
        if (checkFontExists(name))
            continue;
        for (const char16_t* const* face = row.faces; *face; ++face) {
            const KwName target = KwNameTable::getSharedNameEnum(UnicodeString(*face));
            if (checkFontExists(target)) {
                fontAliases_[name] = target;
                break;
            }
        }
    }

    if (!restoreOnly) {
        fallbackFontFamily_ = UnicodeString(u"Lucida Sans Unicode, Microsoft Sans Serif, IPAexGothic, "
                                            u"IPAGothic, Code2000, MS PGothic, Arial Unicode MS, ")
            + OylPlatform::kFallbackFontFamilies;
    }
}

} // namespace RynFont
