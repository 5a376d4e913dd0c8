#pragma once

#include <RynGraphic/RynGraphicExport.h>

#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <vector>

namespace KwCommonNS {
class KwXmlParser;
class KwXmlSerializer;
} // namespace KwCommonNS

namespace RynCommon {
class RyUri;
}

namespace RynGraphicMathML {
class MathMLOperatorDictionary;
}

namespace RynGraphic {

using icu::UnicodeString;
using KwCommonNS::KwValue;

// One group of MathML layout settings: a map from key to value that starts
// with the group's built-in defaults. Loading replaces the values of keys
// the group has and never adds keys.
class RYNGRAPHIC_API MathMLValueMap {
public:
    MathMLValueMap() = default;
    MathMLValueMap(const MathMLValueMap&) = default;
    MathMLValueMap& operator=(const MathMLValueMap&) = default;
    virtual ~MathMLValueMap();

    // Back to the group's defaults.
    virtual void init() = 0;
    virtual void clear();
    // Stores the value under the key, replacing an entry of that key.
    virtual void insert(const UnicodeString& key, const KwValue& value);
    virtual void save(KwCommonNS::KwXmlSerializer* serializer) const;
    virtual int32_t getCount() const;
    // Always the null value: groups are read by key.
    virtual KwValue getValue(int32_t index);

    void mapInsert(const UnicodeString& key, const KwValue& value);
    // The value of the key; the null value when absent.
    KwValue find(const UnicodeString& key) const;
    // Reads the attributes of the element the parser stands on.
    void load(KwCommonNS::KwXmlParser* parser);

private:
    std::map<UnicodeString, KwValue> entries_;
};

// The groups, one per element kind, and the general group.
#define OYL_MATHML_GROUP(Name)                                                                     \
    class RYNGRAPHIC_API Name final : public MathMLValueMap {                                      \
    public:                                                                                        \
        Name() { Name::init(); }                                                                   \
        ~Name() override;                                                                          \
        void init() override;                                                                      \
    };
OYL_MATHML_GROUP(MathMLValueMapSettings)
OYL_MATHML_GROUP(MathMLValueMapMath)
OYL_MATHML_GROUP(MathMLValueMapMi)
OYL_MATHML_GROUP(MathMLValueMapMo)
OYL_MATHML_GROUP(MathMLValueMapMfenced)
OYL_MATHML_GROUP(MathMLValueMapMfrac)
OYL_MATHML_GROUP(MathMLValueMscript)
OYL_MATHML_GROUP(MathMLValueMapMunderover)
OYL_MATHML_GROUP(MathMLValueMapMroot)
OYL_MATHML_GROUP(MathMLValueMapMtable)
OYL_MATHML_GROUP(MathMLValueMapMstyle)
#undef OYL_MATHML_GROUP

// The user operator dictionaries the settings name, and the operator
// dictionary they are merged into (built-in only until one is loaded).
class RYNGRAPHIC_API MathMLValueMapOperatorDictionary {
public:
    MathMLValueMapOperatorDictionary();
    MathMLValueMapOperatorDictionary(const MathMLValueMapOperatorDictionary&) = delete;
    MathMLValueMapOperatorDictionary& operator=(const MathMLValueMapOperatorDictionary&) = delete;
    ~MathMLValueMapOperatorDictionary();

    // Empties the list and rebuilds the dictionary with the built-in
    // entries only.
    void clear();
    void init() { clear(); }
    // Empties the list; the dictionary keeps what it holds.
    void clearUserDictionary() { sources_.clear(); }
    // Appends a reference without loading it.
    void insert(const UnicodeString& text) { sources_.push_back(text); }
    int32_t getCount() const { return int32_t(sources_.size()); }
    // The reference at the index; the empty text out of range.
    UnicodeString getValue(int32_t index) const;

    // Reads the "src" attributes of the element the parser stands on,
    // lists each and merges the file it names. Errors of the file are
    // thrown (after the reference was listed).
    void load(KwCommonNS::KwXmlParser* parser);
    void save(KwCommonNS::KwXmlSerializer* serializer) const;

    RynGraphicMathML::MathMLOperatorDictionary* getOperatorDictionary() const { return dictionary_.get(); }

private:
    std::vector<UnicodeString> sources_;
    std::unique_ptr<RynGraphicMathML::MathMLOperatorDictionary> dictionary_;
};

} // namespace RynGraphic
