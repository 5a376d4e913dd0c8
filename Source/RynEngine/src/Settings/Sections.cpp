/*
 * Defines the constructors and destructors of the output settings classes out of line, all of them
 * defaulted: construction runs no code beyond the member initializers the classes declare, and
 * destruction leaves the cleanup to the members' own destructors.
 */
#include <RynEngine/Settings/MathMLSettings.h>
#include <RynEngine/Settings/OutputSettings.h>
#include <RynEngine/Settings/PDFSettings.h>
#include <RynEngine/Settings/SVGSettings.h>
#include <RynEngine/Settings/XSLTSettings.h>

namespace RynEngine {

SVGSettings::SVGSettings() = default;
SVGSettings::~SVGSettings() = default;

XSLTSettings::XSLTSettings() = default;
XSLTSettings::~XSLTSettings() = default;

TPLSettings::TPLSettings() = default;
TPLSettings::~TPLSettings() = default;

TEXTSettings::TEXTSettings() = default;
TEXTSettings::~TEXTSettings() = default;

PSSettings::PSSettings() = default;
PSSettings::~PSSettings() = default;

MIFSettings::MIFSettings() = default;
MIFSettings::~MIFSettings() = default;

INXSettings::INXSettings() = default;
INXSettings::~INXSettings() = default;

CgmSettings::CgmSettings() = default;
CgmSettings::~CgmSettings() = default;

} // namespace RynEngine
