/*
 * Reports a fixed version number and clears the paper map and both name tables' maps.
 */
#include <RynCommon/RynCommon.h>

#include <RynCommon/MathMLName.h>
#include <RynCommon/RyPaper.h>
#include <RynCommon/SVGName.h>

namespace RynCommon {

int getLibVersion()
{
    return 600;
}

void cleanup()
{
    RyPaper::cleanup();
    MathMLName::cleanup();
    SVGName::cleanup();
}

} // namespace RynCommon
