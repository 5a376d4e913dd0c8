// Builds property names from outside names and namespaces, and checks the
// values that outside property text parses to against every row of the
// property table.
//
// Input: a control byte, then the name text and the value text (UTF-8)
// separated by a zero byte.

#include <RynEngine/Properties/FPName.h>

#include <KwCommon/KwParser.h>
#include <KwCommon/KwTokenizer.h>

#include <cstdlib>
#include <cstring>

using namespace RynEngine;

namespace {

// The low three bits of the control byte pick the entry (control % 8), so the table must keep
// eight entries or that index must change with it.
const KwNameEnum kNamespaces[] = {
    KN__empty, KN_ns_xslfo, KN_ns_xml, KN_ns_extension, KN_ns_trait, KN_ns_css, KN_ns_xhtml, KN_ns_xlink,
};

// Aborts rather than asserts, so a broken rule stops the fuzzer in builds with NDEBUG too.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

void exerciseName(const FPName& n, KwName text)
{
    check(n.getRowIndex() >= 0 && n.getRowIndex() < FPName::getRowCount());
    // Only a defined name must survive the trip to its row and back; an undefined one still needs
    // a row in range.
    if (!n.isUndefined())
        check(FPName::fromRowIndex(n.getRowIndex()) == n);
    // The results are dropped: these calls only have to return for whatever name came in.
    n.getQName();
    n.getCssName();
    n.getCompoundName();
    n.getSubPart();
    n.hasSubPart();
    n.getShorthandName();
    n.getInitialValue().toString();
    n.getNamespaceUri();
    n.getGroup();
    n.getTraitMapping();
    n.takesEnumToken(text);
    KwName k = text;
    n.normalizeCssEnumValue(k);
    FPName css = n;
    css.fixCssPrefix();
    check(css.getRowIndex() < FPName::getRowCount());
}

void exerciseValue(const UnicodeString& text, uint8_t control)
{
    // The choices share bits of one byte. Control 26 gives type 2 (26 % 3), the full parse (bit
    // 8), css on (bit 16) and, in the entry point, namespace entry 2 (26 % 8).
    const int32_t type = control % 3;
    KwValue parsed = (control & 8) ? KwParser::parse(text, type) : KwParser::parseNonNumeric(text, type);
    const bool css = (control & 16) != 0;
    for (int32_t row = 0; row < FPName::getRowCount(); ++row) {
        FPName n = FPName::fromRowIndex(row);
        // Each row gets its own copy, so nothing a check does to the value reaches the next row.
        KwValue v = parsed;
        KwName component;
        n.checkPropertyValue(v, &component, css);
        n.takesComponent(component);
    }
    KwTokenizer tok(text, type);
    // Bounds the loop should the end token not come: a text of 3 units gets at most 5 tokens.
    for (int32_t count = 0; count <= text.length() + 1; ++count) {
        KwValue v = tok.nextTokenValue();
        FPName::continuesExpression(v, tok);
        if (tok.getTokenType() == KwTokenizer::TOKEN_END)
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    initPropertyTables();
    const uint8_t control = data[0];
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t rest = size - 1;
    const void* zero = std::memchr(text, 0, rest);
    // Only the first zero byte separates. After the control byte, "ab", zero, "c" gives rest 4, a
    // name of 2 bytes and a value of 4 - 2 - 1 = 1.
    const size_t nameLength = zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : rest;
    const UnicodeString nameText = UnicodeString::fromUTF8(icu::StringPiece(text, int32_t(nameLength)));
    const UnicodeString valueText = zero
        ? UnicodeString::fromUTF8(icu::StringPiece(text + nameLength + 1, int32_t(rest - nameLength - 1)))
        : UnicodeString();

    // Names from outside text enter the name table, as names of documents do.
    KwName name = KwNameTable::getSharedNameEnum(nameText);
    exerciseName(FPName(name), name);
    KwName ns(kNamespaces[control % 8]);
    exerciseName(FPName(ns, name), name);
    // Copies are passed because name is still needed unchanged below.
    KwName nsIn = ns;
    KwName localIn = name;
    FPName::normalizeAttributeNamespace(nsIn, localIn);

    FPName::getPrefixFromCssName(name);
    FPName::getLocalPartFromCssName(name);
    FPName::makeCssName(FPName::getPrefixFromCssName(name), name);
    FPName::isIgnorableName(nameText);
    UnicodeString stripped(nameText);
    FPName::removeKWprefix(stripped);
    FPName::getMainPartFromCompoundName(name);
    FPName::getSubPartFromCompoundName(name);
    FPName::isCounterStyleKeyword(name);
    FPName::getListMarkerSuffix(name);
    FPName::lowerCaseName(name);

    exerciseValue(valueText, control);
    return 0;
}
