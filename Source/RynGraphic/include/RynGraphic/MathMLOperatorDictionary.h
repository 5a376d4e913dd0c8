#pragma once

#include <RynGraphic/RynGraphicExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwValue.h>

#include <map>
#include <tuple>
#include <vector>

namespace RynCommon {
class RyUri;
}

namespace RynGraphicMathML {

using KwCommonNS::KwName;
using KwCommonNS::KwValue;

// The default attributes of MathML operators by operator text, form and
// attribute name: the built-in dictionary, merged with user dictionary
// files. Besides the forms "prefix", "infix" and "postfix" it holds the
// pseudo-form "extension" for per-character typesetting corrections, and
// the preferred stretch directions ("horizontal", "vertical").
//
// Building and loading take one module-wide lock, so that no two run at
// once; lookups take none and rely on nobody loading meanwhile.
class RYNGRAPHIC_API MathMLOperatorDictionary {
public:
    // The built-in dictionary.
    MathMLOperatorDictionary();
    MathMLOperatorDictionary(const MathMLOperatorDictionary& other);
    MathMLOperatorDictionary& operator=(const MathMLOperatorDictionary& other);
    ~MathMLOperatorDictionary();

    bool hasOperatorAttribute(KwName op, KwName form, KwName attribute) const;
    // The stored value; the null value when absent.
    const KwValue& getOperatorAttribute(KwName op, KwName form, KwName attribute) const;
    // The one form among infix, prefix and postfix under which the
    // dictionary knows the operator; the empty name when it knows none or
    // several.
    KwName getUniqueForm(KwName op) const;

    // Merges the user dictionary file the URI names: its entries replace
    // built-in values attribute by attribute. Errors of the file (not XML,
    // cannot be opened, beyond a bound of MathMLLimits.h) are thrown as
    // KwError; entries merged before stay.
    void loadUserDictionary(const RynCommon::RyUri& uri);

    // Entries held, form markers included.
    size_t size() const { return map_.size(); }

private:
    using Key = std::tuple<KwName, KwName, KwName>;

    void build();
    void insertMarker(KwName op, KwName form);
    void put(KwName op, KwName form, KwName attribute, const KwValue& value);

    std::map<Key, KwValue> map_;
    KwValue null_;
    std::vector<KwName> forms_;
};

} // namespace RynGraphicMathML
