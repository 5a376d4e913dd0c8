#pragma once

#include <RynGraphic/RynGraphicExport.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <deque>
#include <map>

namespace KwCommonNS {
class KwXmlParser;
class KwXmlSerializer;
} // namespace KwCommonNS

namespace RynGraphic {

using icu::UnicodeString;
using KwCommonNS::KwError;

// The MathML layout options: groups of options by name, each a map from
// option key to value, with the queue of errors met while reading them.
//
// The option groups and their defaults come with MathML layout: so far the
// map holds no group, reading passes over the section and writing writes
// nothing. The error queue is real.
class RYNGRAPHIC_API MathMLSettingMap {
public:
    using Group = std::map<KwCommonNS::KwName, KwCommonNS::KwValue>;

    MathMLSettingMap();
    MathMLSettingMap(const MathMLSettingMap& other);
    MathMLSettingMap& operator=(const MathMLSettingMap& other);
    virtual ~MathMLSettingMap();

    // Every group back to its defaults; the error queue stays.
    void init();
    // The group of the name, or null.
    const Group* find(const UnicodeString& name) const;

    // Reads the MathML section with the parser on the section's start tag;
    // stops on its end tag.
    void load(KwCommonNS::KwXmlParser* parser);
    void save(KwCommonNS::KwXmlSerializer* serializer) const;

    void pushError(const KwError& error) { errors_.push_back(error); }
    bool hasError() const { return !errors_.empty(); }
    // The oldest error (removed by popError); a record without a code when
    // none waits.
    KwError getError() const;
    KwError popError();
    void clearError() { errors_.clear(); }

private:
    std::map<UnicodeString, Group> groups_;
    std::deque<KwError> errors_;
};

} // namespace RynGraphic
