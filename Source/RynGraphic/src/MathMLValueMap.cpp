/*
 * Stores named drawing settings for MathML as key and value pairs, filled with built-in defaults
 * and then overridden from XML attributes. The init method of a group clears the map and inserts
 * its defaults; load then replaces values only under keys that already exist, so init has to run
 * before load. The save method writes the non-empty values back as attributes. The operator
 * dictionary class works differently: it keeps a list of file references beside one dictionary
 * object, loads each referenced file into that dictionary, and saves only the references.
 */
#include <RynGraphic/MathMLValueMap.h>

#include <RynGraphic/MathMLOperatorDictionary.h>

#include <RynCommon/RyUri.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>

namespace RynGraphic {

using namespace KwCommonNS;

namespace {

// Must stay spelled like the key inserted in MathMLValueMapMstyle::init, or load would no longer
// keep the sign.
constexpr char16_t kScriptLevel[] = u"scriptlevel";

// A plain number default.
KwValue number(float f)
{
    return KwValue(f, KW_UNIT_NUMBER);
}

KwValue em(double d)
{
    return KwValue(float(d), KW_UNIT_EM);
}

KwValue text(const char16_t* t)
{
    return KwValue(UnicodeString(t), KW_UNIT_NONE);
}

} // namespace

MathMLValueMap::~MathMLValueMap() = default;

void MathMLValueMap::clear()
{
    entries_.clear();
}

void MathMLValueMap::insert(const UnicodeString& key, const KwValue& value)
{
    mapInsert(key, value);
}

void MathMLValueMap::mapInsert(const UnicodeString& key, const KwValue& value)
{
    // A key that exists gets the new value instead of a second entry; load relies on this to
    // replace defaults.
    entries_.insert_or_assign(key, value);
}

int32_t MathMLValueMap::getCount() const
{
    return int32_t(entries_.size());
}

KwValue MathMLValueMap::getValue(int32_t)
{
    return KwValue();
}

KwValue MathMLValueMap::find(const UnicodeString& key) const
{
    const auto it = entries_.find(key);
    // An empty value is the answer both for a missing key and for a key stored empty, such as
    // "font-family-mode" after init, so callers cannot tell the two apart.
    return it == entries_.end() ? KwValue() : it->second;
}

void MathMLValueMap::load(KwXmlParser* parser)
{
    const int32_t count = parser->getAttributeCount();
    for (int32_t i = 0; i < count; ++i) {
        // Attributes that carry a namespace are not settings of this map and are passed over.
        if (!parser->getAttributeNamespace(i).isEmpty())
            continue;
        const UnicodeString key = parser->getAttributeLocalName(i).toString();
        KwValue value = KwParser::parse(parser->getAttributeValue(i), 0);
        // A script level written with a sign is relative to the enclosing
        // level; the value parser drops a plus sign, so the text is kept.
        if (key == kScriptLevel && value.isNumeric()) {
            // Works on the raw attribute text, since the parsed value has lost the plus sign. "+1"
            // and "-1" are stored as text without a unit, while "2" stays a number and so an
            // absolute level.
            UnicodeString text(parser->getAttributeValue(i));
            text.trim();
            if (text.startsWith(u"+") || text.startsWith(u"-"))
                value = KwValue(text, KW_UNIT_NONE);
        }
        // A blank value leaves the old one; unknown keys are not added.
        if (UnicodeString(value.toString()).trim().isEmpty())
            continue;
        // The keys inserted by init are the full list of accepted names, so a map that was only
        // cleared takes nothing from the XML.
        if (entries_.count(key))
            insert(key, value);
    }
}

void MathMLValueMap::save(KwXmlSerializer* serializer) const
{
    for (const auto& [key, value] : entries_) {
        // A key registered without a value yields no attribute until load or insert gives it one.
        if (value.isEmpty())
            continue;
        serializer->attribute(KwName(), KwName(key), value.toString());
    }
}

// Defines the destructors of the groups out of line, one per class; a new group class that
// declares its destructor needs its own line here.
#define OYL_MATHML_GROUP_DESTRUCTOR(Name) Name::~Name() = default;
OYL_MATHML_GROUP_DESTRUCTOR(MathMLValueMapSettings)
OYL_MATHML_GROUP_DESTRUCTOR(MathMLValueMapMath)
OYL_MATHML_GROUP_DESTRUCTOR(MathMLValueMapMi)
OYL_MATHML_GROUP_DESTRUCTOR(MathMLValueMapMo)
OYL_MATHML_GROUP_DESTRUCTOR(MathMLValueMapMfenced)
OYL_MATHML_GROUP_DESTRUCTOR(MathMLValueMapMfrac)
OYL_MATHML_GROUP_DESTRUCTOR(MathMLValueMscript)
OYL_MATHML_GROUP_DESTRUCTOR(MathMLValueMapMunderover)
OYL_MATHML_GROUP_DESTRUCTOR(MathMLValueMapMroot)
OYL_MATHML_GROUP_DESTRUCTOR(MathMLValueMapMtable)
OYL_MATHML_GROUP_DESTRUCTOR(MathMLValueMapMstyle)
#undef OYL_MATHML_GROUP_DESTRUCTOR

void MathMLValueMapSettings::init()
{
    // Clearing first makes init a full reset: values taken over by an earlier load are dropped,
    // not merged with the defaults.
    clear();
    insert(u"double_struck", text(u"msbm"));
    insert(u"fraktur", text(u"eufm"));
    insert(u"script", text(u"eusb"));
    insert(u"sans-serif", text(u"sans-serif"));
    insert(u"monospace", text(u"monospace"));
    // The empty value only registers the key, which lets load accept the attribute while save
    // leaves it out as long as it is unset.
    insert(u"font-family-mode", KwValue());
}

void MathMLValueMapMath::init()
{
    clear();
    insert(u"small", number(0.8f));
    insert(u"normal", number(1.0f));
    insert(u"big", number(1.25f));
    insert(u"axis-shift", number(0.0f));
}

void MathMLValueMapMi::init()
{
    clear();
    insert(u"italic-lspace", number(0.0f));
    insert(u"italic-rspace", number(0.05f));
}

void MathMLValueMapMo::init()
{
    clear();
    insert(u"largeop", number(1.2f));
    insert(u"largeop-integral", number(2.0f));
}

void MathMLValueMapMfenced::init()
{
    clear();
    insert(u"center-shift", number(0.0f));
}

void MathMLValueMapMfrac::init()
{
    clear();
    // Keys are matched letter by letter in load and written unchanged by save, so respelling one
    // makes load ignore existing documents that use it.
    insert(u"bar-width", number(0.02f));
    insert(u"neumerator-space", number(0.1f));
    insert(u"denominator-space", number(0.1f));
    insert(u"bar-lspace", number(0.1f));
    insert(u"bar-rspace", number(0.1f));
    insert(u"bar-padding", number(0.1f));
    insert(u"thin", number(0.6f));
    insert(u"medium", number(1.0f));
    insert(u"thick", number(1.7f));
}

void MathMLValueMscript::init()
{
    clear();
    insert(u"script-rspace", number(0.02f));
    insert(u"script-rspace2", number(0.01f));
    insert(u"script-lspace", number(0.02f));
    insert(u"script-lspace2", number(0.01f));
    insert(u"superscript-shift", number(0.0f));
    insert(u"subscript-shift", number(0.0f));
    insert(u"superscript-italic-shift", number(0.1f));
    insert(u"subscript-italic-shift", number(0.1f));
    insert(u"presuperscript-italic-shift", number(0.1f));
    insert(u"presubscript-italic-shift", number(0.1f));
}

void MathMLValueMapMunderover::init()
{
    clear();
    insert(u"limit-size", number(0.6f));
    insert(u"overscript-space", number(0.18f));
    insert(u"underscript-space", number(0.18f));
    insert(u"bar-width", number(0.04f));
    insert(u"bar-padding", number(0.05f));
    insert(u"overbar-space", number(0.1f));
    insert(u"underbar-space", number(0.1f));
    insert(u"overaccent-shift", number(0.18f));
    insert(u"underaccent-shift", number(0.18f));
}

void MathMLValueMapMroot::init()
{
    clear();
    insert(u"padding-left", number(0.0f));
    insert(u"padding-right", number(0.0f));
    insert(u"padding-top", number(0.1f));
    insert(u"padding-bottom", number(0.0f));
    insert(u"index-rspace", number(0.1f));
    insert(u"index-shift", number(0.1f));
    insert(u"root-width1", number(0.02f));
    insert(u"root-width2", number(0.1f));
    insert(u"root-width3", number(0.03f));
    insert(u"root-width4", number(0.03f));
    insert(u"root-pos1.x", number(0.0f));
    insert(u"root-pos1.y", number(0.4f));
    insert(u"root-pos2.x", number(0.1f));
    insert(u"root-pos2.y", number(0.5f));
    insert(u"root-pos3.x", number(0.3f));
    insert(u"root-pos3.y", number(0.1f));
    insert(u"root-pos4.x", number(0.6f));
    insert(u"root-pos4.y", number(0.1f));
}

void MathMLValueMapMtable::init()
{
    clear();
    insert(u"border-width", number(0.04f));
}

void MathMLValueMapMstyle::init()
{
    clear();
    // Starts as a number, but load may replace it by signed text such as "+1"; code that reads it
    // has to handle both kinds.
    insert(u"scriptlevel", number(0.0f));
    insert(u"displaystyle", KwValue(KwName(u"false")));
    insert(u"scriptsizemultiplier", number(0.71f));
    insert(u"scriptminsize", KwValue(8.0f, KW_UNIT_PT));
    insert(u"background", KwValue(KwColor(KwName(u"transparent"))));
    // The seven named spaces are steps of 1/18 em, from 1/18 (about 0.056) to 7/18 (about 0.389).
    // The divisor is an integer but the dividend is a double, so nothing is truncated.
    insert(u"veryverythinmathspace", em(1.0 / 18));
    insert(u"verythinmathspace", em(2.0 / 18));
    insert(u"thinmathspace", em(3.0 / 18));
    insert(u"mediummathspace", em(4.0 / 18));
    insert(u"thickmathspace", em(5.0 / 18));
    insert(u"verythickmathspace", em(6.0 / 18));
    insert(u"veryverythickmathspace", em(7.0 / 18));
}

MathMLValueMapOperatorDictionary::MathMLValueMapOperatorDictionary()
{
    // Creates the dictionary, so that load can use dictionary_ without a null check.
    clear();
}

MathMLValueMapOperatorDictionary::~MathMLValueMapOperatorDictionary() = default;

void MathMLValueMapOperatorDictionary::clear()
{
    sources_.clear();
    // The old dictionary is destroyed here along with its entries; pointers or references to it
    // must not be kept across a clear.
    dictionary_ = std::make_unique<RynGraphicMathML::MathMLOperatorDictionary>();
}

UnicodeString MathMLValueMapOperatorDictionary::getValue(int32_t index) const
{
    // An index outside the list, including a negative one, gives an empty string instead of an
    // access past the end.
    if (index < 0 || index >= getCount())
        return UnicodeString();
    return sources_[size_t(index)];
}

void MathMLValueMapOperatorDictionary::load(KwXmlParser* parser)
{
    const KwName src(u"src");
    const int32_t count = parser->getAttributeCount();
    for (int32_t i = 0; i < count; ++i) {
        if (!parser->getAttributeNamespace(i).isEmpty())
            continue;
        // The value goes through the value parser and back to text before it is trimmed, so it is
        // the parsed form that gets listed and resolved.
        UnicodeString reference = KwParser::parse(parser->getAttributeValue(i), 0).toString();
        reference.trim();
        if (reference.isEmpty() || parser->getAttributeLocalName(i) != src)
            continue;
        // Listed before loading, so that a file that fails is written back.
        insert(reference);
        // A relative reference is resolved against the base URI of the document being read, but
        // the list keeps it unresolved, so save writes it back relative.
        const RynCommon::RyUri base(parser->getBaseUri(), KwUri::URISTR_URI);
        dictionary_->loadUserDictionary(RynCommon::RyUri(base, reference, KwUri::URISTR_URI));
    }
}

void MathMLValueMapOperatorDictionary::save(KwXmlSerializer* serializer) const
{
    const KwName element(u"operator-dictionary");
    const KwName src(u"src");
    // One element per reference, in the order of loading. Since load appends, several elements
    // read one after another come back as several elements.
    for (const UnicodeString& reference : sources_) {
        serializer->characters(u"\n");
        serializer->startElement(KwName(), KwName(), element);
        serializer->attribute(KwName(), src, reference);
        serializer->endElement();
    }
}

} // namespace RynGraphic
