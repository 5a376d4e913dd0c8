/*
 * Passes the settings' calls on to one owned setting map, which holds both the option values and
 * the error queue.
 */
#include "Settings/MathMLSettings.h"

#include <RynGraphic/MathMLSettingMap.h>

namespace RynEngine {

MathMLSettings::MathMLSettings()
    : map_(std::make_unique<RynGraphic::MathMLSettingMap>())
{
    map_->init();
}

// Defaulted here, where the map's type is complete; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
MathMLSettings::~MathMLSettings() = default;

void MathMLSettings::init()
{
    map_->init();
}

void MathMLSettings::load(KwXmlParser* parser)
{
    // Without this reset, options of an earlier load() would linger.
    map_->init();
    map_->load(parser);
}

void MathMLSettings::save(KwXmlSerializer* serializer) const
{
    map_->save(serializer);
}

KwValue MathMLSettings::getSettingValue(const UnicodeString& group, KwName key) const
{
    return map_->find(group, key.toString());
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
