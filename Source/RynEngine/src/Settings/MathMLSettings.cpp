#include <RynEngine/Settings/MathMLSettings.h>

namespace RynEngine {

MathMLSettings::MathMLSettings() = default;

MathMLSettings::~MathMLSettings() = default;

} // namespace RynEngine
