/*
 * Converts between names and enum values for MathML and SVG. Both vocabularies share two helpers,
 * and the enum value is the very number the table's find returns and its text takes.
 */
#include <RynCommon/MathMLName.h>
#include <RynCommon/SVGName.h>

#include "NameTable.h"

#include <KwCommon/KwValue.h>

using KwCommonNS::KwName;

namespace RynCommon {

namespace {

int32_t lookUp(const NameTable* table, const UnicodeString& text)
{
    // The table pointer is null before loadLibrary and after unloadLibrary; a name then gets 0
    // instead of a crash.
    return table ? table->find(text) : 0;
}

KwName nameOf(const NameTable* table, int32_t value)
{
    return table ? KwName(table->text(value)) : KwName();
}

} // namespace

MathMLName::MathMLName(KwName name)
    : value_(static_cast<MathMLNameEnum>(lookUp(mathMLNameTable(), name.toString())))
{
}

MathMLName::MathMLName(const KwCommonNS::KwValue& value)
    : value_(static_cast<MathMLNameEnum>(lookUp(mathMLNameTable(), value.toString())))
{
}

KwName MathMLName::toRyName(MathMLNameEnum value)
{
    return nameOf(mathMLNameTable(), value);
}

void MathMLName::cleanup()
{
    // The table object itself stays in place until unloadLibrary, so toRyName still finds a table
    // after this call.
    if (NameTable* table = mathMLNameTable())
        table->clearMap();
}

SVGName::SVGName(KwName name)
    : value_(static_cast<SVGNameEnum>(lookUp(svgNameTable(), name.toString())))
{
}

SVGName::SVGName(const KwCommonNS::KwValue& value)
    : value_(static_cast<SVGNameEnum>(lookUp(svgNameTable(), value.toString())))
{
}

KwName SVGName::toRyName(SVGNameEnum value)
{
    return nameOf(svgNameTable(), value);
}

void SVGName::cleanup()
{
    if (NameTable* table = svgNameTable())
        table->clearMap();
}

} // namespace RynCommon
