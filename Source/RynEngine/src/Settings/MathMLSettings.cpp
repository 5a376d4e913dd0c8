#include <RynEngine/Settings/MathMLSettings.h>

#include <RynGraphic/MathMLSettingMap.h>

namespace RynEngine {

MathMLSettings::MathMLSettings()
    : map_(std::make_unique<RynGraphic::MathMLSettingMap>())
{
    map_->init();
}

MathMLSettings::~MathMLSettings() = default;

void MathMLSettings::init()
{
    map_->init();
}

KwValue MathMLSettings::getSettingValue(const UnicodeString& group, KwName key) const
{
    const RynGraphic::MathMLSettingMap::Group* g = map_->find(group);
    if (!g)
        return KwValue();
    const auto it = g->find(key);
    return it == g->end() ? KwValue() : it->second;
}

void MathMLSettings::pushError(const KwError& error)
{
    map_->pushError(error);
}

bool MathMLSettings::hasError() const
{
    return map_->hasError();
}

KwError MathMLSettings::getError() const
{
    return map_->getError();
}

KwError MathMLSettings::popError()
{
    return map_->popError();
}

void MathMLSettings::clearError()
{
    map_->clearError();
}

} // namespace RynEngine
