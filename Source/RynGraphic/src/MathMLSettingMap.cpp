#include <RynGraphic/MathMLSettingMap.h>

#include <KwCommon/KwXmlParser.h>

namespace RynGraphic {

MathMLSettingMap::MathMLSettingMap() = default;

MathMLSettingMap::MathMLSettingMap(const MathMLSettingMap& other) = default;

MathMLSettingMap& MathMLSettingMap::operator=(const MathMLSettingMap& other) = default;

MathMLSettingMap::~MathMLSettingMap() = default;

void MathMLSettingMap::init()
{
    groups_.clear();
}

const MathMLSettingMap::Group* MathMLSettingMap::find(const UnicodeString& name) const
{
    auto it = groups_.find(name);
    return it == groups_.end() ? nullptr : &it->second;
}

void MathMLSettingMap::load(KwCommonNS::KwXmlParser* parser)
{
    // Passes over the section: the parser ends on the section's end tag.
    const int32_t depth = parser->getDepth();
    for (;;) {
        const int32_t event = parser->next();
        if (event == KwCommonNS::KwXmlParser::END_DOCUMENT)
            return;
        if (event == KwCommonNS::KwXmlParser::END_ELEMENT && parser->getDepth() == depth)
            return;
    }
}

void MathMLSettingMap::save(KwCommonNS::KwXmlSerializer*) const
{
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
