/*
 * Holds the formula settings as named groups, together with the operator dictionaries, and reads
 * and writes them as XML. init fills the groups, and it has to run before load, since load only
 * passes elements to groups that already exist. Errors of a dictionary do not stop a load but wait
 * in a queue, where getError looks at the oldest and popError removes it.
 */
#include <RynGraphic/MathMLSettingMap.h>

#include <RynGraphic/MathMLOperatorDictionary.h>

#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>

namespace RynGraphic {

using namespace KwCommonNS;

namespace {

constexpr char16_t kDictionaryErrorText[] = u"MathML Operator Dictionary parse error.\nReason : ";

} // namespace

MathMLSettingMap::MathMLSettingMap() = default;

MathMLSettingMap::~MathMLSettingMap() = default;

void MathMLSettingMap::init()
{
    // Starting from an empty map drops earlier changes to the groups, and the user dictionary is
    // cleared at the end. Queued errors are kept.
    clear();
    insert(UnicodeString(), std::make_unique<MathMLValueMapSettings>());
    insert(u"math", std::make_unique<MathMLValueMapMath>());
    insert(u"mi", std::make_unique<MathMLValueMapMi>());
    insert(u"mo", std::make_unique<MathMLValueMapMo>());
    insert(u"mfenced", std::make_unique<MathMLValueMapMfenced>());
    insert(u"mfrac", std::make_unique<MathMLValueMapMfrac>());
    insert(u"mscript", std::make_unique<MathMLValueMscript>());
    insert(u"munderover", std::make_unique<MathMLValueMapMunderover>());
    insert(u"mroot", std::make_unique<MathMLValueMapMroot>());
    insert(u"mtable", std::make_unique<MathMLValueMapMtable>());
    insert(u"mstyle", std::make_unique<MathMLValueMapMstyle>());
    dictionaries_.clearUserDictionary();
}

void MathMLSettingMap::clear()
{
    groups_.clear();
}

void MathMLSettingMap::insert(const UnicodeString& name, std::unique_ptr<MathMLValueMap> group)
{
    // The map owns its groups. Replacing one destroys the old object, so pointers obtained from
    // find must not be kept across insert, init or clear.
    groups_.insert_or_assign(name, std::move(group));
}

MathMLValueMap* MathMLSettingMap::find(const UnicodeString& name) const
{
    const auto it = groups_.find(name);
    return it == groups_.end() ? nullptr : it->second.get();
}

KwValue MathMLSettingMap::find(const UnicodeString& group, const UnicodeString& key) const
{
    const MathMLValueMap* g = find(group);
    // An unknown group gives a null value, so callers need no check for the group first.
    return g ? g->find(key) : KwValue();
}

void MathMLSettingMap::load(KwXmlParser* parser)
{
    if (MathMLValueMap* general = find(UnicodeString()))
        general->load(parser);
    const int32_t depth = parser->getDepth();
    const KwName dictionaryElement(u"operator-dictionary");
    for (;;) {
        const int32_t event = parser->next();
        if (event == KwXmlParser::END_DOCUMENT)
            return;
        if (event != KwXmlParser::START_ELEMENT && event != KwXmlParser::END_ELEMENT)
            continue;
        if (event == KwXmlParser::START_ELEMENT && parser->getDepth() == depth + 1
            && parser->getNamespaceUri().isEmpty()) {
            const KwName name = parser->getLocalName();
            if (MathMLValueMap* group = find(name.toString())) {
                group->load(parser);
            } else if (name == dictionaryElement) {
                try {
                    dictionaries_.load(parser);
                } catch (const KwError& error) {
                    // Queued with a prefix and an error code of its own instead of being thrown
                    // on, so the settings after the dictionary are still read.
                    KwError queued(error);
                    queued.setMessage(UnicodeString(kDictionaryErrorText) + error.getRawMessage());
                    queued.setErrorCode(MATHML_DICTIONARY_ERROR);
                    pushError(queued);
                }
            }
        }
        // Children lie one level deeper, so a tag back at the starting depth closes the settings
        // element and ends the load.
        if (parser->getDepth() == depth)
            return;
    }
}

void MathMLSettingMap::save(KwXmlSerializer* serializer) const
{
    const KwName none;
    serializer->startElement(none, none, KwName(u"mathml"));
    if (const MathMLValueMap* general = find(UnicodeString()))
        general->save(serializer);
    for (const auto& [name, group] : groups_) {
        // The general group was written directly into the root element above and has no name for
        // an element of its own.
        if (name.isEmpty())
            continue;
        serializer->characters(u"\n");
        serializer->startElement(none, none, KwName(name));
        group->save(serializer);
        serializer->endElement();
    }
    dictionaries_.save(serializer);
    serializer->characters(u"\n");
    serializer->endElement();
    serializer->characters(u"\n");
}

KwError MathMLSettingMap::getError() const
{
    return errors_.empty() ? KwError() : errors_.front();
}

KwError MathMLSettingMap::popError()
{
    if (errors_.empty())
        return KwError();
    KwError e = std::move(errors_.front());
    errors_.pop_front();
    return e;
}

} // namespace RynGraphic
