#pragma once

#include <RynGraphic/MathMLValueMap.h>
#include <RynGraphic/RynGraphicExport.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <deque>
#include <map>
#include <memory>

namespace KwCommonNS {
class KwXmlParser;
class KwXmlSerializer;
} // namespace KwCommonNS

namespace RynGraphic {

using icu::UnicodeString;
using KwCommonNS::KwError;

// Error code of a user operator dictionary that failed to load.
constexpr int32_t MATHML_DICTIONARY_ERROR = 0x4809;

// The MathML layout settings: groups of values by name (the general group
// under the empty name, then one per element kind), the user operator
// dictionaries with the operator dictionary they are merged into, and the
// queue of errors met while loading. The option setting file's "mathml"
// element is loaded into it and written from it.
//
// Not copied: it owns its groups and its dictionary. Written (init, load)
// before layout reads it, never at the same time.
class RYNGRAPHIC_API MathMLSettingMap {
public:
    // No groups (find answers null until init), the built-in operator
    // dictionary, an empty queue.
    MathMLSettingMap();
    MathMLSettingMap(const MathMLSettingMap&) = delete;
    MathMLSettingMap& operator=(const MathMLSettingMap&) = delete;
    virtual ~MathMLSettingMap();

    // Every group with its defaults and no user dictionary listed. The
    // operator dictionary keeps what was merged into it; the error queue
    // stays.
    void init();
    // Drops every group.
    void clear();
    // Stores the group under the name; a group it replaces is deleted.
    virtual void insert(const UnicodeString& name, std::unique_ptr<MathMLValueMap> group);

    // The group of the name, or null.
    MathMLValueMap* find(const UnicodeString& name) const;
    // The value of the key in the group; the null value when either is
    // absent.
    KwValue find(const UnicodeString& group, const UnicodeString& key) const;

    const RynGraphicMathML::MathMLOperatorDictionary* getOperatorDictionary() const
    {
        return dictionaries_.getOperatorDictionary();
    }
    const MathMLValueMapOperatorDictionary& getUserDictionaries() const { return dictionaries_; }

    // Reads the "mathml" element with the parser on its start tag; stops
    // at its end tag. A user dictionary that fails to load is queued as an
    // error (MATHML_DICTIONARY_ERROR) and reading goes on; errors of a
    // group's values pass to the caller.
    void load(KwCommonNS::KwXmlParser* parser);
    // Writes the whole "mathml" element.
    void save(KwCommonNS::KwXmlSerializer* serializer) const;

    void pushError(const KwError& error) { errors_.push_back(error); }
    bool hasError() const { return !errors_.empty(); }
    // The oldest error (removed by popError); a record without a code when
    // none waits.
    KwError getError() const;
    KwError popError();
    void clearError() { errors_.clear(); }

private:
    std::map<UnicodeString, std::unique_ptr<MathMLValueMap>> groups_;
    MathMLValueMapOperatorDictionary dictionaries_;
    std::deque<KwError> errors_;
};

} // namespace RynGraphic
