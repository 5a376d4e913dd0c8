// Reads arbitrary bytes as the MathML section of an option setting file,
// writes the map back and reads what it wrote: the second map must equal
// the first, and writing it again must give the same bytes. User
// dictionaries the bytes name are looked for in a folder that holds none.

#include <RynGraphic/MathMLSettingMap.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace RynGraphic;
using namespace KwCommonNS;

namespace {

// Loads the text into a fresh map; false when it is not XML or holds no
// section.
bool load(MathMLSettingMap& map, const std::string& text)
{
    map.init();
    auto parser = makeKw<KwXmlParser>();
    parser->setInputText(text, u"/nonexistent/settings.xml");
    try {
        for (;;) {
            const int32_t event = parser->next();
            if (event == KwXmlParser::END_DOCUMENT)
                return false;
            if (event == KwXmlParser::START_ELEMENT && parser->getLocalName().toString() == u"mathml")
                break;
        }
        map.load(parser.get());
    } catch (const KwError&) {
        return false;
    }
    return true;
}

std::string save(const MathMLSettingMap& map)
{
    std::ostringstream out;
    auto serializer = makeKw<KwXmlSerializer>();
    serializer->setOutput(&out);
    map.save(serializer.get());
    serializer->close();
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    MathMLSettingMap first;
    if (!load(first, text))
        return 0;
    const std::string saved = save(first);
    MathMLSettingMap second;
    if (!load(second, saved))
        std::abort();
    const std::string again = save(second);
    if (again != saved)
        std::abort();
    if (second.getUserDictionaries().getCount() != first.getUserDictionaries().getCount())
        std::abort();
    return 0;
}
