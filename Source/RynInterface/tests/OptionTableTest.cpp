// The options of a run through every door: the interface object, the C++
// class in its three text forms and the C functions in their two. The
// accessors of all three come from one option table; so does the list the
// tests walk here.
#include <RynInterface/RynCppIfObject.h>
#include <RynInterface/RynIfObject.h>
#include <RynInterface/RynInterfaceC.h>
#include <RynInterface/RynObj.h>

#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/RySettings.h>
#include <RynEngine/Settings/XSLTSettings.h>

#include <RynCommon/RyUri.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace RynInterface {
namespace {

// A value as the tests write it: a number (flags and enumerations too) or
// a text.
struct Value {
    // Stays 0 for a text. Flags and enumerations are held as their numeric value, so a flag that
    // is set reads as 1.
    long n = 0;
    std::u16string s;
    // Decides which of the two other fields counts: show() prints s when this is true and n
    // otherwise, and the tests compare what show() prints.
    bool text = false;
};

Value num(long n)
{
    return Value { n, {}, false };
}

// The text ends at the first NUL and the pointer must not be null, because std::u16string measures
// it by its terminator.
Value txt(const char16_t* s)
{
    return Value { 0, s, true };
}

// Turns what a getter returns, or a default from the table, into the common form. A UnicodeString
// is copied with its explicit length, so its buffer needs no terminator. The branch has to be if
// constexpr: a text cannot be cast to long, and the discarded branch is not instantiated.
template <class T> Value toValue(const T& v)
{
    if constexpr (std::is_same_v<T, UnicodeString>)
        return Value { 0, std::u16string(v.getBuffer(), static_cast<size_t>(v.length())), true };
    else
        return num(static_cast<long>(v));
}

// The way back, for the setters of the interface object. A bool takes the nonzero test, so num(-2)
// arrives as true. Enumerations are cast unchecked, which is how a case such as compression 7
// reaches the setter at all. The cast comes before the setter: 5000000000 squeezed into 32 bits
// would arrive as 705032704, and the saturation case for EndPage would no longer test saturation.
template <class T> T fromValue(const Value& v)
{
    if constexpr (std::is_same_v<T, UnicodeString>)
        return UnicodeString(v.s.data(), static_cast<int32_t>(v.s.size()));
    else if constexpr (std::is_same_v<T, bool>)
        return v.n != 0;
    else
        return static_cast<T>(v.n);
}

// How a door passes text.
enum class Form { Narrow, Char16, UShort };

// Goes from UTF-16 to UTF-8 through UnicodeString, so a surrogate pair such as the one for 𝄞
// becomes one four-byte sequence.
std::string narrow(const std::u16string& s)
{
    // Must start out empty, since toUTF8String appends to it.
    std::string out;
    UnicodeString(s.data(), static_cast<int32_t>(s.size())).toUTF8String(out);
    return out;
}

// The counterpart of narrow(). The result owns its characters, which the text getters rely on:
// they read into a local buffer that is gone once they return.
std::u16string wide(const char* s)
{
    const UnicodeString u = UnicodeString::fromUTF8(s);
    return std::u16string(u.getBuffer(), static_cast<size_t>(u.length()));
}

// One option reached through each door (null where a door lacks it).
struct Option {
    // Follows the option's type in the table. The clear() test uses it to choose between writing a
    // text and writing a number.
    bool text = false;
    // The table's default, converted by toValue(), so that it can be compared with what a getter
    // of any door gives.
    Value fresh;
    // Plain function pointers: every option brings six lambdas of their own
    // types, and a type-erasing wrapper per lambda made this file the
    // slowest of the build to compile.
    void (*ifSet)(RynIfObject&, const Value&) = nullptr;
    Value (*ifGet)(const RynIfObject&) = nullptr;
    // These four stay null for the families whose T_PUBLIC_ macro expands to nothing. Door::has
    // looks at objSet or cSet, and calling through a door without asking it first would call a
    // null pointer.
    void (*objSet)(RynObj&, const Value&, Form) = nullptr;
    Value (*objGet)(const RynObj&, Form) = nullptr;
    // Although a Form is passed, the C functions know two kinds of text: Narrow takes the char
    // functions and any other form the W functions.
    void (*cSet)(RynObjHandle*, const Value&, Form) = nullptr;
    Value (*cGet)(RynObjHandle*, Form) = nullptr;
};

// The parameters are function pointers so that the lambdas of T_STR convert to them implicitly.
// That works only while they capture nothing.
void addStr(Option& o, void (*objSet)(RynObj&, const Value&, Form), Value (*objGet)(const RynObj&, Form),
    void (*cSet)(RynObjHandle*, const Value&, Form), Value (*cGet)(RynObjHandle*, Form))
{
    o.objSet = objSet;
    o.objGet = objGet;
    o.cSet = cSet;
    o.cGet = cGet;
}

// Defines the class and C accessors of a text option and expects an Option named o in scope. The
// getters are given a local buffer, and the pointer they return is copied into the Value before
// that buffer dies. The size is in characters, not bytes: sizeof b suits the char buffer, but the
// 16-bit ones must pass 512, as sizeof would say 1024. A text used in the cases has to fit these
// buffers.
#define T_STR(name)                                                                                  \
    addStr(                                                                                          \
        o,                                                                                           \
        [](RynObj& obj, const Value& v, Form f) {                                                    \
            if (f == Form::Narrow)                                                                   \
                obj.set##name(narrow(v.s).c_str());                                                  \
            else if (f == Form::Char16)                                                              \
                obj.set##name##W(v.s.c_str());                                                       \
            else                                                                                     \
                obj.set##name##W(reinterpret_cast<const unsigned short*>(v.s.c_str()));              \
        },                                                                                           \
        [](const RynObj& obj, Form f) {                                                              \
            if (f == Form::Narrow) {                                                                 \
                char b[512];                                                                         \
                return Value { 0, wide(obj.get##name(b, sizeof b)), true };                          \
            }                                                                                        \
            if (f == Form::Char16) {                                                                 \
                char16_t b[512];                                                                     \
                return Value { 0, obj.get##name##W(b, 512), true };                                  \
            }                                                                                        \
            unsigned short b[512];                                                                   \
            return Value { 0, reinterpret_cast<const char16_t*>(obj.get##name##W(b, 512)), true };   \
        },                                                                                           \
        [](RynObjHandle* h, const Value& v, Form f) {                                                \
            if (f == Form::Narrow)                                                                   \
                ryn_set##name(h, narrow(v.s).c_str());                                               \
            else                                                                                     \
                ryn_set##name##W(h, v.s.c_str());                                                    \
        },                                                                                           \
        [](RynObjHandle* h, Form f) {                                                                \
            if (f == Form::Narrow) {                                                                 \
                char b[512];                                                                         \
                return Value { 0, wide(ryn_get##name(h, b, sizeof b)), true };                       \
            }                                                                                        \
            char16_t b[512];                                                                         \
            return Value { 0, ryn_get##name##W(h, b, 512), true };                                   \
        });
// One macro serves flags, numbers and enumerations because the argument type of the setter is
// taken from the return type of the getter. The getter inside decltype is not run. Form is
// ignored, so for these options the class doors do the same thing three times and the C doors
// twice.
#define T_VALUE(name)                                                                                \
    o.objSet = [](RynObj& obj, const Value& v, Form) {                                               \
        obj.set##name(static_cast<decltype(obj.get##name())>(v.n));                                  \
    };                                                                                               \
    o.objGet = [](const RynObj& obj, Form) { return toValue(obj.get##name()); };                     \
    o.cSet = [](RynObjHandle* h, const Value& v, Form) {                                             \
        ryn_set##name(h, static_cast<decltype(ryn_get##name(h))>(v.n));                              \
    };                                                                                               \
    o.cGet = [](RynObjHandle* h, Form) { return toValue(ryn_get##name(h)); };
// RYN_OPTION pastes the family of a table row onto T_PUBLIC_, so each family used in the table
// needs a line here, or the file does not compile.
#define T_PUBLIC_STR(name) T_STR(name)
#define T_PUBLIC_LFLAG(name) T_VALUE(name)
#define T_PUBLIC_BFLAG(name) T_VALUE(name)
#define T_PUBLIC_INT(name) T_VALUE(name)
#define T_PUBLIC_LONG(name) T_VALUE(name)
#define T_PUBLIC_ENUM(name) T_VALUE(name)
// The X families have no accessors in the class and the C functions. Expanding to nothing leaves
// their four pointers null, and the tests then reach them through the interface object alone.
#define T_PUBLIC_XSTR(name)
#define T_PUBLIC_XBOOL(name)
#define T_PUBLIC_XINT(name)
#define T_PUBLIC_XFLOAT(name)

// Built once, on the first call, and shared by all doors and tests. The map sorts by name, so
// walks over it go in alphabetical order and not in the order of the table. Lookups by at() throw
// on a misspelt option name instead of adding an empty entry.
const std::map<std::string, Option>& options()
{
    static const std::map<std::string, Option> table = [] {
        std::map<std::string, Option> m;
// Turns one row of the table into one map entry. The braces give each row its own o. The interface
// object's accessors are formed from ifName and the public ones from name, as the two may differ,
// while the map key is the public name. The getExpr and setExpr columns are not needed, because
// the tests go through the finished accessors.
#define RYN_OPTION(family, name, ifName, type, def, getExpr, setExpr)                              \
    {                                                                                                \
        Option& o = m[#name];                                                                        \
        o.text = std::is_same_v<type, UnicodeString>;                                                \
        o.fresh = toValue(type(def));                                                                \
        o.ifSet = [](RynIfObject& obj, const Value& v) { obj.set##ifName(fromValue<type>(v)); };     \
        o.ifGet = [](const RynIfObject& obj) { return toValue(obj.get##ifName()); };                 \
        T_PUBLIC_##family(name)                                                                      \
    }
// These rows carry no expression for reading, so there is nothing to compare afterwards, and they
// are left out of the map.
#define RYN_SETONLY(family, name, ifName, setExpr)
#include <RynInterface/RynOptions.def>
#undef RYN_OPTION
#undef RYN_SETONLY
        return m;
    }();
    return table;
}

// One door: sets and reads options by name on a fresh object.
struct Door {
    const char* name;
    // Takes the option by its name in options(). An unknown name throws std::out_of_range.
    std::function<void(const char*, const Value&)> set;
    std::function<Value(const char*)> get;
    // To be asked before set and get, which call the option's function pointer without a check.
    std::function<bool(const char*)> has;
};

// Builds each door over its own fresh object.
std::vector<std::pair<std::string, std::function<Door()>>> doors()
{
    // Holds six makers: one for the interface object, three for the class and two for the C
    // functions. They are makers and not finished doors so that a test can begin every case with
    // untouched defaults.
    std::vector<std::pair<std::string, std::function<Door()>>> out;
    out.emplace_back("interface object", [] {
        // Shared by the set and get lambdas, so both work on the same object, which lives as long
        // as the door. A unique_ptr would not do, because std::function needs callables that can
        // be copied.
        auto obj = std::make_shared<RynIfObject>();
        // This door has every option, since RYN_OPTION fills ifSet and ifGet for each row,
        // whatever its family.
        return Door { "interface object",
            [obj](const char* n, const Value& v) { options().at(n).ifSet(*obj, v); },
            [obj](const char* n) { return options().at(n).ifGet(*obj); }, [](const char*) { return true; } };
    });
    for (Form f : { Form::Narrow, Form::Char16, Form::UShort }) {
        // The form is captured by value: the maker runs after the loop variable is gone.
        out.emplace_back("class", [f] {
            auto obj = std::make_shared<RynObj>();
            return Door { "class", [obj, f](const char* n, const Value& v) { options().at(n).objSet(*obj, v, f); },
                [obj, f](const char* n) { return options().at(n).objGet(*obj, f); },
                [](const char* n) { return bool(options().at(n).objSet); } };
        });
    }
    // UShort is left out, as the C accessors would treat it exactly like Char16.
    for (Form f : { Form::Narrow, Form::Char16 }) {
        out.emplace_back("C functions", [f] {
            // The handle comes from a C function and must go back through its partner, so that
            // function is the deleter. It runs when the last lambda holding the handle is
            // destroyed.
            std::shared_ptr<RynObjHandle> h(ryn_createRynObject(), &ryn_releaseRynObject);
            return Door { "C functions", [h, f](const char* n, const Value& v) { options().at(n).cSet(h.get(), v, f); },
                [h, f](const char* n) { return options().at(n).cGet(h.get(), f); },
                [](const char* n) { return bool(options().at(n).cSet); } };
        });
    }
    return out;
}

// Comparing these strings checks kind and value at once: num(1) gives 1 and a text of one digit
// gives "1" with its quotes, so the two differ. A failed test then prints readable values instead
// of raw bytes.
std::string show(const Value& v)
{
    return v.text ? '"' + narrow(v.s) + '"' : std::to_string(v.n);
}

TEST(OptionTableTest, EveryDoorReadsTheDefaultsOfAFreshObject)
{
    // Several makers share a label, so the number tells them apart in a failure message: 0 is the
    // interface object, 1 to 3 are the class with narrow, char16_t and unsigned short text, 4 and
    // 5 the C functions with narrow and char16_t text.
    int index = 0;
    for (const auto& [what, make] : doors()) {
        SCOPED_TRACE(what + " #" + std::to_string(index++));
        const Door door = make();
        // One object serves the whole walk, so this also expects that reading one option leaves
        // the others at their defaults.
        for (const auto& [name, option] : options()) {
            if (!door.has(name.c_str()))
                continue;
            const Value read = door.get(name.c_str());
            EXPECT_EQ(show(read), show(option.fresh)) << name;
        }
    }
}

// Used in both directions: as a value to set and as a value expected back.
struct Step {
    const char* option;
    Value value;
};

struct OptionCase {
    const char* what;
    // Applied in order, and the order can matter. Must not be empty, because the first option
    // decides whether a door takes part in the case. A door that has the first option must have
    // all the others of the case too.
    std::vector<Step> set;
    // Read after the last step of set. Values in between are not looked at, and options named here
    // need not have been set.
    std::vector<Step> expect;
};

// Two treatments of a bad number need different cases. A clamped one shows after a single step:
// quality 150 reads 100. An ignored one needs a known value before it: the downsampling target is
// set to 300, then 8 and 2401 are tried, and 300 must remain. Where no good value is set first,
// the expected one is the default, as with 450 for the monochrome resolution. The PdfVersion cases
// depend on order: version 200 must turn tagging on although PdfTag was set to 0 before it.
const OptionCase kCases[] = {
    { "stored", { { "PdfJPEGQuality", num(55) } }, { { "PdfJPEGQuality", num(55) } } },
    { "quality clamped low", { { "PdfJPEGQuality", num(0) } }, { { "PdfJPEGQuality", num(1) } } },
    { "quality clamped high", { { "PdfGrayscaleJPEGQuality", num(150) } }, { { "PdfGrayscaleJPEGQuality", num(100) } } },
    { "resolution clamped", { { "PdfRasterizeResolution", num(10) } }, { { "PdfRasterizeResolution", num(70) } } },
    { "resolution clamped high", { { "PdfRasterizeResolution", num(600) } }, { { "PdfRasterizeResolution", num(500) } } },
    { "target out of range ignored",
        { { "PdfImageDownSamplingTarget", num(300) }, { "PdfImageDownSamplingTarget", num(8) },
            { "PdfImageDownSamplingTarget", num(2401) } },
        { { "PdfImageDownSamplingTarget", num(300) } } },
    { "colour resolution up to 24000, monochrome only to 2400",
        { { "PdfImageDownSamplingDPI", num(24000) }, { "PdfMonochromeImageDownSamplingDPI", num(24000) } },
        { { "PdfImageDownSamplingDPI", num(24000) }, { "PdfMonochromeImageDownSamplingDPI", num(450) } } },
    { "unknown compression replaced",
        { { "PdfImageCompression", num(3) }, { "PdfImageCompression", num(7) }, { "PdfGrayscaleImageCompression", num(-1) } },
        { { "PdfImageCompression", num(0) }, { "PdfGrayscaleImageCompression", num(0) } } },
    { "encryption level out of range ignored", { { "PdfEncryptLevel", num(2) }, { "PdfEncryptLevel", num(4) } },
        { { "PdfEncryptLevel", num(2) } } },
    { "subset percentage out of range ignored",
        { { "PdfEmbedSubsetFontPercentage", num(101) }, { "PdfEmbedSubsetFontPercentage", num(-1) } },
        { { "PdfEmbedSubsetFontPercentage", num(100) } } },
    { "subset percentage 0 stored", { { "PdfEmbedSubsetFontPercentage", num(0) } },
        { { "PdfEmbedSubsetFontPercentage", num(0) } } },
    { "PDF/A-1b refuses permissions and signatures",
        { { "PdfVersion", num(400) }, { "PdfNoChanging", num(1) }, { "PdfSignature", num(1) },
            { "PdfEmbedAllFontsEx", num(0) } },
        { { "PdfNoChanging", num(0) }, { "PdfPrintingAllowed", num(2) }, { "PdfEmbedAllFontsEx", num(2) },
            { "PdfEmbedAllFonts", num(0) }, { "PdfSignature", num(0) } } },
    { "PDF/X-2 takes permissions, embeds all, always reports embedding faults",
        { { "PdfVersion", num(105) }, { "PdfNoChanging", num(1) }, { "PdfErrorOnEmbedFault", num(0) },
            { "PdfEmbedAllFontsEx", num(0) } },
        { { "PdfNoChanging", num(1) }, { "PdfErrorOnEmbedFault", num(1) }, { "PdfEmbedAllFontsEx", num(2) } } },
    { "unknown versions ignored",
        { { "PdfVersion", num(3) }, { "PdfVersion", num(102) }, { "PdfVersion", num(5) }, { "PdfVersion", num(304) } },
        { { "PdfVersion", num(3) } } },
    { "tagging refused under PDF 1.3", { { "PdfVersion", num(0) }, { "PdfTag", num(1) } }, { { "PdfTag", num(0) } } },
    { "tagging implied by PDF/A-1a", { { "PdfTag", num(0) }, { "PdfVersion", num(200) } }, { { "PdfTag", num(1) } } },
    { "no printing is printing permission 0", { { "PdfNoPrinting", num(1) } },
        { { "PdfNoPrinting", num(1) }, { "PdfPrintingAllowed", num(0) } } },
    { "any nonzero flag reads 1", { { "PdfLinearize", num(7) }, { "TwoPassFormatting", num(-2) } },
        { { "PdfLinearize", num(1) }, { "TwoPassFormatting", num(1) } } },
    { "pages and copies read their floor",
        { { "StartPage", num(-5) }, { "EndPage", num(-3) }, { "PrnCopies", num(0) }, { "StartVolume", num(0) } },
        { { "StartPage", num(1) }, { "EndPage", num(0) }, { "PrnCopies", num(1) }, { "StartVolume", num(1) } } },
    { "a page number beyond 32 bits saturates", { { "EndPage", num(5000000000L) } }, { { "EndPage", num(INT32_MAX) } } },
    { "switches set and cleared",
        { { "PrnCollate", num(1) }, { "BatchPrint", num(0) }, { "MultiVolume", num(1) } },
        { { "PrnCollate", num(1) }, { "BatchPrint", num(0) }, { "MultiVolume", num(1) } } },
    { "levels stored", { { "ExitLevel", num(4) }, { "ErrorStreamType", num(2) } },
        { { "ExitLevel", num(4) }, { "ErrorStreamType", num(2) } } },
    { "text in any script", { { "DocumentText", txt(u"<fo:root>Grüße € 𝄞</fo:root>") } },
        { { "DocumentText", txt(u"<fo:root>Grüße € 𝄞</fo:root>") } } },
    { "a later value replaces an earlier one", { { "DocumentURI", txt(u"a.fo") }, { "DocumentURI", txt(u"b.fo") } },
        { { "DocumentURI", txt(u"b.fo") } } },
    { "@SVGZ is SVG with compression", { { "PrinterName", txt(u"@SVGZ") } },
        { { "PrinterName", txt(u"@SVG") }, { "SvgGzipCompression", num(1) } } },
    { "output size parsed as a value", { { "PdfOutputWidth", txt(u"50%") }, { "PdfOutputHeight", txt(u"10cm") } },
        { { "PdfOutputWidth", txt(u"50%") }, { "PdfOutputHeight", txt(u"10cm") } } },
    { "watermark weight and style", { { "WatermarkFontWeight", txt(u"bold") }, { "WatermarkFontStyle", txt(u"italic") } },
        { { "WatermarkFontWeight", txt(u"bold") }, { "WatermarkFontStyle", txt(u"italic") } } },
    { "base URI held by the filter", { { "BaseURI", txt(u"http://example.org/base/") } },
        { { "BaseURI", txt(u"http://example.org/base/") } } },
    { "gdi flags", { { "GdiTextAntialias", num(1) } }, { { "GdiTextAntialias", num(1) }, { "GdiImageSmoothing", num(0) } } },
    { "svg numbers clamped",
        { { "SvgJPEGQuality", num(0) }, { "SvgRasterizeResolution", num(600) }, { "SvgImageDownsamplingDPI", num(-5) },
            { "SvgImageDownsamplingMethod", num(7) } },
        { { "SvgJPEGQuality", num(1) }, { "SvgRasterizeResolution", num(500) }, { "SvgImageDownsamplingDPI", num(0) },
            { "SvgImageDownsamplingMethod", num(1) } } },
    { "svg numbers kept",
        { { "SvgJPEGQuality", num(150) }, { "SvgRasterizeResolution", num(50) }, { "SvgImageDownsamplingMethod", num(3) },
            { "SvgSingleFileMaxPages", num(-4) } },
        { { "SvgJPEGQuality", num(100) }, { "SvgRasterizeResolution", num(70) }, { "SvgImageDownsamplingMethod", num(3) },
            { "SvgSingleFileMaxPages", num(-4) } } },
    { "svg image conversion outside 0..3 ignored",
        { { "SvgImageConversion", num(3) }, { "SvgImageConversion", num(4) } }, { { "SvgImageConversion", num(3) } } },
    { "svg kinds and flags stored",
        { { "SvgVersion", num(2) }, { "SvgImageProcessingType", num(3) }, { "SvgEmbedAllFonts", num(1) },
            { "SvgErrorOnEmbedFault", num(0) }, { "SvgSingleFile", num(1) }, { "SvgImageRename", num(1) },
            { "SvgSinglePageNumber", num(1) } },
        { { "SvgVersion", num(2) }, { "SvgImageProcessingType", num(3) }, { "SvgEmbedAllFonts", num(1) },
            { "SvgErrorOnEmbedFault", num(0) }, { "SvgSingleFile", num(1) }, { "SvgImageRename", num(1) },
            { "SvgSinglePageNumber", num(1) } } },
    { "svg texts, empty path and format read their stand-ins",
        { { "SvgFormat", txt(u"001") }, { "SvgImageCopyPath", txt(u"img/") }, { "SvgEmbedFonts", txt(u"A,B") },
            { "SvgImagePrefix", txt(u"p-") }, { "SvgFormat", txt(u"") }, { "SvgImageCopyPath", txt(u"") } },
        { { "SvgFormat", txt(u"1") }, { "SvgImageCopyPath", txt(u"./") }, { "SvgEmbedFonts", txt(u"A,B") },
            { "SvgImagePrefix", txt(u"p-") } } },
    { "svg maximum height: lengths and numbers only",
        { { "SvgSingleFileMaxHeight", txt(u"30cm") }, { "SvgSingleFileMaxHeight", txt(u"50%") },
            { "SvgSingleFileMaxHeight", txt(u"auto") } },
        { { "SvgSingleFileMaxHeight", txt(u"30cm") } } },
    { "svg maximum height as a plain number", { { "SvgSingleFileMaxHeight", txt(u"500") } },
        { { "SvgSingleFileMaxHeight", txt(u"500") } } },
    { "text encoding and end of line", { { "TextEncoding", txt(u"Shift_JIS") }, { "TextEolMarker", txt(u"lF") },
            { "TextEolMarker", txt(u"CR LF") } },
        { { "TextEncoding", txt(u"Shift_JIS") }, { "TextEolMarker", txt(u"lf") } } },
    { "an empty end of line reads CRLF", { { "TextEolMarker", txt(u"CR") }, { "TextEolMarker", txt(u"") } },
        { { "TextEolMarker", txt(u"crlf") } } },
    { "MIF and INX stored", { { "MifOutputMode", num(2) }, { "MifIpMode", num(1) }, { "InxOutputMode", num(1) } },
        { { "MifOutputMode", num(2) }, { "MifIpMode", num(1) }, { "InxOutputMode", num(1) } } },
    { "CGM factor stored", { { "CgmMetricScalingFactor", num(3) } }, { { "CgmMetricScalingFactor", num(3) } } },
    { "external processor and its parameter format",
        { { "ExternalXSLT", txt(u"xsltproc -o %3 %param %2 %1") }, { "XSLTParamFormat", txt(u"--param %p %v") } },
        { { "ExternalXSLT", txt(u"xsltproc -o %3 %param %2 %1") }, { "XSLTParamFormat", txt(u"--param %p %v") } } },
};

TEST(OptionTableTest, CasesThroughEveryDoor)
{
    for (const OptionCase& c : kCases) {
        for (const auto& [what, make] : doors()) {
            // A new object for each pair of case and door, so that a version or clamp from one
            // case cannot colour the next.
            const Door door = make();
            // The class and the C functions lack some options, and such a case is passed over
            // there without a message.
            if (!door.has(c.set.front().option))
                continue;
            SCOPED_TRACE(std::string(c.what) + " through the " + what);
            for (const Step& s : c.set)
                door.set(s.option, s.value);
            for (const Step& e : c.expect)
                EXPECT_EQ(show(door.get(e.option)), show(e.value)) << e.option;
        }
    }
}

TEST(OptionTableTest, ClearRestoresTheDefaultsAndKeepsTheTexts)
{
    RynIfObject object;
    // Goes through the interface object because it alone reaches every entry of the table.
    for (const auto& [name, option] : options()) {
        // A setter may refuse or alter these values, and a flag turns 3 into true. That does no
        // harm: after clear() only the texts listed in kept must have taken the value as given.
        if (option.text)
            option.ifSet(object, txt(u"changed"));
        else
            option.ifSet(object, num(3));
    }
    object.clear();
    // The texts of the document and the style sheet, the title and the
    // filter's base URI survive.
    const std::map<std::string, const char16_t*> kept = {
        { "DocumentText", u"changed" }, { "StylesheetText", u"changed" }, { "StylesheetTitle", u"changed" },
        { "BaseURI", u"changed" }, { "FormwrightCmd", u"changed" } };
    // An option missing from kept must be back at its default, so a new one that is meant to
    // survive clear() has to be added there. A name in kept that matches no option would go
    // unnoticed, as the walk follows the option table.
    for (const auto& [name, option] : options()) {
        const auto k = kept.find(name);
        const Value expected = k != kept.end() ? txt(k->second) : option.fresh;
        EXPECT_EQ(show(option.ifGet(object)), show(expected)) << name;
    }
}

TEST(OptionTableTest, MembersOutsideThePattern)
{
    RynIfObject object;
    object.addOptionFileURI(u"one.xml");
    object.addOptionFileURI(u"two.xml");
    EXPECT_EQ(object.getOptionFileCount(), 2);
    // An index below zero is taken as the first entry, and the index just past the end gives a
    // text instead of failing.
    EXPECT_EQ(object.getOptionFileURI(-5), u"one.xml");
    EXPECT_EQ(object.getOptionFileURI(1), u"two.xml");
    EXPECT_EQ(object.getOptionFileURI(object.getOptionFileCount()), u"");

    // The directory works with or without a slash at its end, and ".." is resolved:
    // "../other/doc.fo" under /work/dir/ gives /work/other/doc.fo. Absolute paths and URIs with a
    // scheme ignore the directory.
    EXPECT_EQ(RynIfObject::getFullPath(u"/work/dir", u"doc.fo"), u"/work/dir/doc.fo");
    EXPECT_EQ(RynIfObject::getFullPath(u"/work/dir/", u"../other/doc.fo"), u"/work/other/doc.fo");
    EXPECT_EQ(RynIfObject::getFullPath(u"/work/dir", u"/abs/doc.fo"), u"/abs/doc.fo");
    EXPECT_EQ(RynIfObject::getFullPath(u"/work/dir", u"http://example.org/a.fo"), u"http://example.org/a.fo");
    // These names are no paths and must come back unchanged. Joined like a file name, the second
    // would turn into /work/dir/@STDIN.
    for (const char16_t* special : { u"", u"@STDIN", u"@STDOUT" })
        EXPECT_EQ(RynIfObject::getFullPath(u"/work/dir", special), special);

    // The document's own URI serves as the base until a base URI is set, which then takes
    // precedence.
    object.setDocumentURI(u"doc.fo");
    EXPECT_EQ(object.getBaseUri4Formatting(), u"doc.fo");
    object.setBaseURI(u"http://example.org/");
    EXPECT_EQ(object.getBaseUri4Formatting(), u"http://example.org/");

    // The create functions hand over objects that the caller must delete, so each goes straight
    // into a unique_ptr.
    std::unique_ptr<UnicodeString> s(RynIfObject::createRyString());
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isEmpty());
    s->append(u"filled");
    const RynCommon::RyUri base(u"http://example.org/a/b.fo", KwCommonNS::KwUri::URISTR_URI);
    // Resolving replaces the last segment of the base, so b.fo gives way to c.xsl. The absolute
    // reference further down drops the base altogether.
    std::unique_ptr<RynCommon::RyUri> relative(RynIfObject::createRyUri(base, u"c.xsl"));
    EXPECT_EQ(relative->toString(), u"http://example.org/a/c.xsl");
    std::unique_ptr<RynCommon::RyUri> absolute(RynIfObject::createRyUri(base, u"http://other.org/d.xsl"));
    EXPECT_EQ(absolute->toString(), u"http://other.org/d.xsl");
    EXPECT_FALSE(object.getSvgDmX());
    // The setter takes a text beside the flag and so does not fit the one-value accessors of the
    // table.
    object.setSvgDmX(true, u"params");
    EXPECT_TRUE(object.getSvgDmX());
    // Repeated calls must give the same formatter, since settings reached through it would
    // otherwise be lost between calls.
    EXPECT_EQ(object.getFormatter(), object.getFormatter());
    EXPECT_EQ(RynIfObject::getIfErrorLevel(0), RYN_ELVL_NONE);
}

TEST(OptionTableTest, XsltParametersAreWalkedInNameOrderFromTheReachedPosition)
{
    RynIfObject object;
    // Set out of order and with b twice: the later value replaces the earlier, leaving a=1 and
    // b=3.
    object.setXSLTParam(u"b", u"2");
    object.setXSLTParam(u"a", u"1");
    object.setXSLTParam(u"b", u"3");
    // The dashes are placeholders that the first call must overwrite.
    UnicodeString name(u"-");
    UnicodeString value(u"-");
    // Without advance the walk stays where it is.
    ASSERT_TRUE(object.getNextXSLTParam(name, value, false));
    EXPECT_EQ(name + u"=" + value, u"a=1");
    std::vector<UnicodeString> walked;
    // The first round meets a=1 once more, because the look without advance did not move the walk.
    while (object.getNextXSLTParam(name, value, true))
        walked.push_back(name + u"=" + value);
    EXPECT_EQ(walked, (std::vector<UnicodeString> { u"a=1", u"b=3" }));
    // The call that ended the loop returned false and left both outputs as they were.
    EXPECT_EQ(name + u"=" + value, u"b=3");
    // A parameter added later is met where the walk stands; clearing the
    // parameters does not move it back.
    object.setXSLTParam(u"c", u"4");
    ASSERT_TRUE(object.getNextXSLTParam(name, value, true));
    EXPECT_EQ(name, u"c");
    object.clearXSLTParam();
    object.setXSLTParam(u"z", u"5");
    // Three parameters have been passed by now, a, b and c. As z sorts after c, a walk that
    // remembered the last name would find it. The false shows that the position is a count: it
    // stands at three while one parameter exists.
    EXPECT_FALSE(object.getNextXSLTParam(name, value, true));
    // Unlike clearXSLTParam(), this puts the walk back at the start, so z is found.
    object.clear();
    object.setXSLTParam(u"z", u"5");
    EXPECT_TRUE(object.getNextXSLTParam(name, value, true));
}

TEST(OptionTableTest, TheExternalProcessorSwitchesMSXMLOffEvenWhenEmpty)
{
    RynIfObject object;
    // A reference into the object's own settings, so the second check sees the change made by the
    // setter.
    RynEngine::XSLTSettings& xslt = *object.getFormatter()->getSettings()->getXSLTSettings();
    // Relies on OYL60_XSLT_COMMAND being absent from the environment, as a command given there
    // would have switched this off already.
    EXPECT_TRUE(xslt.isUseMSXML());
    object.setExternalXSLT(u"");
    EXPECT_FALSE(xslt.isUseMSXML());
}

// The environment's processor and parameter format are the defaults of
// every fresh or cleared object; an empty command or "@MSXML" keeps MSXML.
TEST(OptionTableTest, TheEnvironmentGivesTheProcessorDefaults)
{
    struct Restore {
        // Runs however the test is left, so later tests in the same process see neither variable.
        // It removes them and does not bring back values they had before.
        ~Restore()
        {
            unsetenv("OYL60_XSLT_COMMAND");
            unsetenv("OYL60_XSLT_PARAM");
        }
    } restore;
    // Longer than any fixed buffer: kept whole.
    const std::string longCommand = "  xsltproc " + std::string(1500, 'x') + " %2 %1 ";
    setenv("OYL60_XSLT_COMMAND", longCommand.c_str(), 1);
    // The leading space is deliberate: the parameter format must come back with it, while the
    // command is trimmed at both ends.
    setenv("OYL60_XSLT_PARAM", " --stringparam %p %v", 1);
    {
        // Has to be created after setenv, because a fresh object takes its defaults from the
        // environment as it is at that moment.
        RynIfObject object;
        const UnicodeString trimmed = UnicodeString::fromUTF8(longCommand).trim();
        EXPECT_EQ(object.getExternalXSLT(), trimmed);
        EXPECT_EQ(object.getXSLTParamFormat(), u" --stringparam %p %v");
        EXPECT_FALSE(object.getFormatter()->getSettings()->getXSLTSettings()->isUseMSXML());
        object.setExternalXSLT(u"other");
        // Must bring back the environment's command, not the "other" just set and not an unset
        // state.
        object.clear();
        EXPECT_EQ(object.getExternalXSLT(), trimmed);
    }
    for (const char* msxml : { "", " @MSXML " }) {
        SCOPED_TRACE(msxml);
        setenv("OYL60_XSLT_COMMAND", msxml, 1);
        RynIfObject object;
        EXPECT_TRUE(object.getFormatter()->getSettings()->getXSLTSettings()->isUseMSXML());
        EXPECT_EQ(object.getExternalXSLT(), UnicodeString::fromUTF8(msxml).trim());
    }
    unsetenv("OYL60_XSLT_COMMAND");
    unsetenv("OYL60_XSLT_PARAM");
    // With the variables gone, a new object has the plain defaults again, which shows that the
    // environment is not remembered from earlier objects.
    RynIfObject object;
    EXPECT_TRUE(object.getFormatter()->getSettings()->getXSLTSettings()->isUseMSXML());
    EXPECT_EQ(object.getXSLTParamFormat(), u"");
}

// An option file that asks for another MSXML version gets a new filter,
// which forgets the base URI of the old one.
TEST(OptionTableTest, AnOptionFileChangingTheMSXMLVersionRebuildsTheFilter)
{
    const std::string path = ::testing::TempDir() + "/xslt-version-options.xml";
    // Replaces the whole file on each call. The ASSERT leaves only this lambda, so after a failed
    // open the test itself carries on.
    auto write = [&path](const char* version) {
        std::FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_TRUE(f);
        std::fprintf(f, "<formatter-config><xslt msxmlver=\"%s\"/></formatter-config>", version);
        std::fclose(f);
    };
    RynIfObject object;
    // Serves as a marker: the filter holds the base URI, so losing it tells that the filter was
    // replaced.
    object.setBaseURI(u"http://example.org/");
    write("4");
    object.addOptionFileURI(UnicodeString::fromUTF8(path));
    // Version 4 is the kind the filter was made for.
    EXPECT_EQ(object.getBaseURI(), u"http://example.org/");
    write("6");
    // The same path is added a second time and must be read again at once, as the checks that
    // follow expect the new version without any formatting run.
    object.addOptionFileURI(UnicodeString::fromUTF8(path));
    EXPECT_EQ(object.getFormatter()->getSettings()->getXSLTSettings()->getMSXML(),
        RynEngine::XSLTSettings::MSXML_6);
    EXPECT_EQ(object.getBaseURI(), u"");
    std::remove(path.c_str());
}

TEST(OptionTableTest, StandAloneTransformationsReportTheFiltersErrors)
{
    RynIfObject object;
    try {
        object.transform(u"doc.xml", u"style.xsl", u"out.fo");
        // Reached only if transform() returns normally. Without it, a call that wrongly succeeds
        // would let the test pass.
        ADD_FAILURE() << "no error";
    } catch (const KwCommonNS::KwError& e) {
        // No external processor is configured.
        EXPECT_EQ(e.getErrorCode(), 8193);
    }
    KwCommonNS::KwPtr<KwCommonNS::KwDocument> result;
    try {
        // The overload that delivers a document in memory. Any nonzero code will do here, unlike
        // the exact one expected above.
        object.transform(nullptr, nullptr, result);
        ADD_FAILURE() << "no error";
    } catch (const KwCommonNS::KwError& e) {
        EXPECT_NE(e.getErrorCode(), 0);
    }
    // A failed transformation must leave the caller's pointer empty.
    EXPECT_FALSE(result);
    EXPECT_NE(object.getTransformer(), nullptr);
    // The in-process processor stands for every kind.
    EXPECT_TRUE(object.isMSXMLInstalled());
}

} // namespace
} // namespace RynInterface
