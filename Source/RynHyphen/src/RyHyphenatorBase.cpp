// The hyphenators and their engine libraries.
#include "EngineLibrary.h"
#include "TarnEngines.h"

#include <RynHyphen/RyHyphenationDic.h>

namespace RynHyphen {

// Creates hyphenation engines on demand, one per language code, and passes the hyphenators' calls
// on to them. A library looks in its engine map first and calls createEngine only for a new code.
// One kind of library needs a dictionary file for its pattern engine; the other picks an engine by
// language number and treats the file as an addition. Where no engine can be made, or its file
// cannot be read, a DefaultEngine that breaks nothing takes the place, so callers get an engine
// either way.
EngineLibraryBase::EngineLibraryBase(const UnicodeString& folder)
    : folder_(folder, KwCommonNS::KwUri::URISTR_FILEPATH)
    , hasFolder_(!folder.isEmpty())
{
    if (hasFolder_)
        folder_.toDirectory(u"/");
}

EngineLibraryBase::~EngineLibraryBase() = default;

// The library keeps ownership of the engine. Hyphen character, listener and data count only at the
// first request for a code; later requests get the stored engine unchanged.
HyphenationEngine* EngineLibraryBase::getEngine(
    const EngineLangCode& code, char16_t hyphen, RyHyphenErrorCallback listener, void* data)
{
    auto it = engines_.find(code.fullForm());
    if (it != engines_.end())
        return it->second.get();
    std::unique_ptr<HyphenationEngine> engine = createEngine(code, hyphen, listener, data);
    if (!engine)
        engine = std::make_unique<DefaultEngine>();
    return engines_.emplace(code.fullForm(), std::move(engine)).first->second.get();
}

std::optional<KwCommonNS::KwUri> EngineLibraryBase::findDictionary(const EngineLangCode& code) const
{
    if (!hasFolder_)
        return std::nullopt;
    // Names run from the most specific to the bare language, and the first existing file wins.
    // Without a country part the second entry is null and is skipped.
    const UnicodeString* names[] = { &code.fullForm(),
        code.countryPart().isEmpty() ? nullptr : &code.alternativeForm(), &code.languagePart() };
    for (const UnicodeString* name : names) {
        if (!name || name->isEmpty())
            continue;
        KwCommonNS::KwUri candidate(folder_, *name + u".xml", KwCommonNS::KwUri::URISTR_FILEPATH);
        if (candidate.isFileExists())
            return candidate;
    }
    return std::nullopt;
}

// Turns a KwError into false plus one report to the listener, if there is one; other exceptions
// pass through. After false the engine may be partly filled, so callers discard it.
bool EngineLibraryBase::loadOrReport(
    HyphenationEngine& engine, const KwCommonNS::KwUri& uri, RyHyphenErrorCallback listener, void* data)
{
    try {
        engine.loadDictionary(uri);
        return true;
    } catch (const KwError& e) {
        if (listener) {
            // The error's own location is preferred, as it may name another file than the one
            // asked for.
            const UnicodeString where = e.getUri().isEmpty() ? uri.getLocalPath() : e.getUri();
            listener(KwError(kHyphenDicUnreadable,
                         UnicodeString(u"Hyphenation dictionary cannot be read, its language is not "
                                       u"hyphenated: ")
                             + e.getRawMessage(),
                         UnicodeString(), e.getLineNumber(), e.getColumnNumber(), where),
                data);
        }
        return false;
    }
}

std::unique_ptr<HyphenationEngine> EngineLibrary::createEngine(
    const EngineLangCode& code, char16_t hyphen, RyHyphenErrorCallback listener, void* data)
{
    const std::optional<KwCommonNS::KwUri> file = findDictionary(code);
    if (!file)
        return std::make_unique<DefaultEngine>();
    auto engine = std::make_unique<VorIderAruziv>();
    // Zero leaves the choice to the dictionary's hyphen character.
    if (hyphen)
        engine->setHyphenChar(hyphen);
    engine->dictionary().listener = listener;
    engine->dictionary().listenerData = data;
    // A broken file is reported once; the language then stays unhyphenated
    // for the hyphenator's life instead of failing again at every word.
    if (!loadOrReport(*engine, *file, listener, data))
        return std::make_unique<DefaultEngine>();
    return engine;
}

std::unique_ptr<HyphenationEngine> EngineLibraryTarn::createEngine(
    const EngineLangCode& code, char16_t hyphen, RyHyphenErrorCallback listener, void* data)
{
    // A null engine means there is none for this language, and then no dictionary file is looked
    // for.
    std::unique_ptr<TarnTypeEngine> engine = makeTarnEngine(findLanguageNumber(code));
    if (!engine)
        return std::make_unique<DefaultEngine>();
    if (hyphen)
        engine->setHyphenChar(hyphen);
    engine->dictionary().listener = listener;
    engine->dictionary().listenerData = data;
    // A missing file is fine here and the engine works without it, but an unreadable one costs the
    // language its engine altogether.
    if (const std::optional<KwCommonNS::KwUri> file = findDictionary(code)) {
        if (!loadOrReport(*engine, *file, listener, data))
            return std::make_unique<DefaultEngine>();
    }
    return engine;
}

// --- Hyphenators ----------------------------------------------------------------

RyHyphenatorBase::RyHyphenatorBase(std::unique_ptr<EngineLibraryBase> library)
    : library_(std::move(library))
{
}

RyHyphenatorBase::~RyHyphenatorBase() = default;

HyphenationEngine* RyHyphenatorBase::getEngine(
    const UnicodeString& lang, RyHyphenErrorCallback callback, void* userData) const
{
    return library_->getEngine(EngineLangCode(lang), outHyphen_, callback, userData);
}

// Passes no listener. If this is the first request for a code, a dictionary that cannot be read is
// not reported, and the stored DefaultEngine also answers later requests that bring a callback.
HyphenationEngine* RyHyphenatorBase::getEngine(const EngineLangCode& code) const
{
    return library_->getEngine(code, outHyphen_, nullptr, nullptr);
}

// The engine must not be null. The user dictionary may be; then only the engine's own data
// decides.
bool RyHyphenatorBase::breakWordByHyphenation(HyphenationEngine* engine, const UnicodeString& word,
    int limit, int minimumAfter, int minimumBefore, UnicodeString& before, UnicodeString& after,
    const RyHyphenationDic* dictionary) const
{
    return engine->hyphenate(word, minimumAfter, minimumBefore, limit, before, after,
        dictionary ? &dictionary->getDic() : nullptr);
}

// Asks the engine's own dictionary only; a user dictionary plays no part here.
bool RyHyphenatorBase::checkNonEolWord(HyphenationEngine* engine, const UnicodeString& word) const
{
    return engine->dictionary().isNonEolWord(word);
}

RyHyphenator::RyHyphenator(const UnicodeString& folder)
    : RyHyphenatorBase(std::make_unique<EngineLibrary>(folder))
{
}

RyHyphenator::~RyHyphenator() = default;

// True for every language, so it does not promise a dictionary: a language without a file gets an
// engine that breaks nothing.
bool RyHyphenator::isHyphenatableLang(const UnicodeString&) const
{
    return true;
}

RyHyphenatorCH::RyHyphenatorCH(const UnicodeString& folder)
    : RyHyphenatorBase(std::make_unique<EngineLibraryTarn>(folder))
{
}

RyHyphenatorCH::~RyHyphenatorCH() = default;

// Depends on the language number alone, whether or not the folder holds a dictionary for the
// language.
bool RyHyphenatorCH::isHyphenatableLang(const UnicodeString& lang) const
{
    return findLanguageNumber(EngineLangCode(lang)) != 0;
}

} // namespace RynHyphen
