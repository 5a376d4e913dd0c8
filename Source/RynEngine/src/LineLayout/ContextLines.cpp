// The formatting context's open line: the line being filled and the last
// text area laid into it, which line layout keeps as areas open and close.
#include <RynEngine/Formatter/FContext.h>

#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>

namespace RynEngine {

OpenLine::OpenLine() = default;

OpenLine::~OpenLine() = default;

void OpenLine::dropLineArea()
{
    lineArea = nullptr;
}

void OpenLine::copyLineArea(const OpenLine& other)
{
    lineArea = other.lineArea;
}

} // namespace RynEngine
