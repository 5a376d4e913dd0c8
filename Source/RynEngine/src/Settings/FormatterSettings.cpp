#include <RynEngine/Settings/FormatterSettings.h>

namespace RynEngine {

FormatterSettings::FormatterSettings() = default;

FormatterSettings::FormatterSettings(const FormatterSettings& other) = default;

FormatterSettings::~FormatterSettings() = default;

void FormatterSettings::init()
{
    htmlDefaultCharset_ = u"UTF-8";
    autoFormatterType_ = KN_html;
}

void FormatterSettings::setAutoFormatterType(KwName type)
{
    if (type == KN_html || type == KN_xhtml)
        autoFormatterType_ = type;
}

} // namespace RynEngine
