#pragma once

// The engine libraries of the two hyphenators: one engine per language
// code, made on first request and kept for the hyphenator's life.

#include "HyphenationEngine.h"

#include <RynHyphen/EngineLangCode.h>

#include <map>
#include <memory>
#include <optional>

namespace RynHyphen {

// Warning: a dictionary file that cannot be read; its language stays
// unhyphenated for the run.
inline constexpr int32_t kHyphenDicUnreadable = 0x5201;

class EngineLibraryBase {
public:
    explicit EngineLibraryBase(const UnicodeString& folder);
    virtual ~EngineLibraryBase();

    HyphenationEngine* getEngine(const EngineLangCode& code, char16_t hyphen, RyHyphenErrorCallback listener,
        void* data);
    // The dictionary file of a code in the folder: full form, alternative
    // form, language part; none when the folder is empty or nothing exists.
    std::optional<KwCommonNS::KwUri> findDictionary(const EngineLangCode& code) const;

protected:
    virtual std::unique_ptr<HyphenationEngine> createEngine(
        const EngineLangCode& code, char16_t hyphen, RyHyphenErrorCallback listener, void* data)
        = 0;
    // Loads the file into the engine; a file that cannot be read is
    // reported to the listener and answers false.
    static bool loadOrReport(HyphenationEngine& engine, const KwCommonNS::KwUri& uri,
        RyHyphenErrorCallback listener, void* data);

private:
    KwCommonNS::KwUri folder_;
    bool hasFolder_;
    std::map<UnicodeString, std::unique_ptr<HyphenationEngine>> engines_;
};

// Pattern dictionaries: a language with a readable file gets a pattern
// engine, any other the engine that breaks nothing.
class EngineLibrary final : public EngineLibraryBase {
public:
    using EngineLibraryBase::EngineLibraryBase;

protected:
    std::unique_ptr<HyphenationEngine> createEngine(
        const EngineLangCode& code, char16_t hyphen, RyHyphenErrorCallback listener, void* data) override;
};

// The built-in engines, with a dictionary file's exceptions when present.
class EngineLibraryTarn final : public EngineLibraryBase {
public:
    using EngineLibraryBase::EngineLibraryBase;

protected:
    std::unique_ptr<HyphenationEngine> createEngine(
        const EngineLangCode& code, char16_t hyphen, RyHyphenErrorCallback listener, void* data) override;
};

} // namespace RynHyphen
