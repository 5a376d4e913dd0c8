/*
 * Keeps the tables that font selection reads: the families set for each generic name and script,
 * the aliases, and the catalog's answer on whether a family exists. A generic name is turned into
 * a pointer to member, so the same code serves a map in the manager's own set and in the
 * document-level set, which is asked first. Families reach those maps after checkFontExists has
 * found them, and a new setting empties the selection caches, whose entries were chosen under the
 * old one. familyLock_ guards the existence table and is not held while the catalog is enumerated.
 */
#include <RynFont/RyFontManager.h>

#include "RyGenericNames.h"

#include <KwFontService/FS_FontService.h>
#include <KwFontService/FS_LogFont.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <KwCommon/KwTokenizer.h>
#include <KwCommon/KwUtil.h>

#include <mutex>

namespace RynFont {

using KwCommonNS::KwMutex;
using KwCommonNS::KwNameTable;

namespace {

// Shared names are used because the maps here outlive a document, and with it the ids of the
// document's own name scope.
KwName nameOf(const UnicodeString& text)
{
    return KwNameTable::getSharedNameEnum(text);
}

// Takes the first face reported for a family.
int takeFirstFace(const RyTextMetric* face, EnumFontCheckParam* param)
{
    // Assigns the RyTextMetric part alone, so what a derived parameter adds stays untouched.
    static_cast<RyTextMetric&>(*param) = *face;
    return 0;
}

struct EnumAdapterContext {
    RyFontManager::EnumFontProc callback;
    EnumFontCheckParam* param;
};

// The font service goes on while its callback answers 0; ours stops on 0.
int enumAdapter(KwFontService_NS::FS_FontResourceType kind, const KwFontService_NS::FS_EnumLogFontEx* face,
    const KwFontService_NS::FS_NewTextMetricEx* metrics, void* userData)
{
    auto* context = static_cast<EnumAdapterContext*>(userData);
    // The record lives for one call: a callback copies what it wants to keep and must not store
    // the pointer.
    RyTextMetric record;
    record.logFont = *face;
    record.textMetric = *metrics;
    record.resourceType = static_cast<int32_t>(kind);
    // takeFirstFace answers 0, which becomes 1 here and ends the enumeration after one face.
    return context->callback(&record, context->param) == 0 ? 1 : 0;
}

} // namespace

// Null means that the name is not generic, so callers test the result before applying it to a
// Script2Fonts.
RyFontManager::ScriptMap RyFontManager::Script2Fonts::*RyFontManager::getGenericFontFamilyMap(KwName generic)
{
    const RyGenericNames& names = RyGenericNames::get();
    if (generic == names.serif)
        return &Script2Fonts::serif;
    if (generic == names.sansSerif)
        return &Script2Fonts::sansSerif;
    if (generic == names.monospace)
        return &Script2Fonts::monospace;
    if (generic == names.cursive)
        return &Script2Fonts::cursive;
    if (generic == names.fantasy)
        return &Script2Fonts::fantasy;
    if (generic == names.fallback)
        return &Script2Fonts::fallback;
    return nullptr;
}

// The fallback name has a map of its own but is no family a list may ask for, hence its exclusion.
bool RyFontManager::isGenericFontFamily(KwName name)
{
    ScriptMap Script2Fonts::*member = getGenericFontFamilyMap(name);
    return member && member != &Script2Fonts::fallback;
}

void RyFontManager::collectScripts(std::set<UScriptCode>& scripts, const ScriptMap& map)
{
    for (const auto& entry : map) {
        if (entry.first.getCode() != USCRIPT_INVALID_CODE)
            scripts.insert(entry.first.getUScriptCode());
    }
}

void RyFontManager::clearGenericFontFamily(ScriptMap& map, const RyScript& script)
{
    map.erase(script);
}

// Exact match on the script, with an empty string when nothing is set. The retreat to Latin or to
// the entry without a script belongs to getFontNameSubGeneric.
UnicodeString RyFontManager::getGenericFontFamilyEx(KwName generic, const RyScript& script, const RyLang&) const
{
    ScriptMap Script2Fonts::*member = getGenericFontFamilyMap(generic);
    if (!member)
        return UnicodeString();
    if (appendedGenericFamilies_) {
        const ScriptMap& map = (*appendedGenericFamilies_).*member;
        auto found = map.find(script);
        if (found != map.end())
            return found->second.toString();
    }
    const ScriptMap& map = genericFamilies_.*member;
    auto found = map.find(script);
    return found != map.end() ? found->second.toString() : UnicodeString();
}

UnicodeString RyFontManager::getGenericFontFamily(KwName generic) const
{
    return getGenericFontFamilyEx(generic, RyScript(), RyLang());
}

// Stores the first existing family of the list, or for the fallback name the whole list reduced to
// its existing families. With B missing, "B, A, C" gives A for serif, and A and C, quoted, for
// fallback. False means that no listed family exists or the name is not generic; the maps are then
// unchanged.
bool RyFontManager::setGenericFontFamilyEx(KwName generic, KwName family, const RyScript& script,
    const RyLang& lang, bool documentLevel)
{
    familySelectCache_.clear();
    lastSelection_.valid = false;
    ScriptMap Script2Fonts::*member = getGenericFontFamilyMap(generic);
    if (!member)
        return false;
    // Without a script the entry goes under the script of the language, if one is given.
    RyScript key = script;
    if (key.getCode() == USCRIPT_INVALID_CODE && !lang.getLanguage().isEmpty())
        key = RyScript(lang.toScript());
    // An empty family is a request to remove the entry, and succeeds even when there was none.
    if (family.isEmpty()) {
        clearGenericFontFamily(genericFamilies_.*member, key);
        return true;
    }

    const bool fallback = member == &Script2Fonts::fallback;
    KwCommonNS::KwTokenizer tokenizer(family.toString(), KwCommonNS::KwTokenizer::TYPE_XSLFO);
    KwName result;
    UnicodeString list;
    for (;;) {
        const UnicodeString item = tokenizer.nextSeparatedValue(u',');
        const KwName name = nameOf(item);
        if (name.isEmpty())
            break;
        // Generic names are passed over so that a generic name leads to a real family and never to
        // another generic one.
        if (isGenericFontFamily(name) || !checkFontExists(name))
            continue;
        if (!fallback) {
            result = name;
            break;
        }
        if (!list.isEmpty())
            list += u", ";
        list += KwCommonNS::KwUtil::quoteString(item, 6);
    }
    // The list is interned as one name; selectFontEx has it split again by cacheFontFamily.
    if (fallback)
        result = nameOf(list);
    if (result.isEmpty())
        return false;

    if (documentLevel) {
        if (!appendedGenericFamilies_) {
            KwMutex lock;
            if (!appendedGenericFamilies_)
                appendedGenericFamilies_ = std::make_unique<Script2Fonts>();
        }
        ((*appendedGenericFamilies_).*member)[key] = result;
    } else {
        (genericFamilies_.*member)[key] = result;
    }
    return true;
}

bool RyFontManager::setGenericFontFamily(KwName generic, const UnicodeString& family)
{
    return setGenericFontFamilyEx(generic, nameOf(family), RyScript(), RyLang(), false);
}

// Meant to be called twice: with null to learn the count, then with a buffer of at least that size
// and the same withFallback. The count is at least 1, since the set starts with the code for no
// script. Serif set for Latin and Arabic and monospace for Latin give 3.
int RyFontManager::collectScriptFontScripts(UScriptCode* scripts, bool withFallback) const
{
    std::set<UScriptCode> codes { USCRIPT_INVALID_CODE };
    collectScripts(codes, genericFamilies_.serif);
    collectScripts(codes, genericFamilies_.sansSerif);
    collectScripts(codes, genericFamilies_.monospace);
    collectScripts(codes, genericFamilies_.cursive);
    collectScripts(codes, genericFamilies_.fantasy);
    if (withFallback)
        collectScripts(codes, genericFamilies_.fallback);
    if (scripts) {
        for (UScriptCode code : codes)
            *scripts++ = code;
    }
    return static_cast<int>(codes.size());
}

// A name that is not generic is ignored without a word, so load makes the same test to report it.
void RyFontManager::setDefaultFontFamily(const UnicodeString& family)
{
    if (isGenericFontFamily(nameOf(family)))
        defaultFontFamily_ = family;
}

// The target is not checked here; cacheFontFamily finds out whether it exists when a list uses the
// alias.
void RyFontManager::setFontAlias(const UnicodeString& source, const UnicodeString& target)
{
    const KwName from = nameOf(source);
    if (isGenericFontFamily(from))
        return;
    fontAliases_[from] = nameOf(target);
}

void RyFontManager::eraseFontAlias(const UnicodeString& source)
{
    fontAliases_.erase(nameOf(source));
}

// Absence is remembered as well as presence, so a missing family costs one enumeration. The
// pointer leads into familyExistence_.
const RyTextMetric* RyFontManager::checkFontExists(KwName family)
{
    {
        std::shared_lock lock(familyLock_);
        auto found = familyExistence_.find(family);
        if (found != familyExistence_.end())
            return found->second.isPresent() ? &found->second : nullptr;
    }
    const UnicodeString& text = family.toString();
    // A face name converted from a code page that cannot show it arrives
    // with question marks; such a name is never looked up nor remembered.
    if (text.isEmpty() || text.indexOf(u'?') >= 0)
        return nullptr;
    // The catalog is asked without the lock; a thread that asked for the
    // same name meanwhile has stored the same answer, which stays.
    EnumFontCheckParam param;
    // If no face is reported, param keeps its initial state and is stored as an absent family.
    enumFontFamilies(text, takeFirstFace, &param);
    std::unique_lock lock(familyLock_);
    const RyTextMetric& record = familyExistence_.try_emplace(family, param).first->second;
    return record.isPresent() ? &record : nullptr;
}

// True when a present family has just been marked absent. A second call for it answers false,
// which makes selectFontEx rethrow instead of trying for ever.
bool RyFontManager::forgetUnreadableFamily(KwName family, const KwCommonNS::KwError& failure)
{
    {
        std::unique_lock lock(familyLock_);
        auto found = familyExistence_.find(family);
        if (found == familyExistence_.end() || !found->second.isPresent())
            return false;
        // Blanked rather than erased: with the entry gone, checkFontExists would ask the catalog
        // again and find the family present.
        found->second = RyTextMetric();
    }
    // familyLock_ is released by now. selectFontEx takes selectLock_ first and familyLock_ inside
    // it, so holding both in the opposite order could deadlock. It also calls this with
    // selectLock_ held, so that lock has to be re-entrant.
    KwCommonNS::KwMutex select(selectLock_);
    // Its vertical variant ("@" first) is the same file.
    const UnicodeString& name = family.toString();
    unreadableFamilies_.insert(name.startsWith(u"@") ? UnicodeString(name, 1) : name);
    // Every list that held the family is filtered anew.
    familySelectCache_.clear();
    lastSelection_.valid = false;
    UnicodeString text = failure.getRawMessage();
    static const UnicodeString kLead(u"Create font error: ");
    if (text.startsWith(kLead))
        text.remove(0, kLead.length());
    issueError(RYFONT_WARN_UNREADABLE_FAMILY, text);
    return true;
}

// Looks up without asking the catalog: null stands both for an absent family and for one not yet
// asked about.
const RyTextMetric* RyFontManager::getFontMetric(KwName family) const
{
    std::shared_lock lock(familyLock_);
    auto found = familyExistence_.find(family);
    return found != familyExistence_.end() && found->second.isPresent() ? &found->second : nullptr;
}

const RyTextMetric& RyFontManager::familyRecord(KwName family)
{
    {
        std::shared_lock lock(familyLock_);
        auto found = familyExistence_.find(family);
        if (found != familyExistence_.end())
            return found->second;
    }
    std::unique_lock lock(familyLock_);
    // Another thread may have added the entry between the two locks; operator[] then returns it
    // instead of replacing it.
    return familyExistence_[family];
}

int RyFontManager::enumFontFamilies(const UnicodeString& faceName, EnumFontProc callback, EnumFontCheckParam* param)
{
    // Only the font service enumerates: no face here is the operating
    // system's, whatever useWindowsAPI says.
    EnumAdapterContext context { callback, param };
    return KwFontService_NS::FS_EnumFontFamilies(faceName, enumAdapter, &context, extraFontManager_.get());
}

} // namespace RynFont
