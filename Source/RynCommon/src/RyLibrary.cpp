#include "NameTable.h"

#include <RynCommon/RyUri.h>

#include <iterator>
#include <mutex>

namespace RynCommon {

namespace {

#include "MathMLNameTexts.inc"
#include "SVGNameTexts.inc"

// What the library builds when it is loaded. Constant-initialised; its
// destructor runs when the library is unloaded (or the process ends).
struct LibraryState {
    std::unique_ptr<NameTable> mathMLNames;
    std::unique_ptr<NameTable> svgNames;

    ~LibraryState() { unloadLibrary(); }
};

constinit LibraryState gState;
std::once_flag gLoaded;

std::unique_ptr<NameTable> makeTable(const char16_t* const* texts, size_t count)
{
    auto table = std::make_unique<NameTable>(texts, static_cast<int32_t>(count));
    table->buildMap();
    return table;
}

} // namespace

NameTable* mathMLNameTable()
{
    return gState.mathMLNames.get();
}

NameTable* svgNameTable()
{
    return gState.svgNames.get();
}

void loadLibrary()
{
    std::call_once(gLoaded, [] {
        gState.mathMLNames = makeTable(kMathMLNameTexts, std::size(kMathMLNameTexts));
        gState.svgNames = makeTable(kSVGNameTexts, std::size(kSVGNameTexts));
        // Last: every later network access of the process names the product.
        RyUri::setUserAgent();
    });
}

void unloadLibrary()
{
    // The SVG table goes first, then the MathML one: the reverse of the
    // order in which they were built.
    gState.svgNames.reset();
    gState.mathMLNames.reset();
}

namespace {

__attribute__((constructor)) void onLibraryLoad()
{
    loadLibrary();
}

} // namespace

} // namespace RynCommon
