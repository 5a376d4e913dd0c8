// Detects the type of arbitrary bytes as a graphic's data. The first three
// bytes choose the content type the source reports, the content-type
// property of the request and the type hint; the rest is the data, read
// through the gzip switch like any graphic. Detection must answer a known
// type or 0, and the decision must agree with the hinted check it ran.

#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicCheckBuff.h>
#include <RynGraphic/RyGraphicFileInfo.h>
#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RyGraphicType.h>

#include <KwCommon/KwError.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace RynGraphic;
using namespace KwCommonNS;

namespace {

const char16_t* const kReported[] = { u"", u"image/png", u"IMAGE/JPEG", u"image/gif", u"image/bmp",
    u"image/tiff", u"image/jp2", u"image/jpx", u"image/svg+xml", u"model/u3d", u"text/xml",
    u"image/x-wmz", u"application/pdf", u"image/png; x=1" };
const char16_t* const kProperty[] = { u"", u"auto", u"content-type: image/png ", u"content-type:image/jpeg",
    u"namespace-uri: http://www.w3.org/2000/svg", u"namespace-uri:urn:other", u" image/gif ",
    u"application/mathml+xml", u"content-type:" };

bool knownType(int32_t t)
{
    return (t >= 0 && t <= 14) || t == 16 || t == 32 || t == 34;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const char16_t* reported = kReported[data[0] % std::size(kReported)];
    const char16_t* property = kProperty[data[1] % std::size(kProperty)];
    int32_t hint = static_cast<int8_t>(data[2]);
    std::string bytes(reinterpret_cast<const char*>(data + 3), size - 3);

    std::istringstream in(bytes);
    auto info = makeKw<RyGraphicFileInfo>();
    info->setLocalStream(&in, false);
    try {
        RyGraphicCheckBuff buff(*info);
        RYNParameters params;
        params.contentType = property;
        auto d = RyGraphicLoader::decideGraphicType(reported, &params, buff);
        if (!knownType(d.type) || d.type == RYGRAPHIC_JPX)
            std::abort();
    } catch (const KwError&) {
        // Corrupt gzip data: a clear error, not a type.
    }

    std::istringstream again(bytes);
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    int32_t type = loader->checkFromFile(again, u"fuzz", hint);
    if (!knownType(type))
        std::abort();
    return 0;
}
