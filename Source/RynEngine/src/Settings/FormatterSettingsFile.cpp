// The formatter section of option setting files: the attributes of the
// section element, read in document order and written in the order of one
// table, and the child elements that carry the collections.

#include <RynEngine/Settings/FormatterSettings.h>

#include <RynCommon/RyOptionFile.h>

#include <KwCommon/KwChar.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwUnitType.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>

#include <unicode/utf16.h>

#include <algorithm>
#include <iterator>
#include <span>

namespace RynEngine {

using RynCommon::RyOptionFileReport;
namespace OptionFile = RynCommon::OptionFile;

namespace {

// One attribute of the section element: its text, its parsed value, and
// the base URI of the file being read.
struct Attr {
    // The text as written, which the normalize row reads; the other rows use the parsed value.
    // Both are references to what load() holds for the current attribute, so an Attr must not be
    // kept after the read call.
    const UnicodeString& text;
    const KwValue& value;
    // Needed by the sRGB row to resolve a relative reference.
    const RyUri& base;
};

// Tells a boolean from other text. The boolean rows store isTrue() in any case, so this result
// decides only whether load() reports the attribute.
bool isBool(const KwValue& v)
{
    return v.isTrue() || v.isFalse();
}

// Has to agree with isPositive() behind the setters, which give no sign of a refusal. If the two
// differed, a value could be dropped without a report, or reported although it was stored.
bool positive(const KwLength& l)
{
    return l.getValue() > 0; // auto (NaN) is not
}

// An absolute length, a percentage or a length in pixels.
bool isMarginValue(const KwValue& v)
{
    return v.isAbsoluteLength() || v.isPercentage() || v.getUnitType() == KW_UNIT_PX;
}

// Parses a keyword the way load() parses the attribute's text, so that the two values can be
// compared.
KwValue word(const char16_t* text)
{
    return KwParser::parse(UnicodeString(text), 0);
}

UnicodeString boolText(bool on)
{
    return KwValue(on).toString();
}

UnicodeString intText(int32_t n)
{
    return KwValue(n).toString();
}

UnicodeString numberText(float f)
{
    return KwValue(f, KW_UNIT_NUMBER).toString();
}

UnicodeString lengthText(const KwLength& l)
{
    return KwValue(l).toString();
}

// The written form of default-lang, default-lang2, default-CJK and the language of the spacing
// elements; script-language-in-CJK is written with toString() instead.
UnicodeString langText(const RyLang& lang)
{
    return lang.toISO3String();
}

KwName nameOf(const char16_t* text)
{
    return KwName(UnicodeString(text));
}

// Writes the attribute without a namespace, since load() passes over attributes that have one.
void put(KwXmlSerializer* s, const char16_t* key, const UnicodeString& value)
{
    s->attribute(KwName(), nameOf(key), value);
}

UnicodeString attributeText(const KwXmlParser& p, const char16_t* key)
{
    return p.getAttributeValue(KwName(), nameOf(key));
}

// Takes a copy because trim() changes the string in place.
UnicodeString trimmed(UnicodeString text)
{
    return text.trim();
}

// The normalization modes by their written names.
struct NormalizeName {
    const char16_t* name;
    UNormalizationMode mode;
};
// The names are in upper case because the reader converts the text to upper case before it
// compares. UNORM_NONE has no entry: the reader tests the word NONE by itself, and the writer
// leaves the attribute out for that mode.
constexpr NormalizeName kNormalize[] = {
    { u"NFC", UNORM_NFC },
    { u"NFKC", UNORM_NFKC },
    { u"NFD", UNORM_NFD },
    { u"NFKD", UNORM_NFKD },
};

// Reads a GS1-128 identifier and format into a record; false when either
// is not valid.
bool readGS1(
    const UnicodeString& ai, const UnicodeString& format, RynGraphicBarcode::GS1_128_AI& record)
{
    // Accepts ASCII digits only, because the values are taken by subtracting the character 0.
    auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    // On a false return the record may be partly filled, so the caller may use it only after true.
    record.init();
    const int32_t n = ai.length();
    // The length is settled before any character is read, so the indexes below stay inside the
    // text.
    if (n < 2 || n > 4)
        return false;
    // Two characters have to be plain digits, and a leading zero is fine: 01 passes, 3* does not.
    if (n == 2 && !(digit(ai[0]) && digit(ai[1])))
        return false;
    if (n >= 3) {
        // With three or four characters the first must not be 0, so 013 is refused.
        if (!(ai[0] >= u'1' && ai[0] <= u'9'))
            return false;
        for (int32_t i = 1; i < n - 1; ++i)
            if (!digit(ai[i]))
                return false;
        // An asterisk may stand only in the last place: 310* passes, while 31** has already failed
        // in the loop above.
        if (!digit(ai[n - 1]) && ai[n - 1] != u'*')
            return false;
    }
    // The asterisk is stored as 255, which no digit can give: 310* becomes 3, 1, 0, 255 with a
    // digitCount of 4.
    record.digitCount = static_cast<uint8_t>(n);
    for (int32_t i = 0; i < n; ++i)
        record.digits[i] = ai[i] == u'*' ? 255 : static_cast<uint8_t>(ai[i] - u'0');

    if (format.isEmpty())
        return false;
    const char16_t type = format[0];
    if (type != u'N' && type != u'X' && type != u'n' && type != u'x')
        return false;
    // Lower and upper case mean the same type. Subtracting 0x20 turns an ASCII small letter into
    // its capital: n (0x6E) becomes N (0x4E).
    record.dataType = static_cast<uint8_t>(type == u'n' || type == u'x' ? type - 0x20 : type);
    int32_t i = 1;
    // A number of digits, kept within what one byte holds.
    auto number = [&]() {
        int value = 0;
        while (i < format.length() && digit(format[i])) {
            // The limit is applied after each digit, so a long run of digits cannot overflow the
            // int.
            value = std::min(value * 10 + (format[i] - u'0'), 1000);
            ++i;
        }
        return value;
    };
    // Stands when no number follows the type: n alone gives a minimum of 1, and n-20 gives 1 and
    // 20.
    int minimum = 1;
    if (i < format.length() && digit(format[i]))
        minimum = number();
    // Zero records that no range was given: n6 gives 6 and 0, n2-8 gives 2 and 8.
    int maximum = 0;
    if (i < format.length()) {
        // Only a hyphen may follow the type and its first number, so n..20 is refused.
        if (format[i] != u'-')
            return false;
        ++i;
        // A hyphen needs a number after it; the length is tested first so that n2- does not read
        // past the end.
        if (i >= format.length() || !digit(format[i]))
            return false;
        maximum = number();
        // Refuses a range that runs backwards, such as n8-2; equal ends, as in n8-8, pass.
        if (minimum > maximum)
            return false;
    }
    record.minLength = static_cast<uint8_t>(minimum);
    record.maxLength = static_cast<uint8_t>(maximum);
    return true;
}

} // namespace

// The attribute table and the child readers; a friend of the section.
struct FormatterOptionFile {
    using FS = FormatterSettings;
    // Applies an attribute; false when its value was refused (the option
    // keeps its value) or is no value of its kind.
    using Reader = bool (*)(FS&, const Attr&);
    // Writes the attribute under the key when its condition holds.
    using Writer = void (*)(const FS&, KwXmlSerializer*, const char16_t* key);
    // Ties an attribute name to its reader and writer, so both directions of an option are changed
    // in one place. Plain function pointers are enough, because the settings come in as an
    // argument.
    struct Row {
        const char16_t* key;
        Reader read;
        Writer write; // null: never written
    };

    static std::span<const Row> rows();
    static const Row* findRow(const UnicodeString& key);
    static void writeAttributes(const FS& fs, KwXmlSerializer* s);
    static void loadChildren(FS& fs, KwXmlParser* parser, RyOptionFileReport* report);
    static void loadSpacing(FS& fs, const KwXmlParser& p,
        std::map<char16_t, KwValue> Ry_EUPunctuationSpaces::*kind, RyOptionFileReport* report);
    static void loadScriptChar(FS& fs, const KwXmlParser& p);
    static void loadScriptLanguage(FS& fs, const KwXmlParser& p);
    static void loadUserCSS(FS& fs, KwXmlParser* p);
    static void loadMarkers(FS& fs, const KwXmlParser& p);
    static void loadGS1(FS& fs, const KwXmlParser& p);
    static void saveChildren(const FS& fs, KwXmlSerializer* s);
};

namespace {

using FS = FormatterSettings;
using Row = FormatterOptionFile::Row;

} // namespace

// Rows in the order they are written; readers take the first row whose key
// equals the attribute's.
std::span<const FormatterOptionFile::Row> FormatterOptionFile::rows()
{
// Row for a bool field. The value is stored before its kind is checked, so text that is no boolean
// stores what isTrue() gives and is reported. WHEN is an expression that may use the writer's f:
// with true the attribute is written in any state, with the field itself only while the option is
// on.
#define OYL_BOOL_ROW(KEY, FIELD, WHEN)                                                             \
    Row                                                                                            \
    {                                                                                              \
        KEY,                                                                                       \
            [](FS& f, const Attr& a) {                                                             \
                f.FIELD = a.value.isTrue();                                                        \
                return isBool(a.value);                                                            \
            },                                                                                     \
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {                               \
                if (WHEN)                                                                          \
                    put(s, k, boolText(f.FIELD));                                                  \
            }                                                                                      \
    }
// Row for a float field. The kind is checked first here, so text that is no number leaves the
// stored value alone.
#define OYL_NUMBER_ROW(KEY, FIELD)                                                                 \
    Row                                                                                            \
    {                                                                                              \
        KEY,                                                                                       \
            [](FS& f, const Attr& a) {                                                             \
                if (!a.value.isNumeric())                                                          \
                    return false;                                                                  \
                f.FIELD = a.value.getRealValue(KW_UNIT_NONE);                                      \
                return true;                                                                       \
            },                                                                                     \
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {                               \
                put(s, k, numberText(f.FIELD));                                                    \
            }                                                                                      \
    }
// Row for an int field. Unlike the float row it stores before it checks, so text that is no number
// is reported but still replaces the field with what getIntegerValue() gives.
#define OYL_INT_ROW(KEY, FIELD)                                                                    \
    Row                                                                                            \
    {                                                                                              \
        KEY,                                                                                       \
            [](FS& f, const Attr& a) {                                                             \
                f.FIELD = a.value.getIntegerValue();                                               \
                return a.value.isNumeric();                                                        \
            },                                                                                     \
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {                               \
                put(s, k, intText(f.FIELD));                                                       \
            }                                                                                      \
    }
// Row for a length with a checking setter. The setter drops zero, negative and auto lengths
// silently, so the reader repeats the test on the same length to tell load() about it: 0pt is
// reported and the old width stays.
#define OYL_LENGTH_ROW(KEY, SETTER, FIELD)                                                         \
    Row                                                                                            \
    {                                                                                              \
        KEY,                                                                                       \
            [](FS& f, const Attr& a) {                                                             \
                const KwLength l = a.value.getLengthValue();                                       \
                f.SETTER(l);                                                                       \
                return positive(l);                                                                \
            },                                                                                     \
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {                               \
                put(s, k, lengthText(f.FIELD));                                                    \
            }                                                                                      \
    }
// Row for a page margin. The check is stricter than the setter's, which looks only for a negative
// number: here the value must also be an absolute length, a percentage or a length in pixels. So
// 10% passes, and -5mm is reported and not stored.
#define OYL_MARGIN_ROW(KEY, SETTER, FIELD)                                                         \
    Row                                                                                            \
    {                                                                                              \
        KEY,                                                                                       \
            [](FS& f, const Attr& a) {                                                             \
                if (!isMarginValue(a.value) || a.value.getRealValue() < 0)                         \
                    return false;                                                                  \
                f.SETTER(a.value);                                                                 \
                return true;                                                                       \
            },                                                                                     \
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {                               \
                put(s, k, f.FIELD.toString());                                                     \
            }                                                                                      \
    }
// Row for a printer mark length. The negated comparison refuses NaN as well as negative numbers.
// Two of these options have a second key for the same field; WRITTEN is false for that one, so
// that a saved file holds the option once. The casts to Writer give both arms of the conditional
// one type, which a lambda and a null pointer lack.
#define OYL_MARK_ROW(KEY, SETTER, FIELD, WRITTEN)                                                  \
    Row                                                                                            \
    {                                                                                              \
        KEY,                                                                                       \
            [](FS& f, const Attr& a) {                                                             \
                if (!a.value.isAbsoluteLength() || !(a.value.getRealValue() >= 0))                 \
                    return false;                                                                  \
                f.SETTER(a.value.getLengthValue());                                                \
                return true;                                                                       \
            },                                                                                     \
            WRITTEN ? Writer([](const FS& f, KwXmlSerializer* s, const char16_t* k) {              \
                put(s, k, lengthText(f.FIELD));                                                    \
            })                                                                                     \
                    : Writer(nullptr)                                                              \
    }
// Row for a bool that the file holds as a number, on from ON upwards. With ON at 5, a 7 reads as
// on and is written as 5, and a 3 reads as off and is written as 4. Loading and saving thus keeps
// the side of the threshold but not the number itself.
#define OYL_MODE_ROW(KEY, FIELD, ON)                                                               \
    Row                                                                                            \
    {                                                                                              \
        KEY,                                                                                       \
            [](FS& f, const Attr& a) {                                                             \
                f.FIELD = a.value.getIntegerValue() >= ON;                                         \
                return a.value.isNumeric();                                                        \
            },                                                                                     \
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {                               \
                put(s, k, intText(f.FIELD ? ON : ON - 1));                                         \
            }                                                                                      \
    }
// Row for free text, which is never refused. An empty text is not written.
#define OYL_TEXT_ROW(KEY, FIELD)                                                                   \
    Row                                                                                            \
    {                                                                                              \
        KEY,                                                                                       \
            [](FS& f, const Attr& a) {                                                             \
                f.FIELD = a.value.getStringValue();                                                \
                return true;                                                                       \
            },                                                                                     \
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {                               \
                if (!f.FIELD.isEmpty())                                                            \
                    put(s, k, f.FIELD);                                                            \
            }                                                                                      \
    }

    // The lambdas capture nothing, so they turn into plain function pointers and the table can be
    // constexpr. It is static because the returned span points into it. The lambdas stand inside a
    // member of the friend struct, which lets them reach the settings' own fields.
    static constexpr Row kRows[] = {
        { u"default-page-width",
            [](FS& f, const Attr& a) {
                f.setDefaultPageWidth(a.value);
                // Repeats the setter's rule, because the setter does not tell whether it stored
                // the value. The original value with its unit is what gets stored and written.
                return positive(a.value.getLengthValue());
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                put(s, k, f.defaultPageWidth_.toString());
            } },
        { u"default-page-height",
            [](FS& f, const Attr& a) {
                f.setDefaultPageHeight(a.value);
                return positive(a.value.getLengthValue());
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                put(s, k, f.defaultPageHeight_.toString());
            } },
        OYL_LENGTH_ROW(u"default-font-size", setDefaultFontSize, defaultFontSize_),
        { u"normal-line-height",
            [](FS& f, const Attr& a) {
                const float v = a.value.getRealValue(KW_UNIT_NONE);
                f.setNormalLineHeight(v);
                return a.value.isNumeric() && v > 0;
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                put(s, k, numberText(f.normalLineHeight_));
            } },
        { u"default-color",
            [](FS& f, const Attr& a) {
                const KwColor c = a.value.getColorValue();
                f.setDefaultColor(c);
                // The same two tests as in setDefaultColor(), so a reported colour is one that was
                // not stored.
                return !c.isInvalid() && !c.isTransparent();
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                put(s, k, KwValue(f.defaultColor_).toString());
            } },
        OYL_LENGTH_ROW(u"border-thin-width", setBorderThinWidth, borderThinWidth_),
        OYL_LENGTH_ROW(u"border-medium-width", setBorderMediumWidth, borderMediumWidth_),
        OYL_LENGTH_ROW(u"border-thick-width", setBorderThickWidth, borderThickWidth_),
        { u"pxpi",
            [](FS& f, const Attr& a) {
                const float v = a.value.getRealValue(KW_UNIT_NONE);
                f.setPxpi(v);
                // The bounds are those of setPxpi(); a change to one has to be made in the other.
                return a.value.isNumeric() && v >= 1.0f && v <= 1000000.0f;
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                // The settings hold the size of a pixel, not the resolution, so the number is
                // computed back: 96 is kept as 1/96 inch and written as about 96.
                put(s, k, numberText(f.getPxpi()));
            } },
        { u"default-lang",
            [](FS& f, const Attr& a) {
                f.defaultLang_ = RyLang(a.value.getStringValue());
                return true;
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                put(s, k, langText(f.defaultLang_));
            } },
        { u"default-lang2",
            [](FS& f, const Attr& a) {
                f.defaultLang2_ = RyLang(a.value.getStringValue());
                return true;
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                put(s, k, langText(f.defaultLang2_));
            } },
        { u"default-CJK",
            [](FS& f, const Attr& a) {
                // setDefaultCJK() may choose another language than the text names, and the chosen
                // one is what gets written back.
                f.setDefaultCJK(RyLang(a.value.getStringValue()));
                return true;
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                put(s, k, langText(f.defaultCJK_));
            } },
        OYL_BOOL_ROW(u"pair-kerning", pairKerning_, true),
        OYL_BOOL_ROW(u"latin-ligature", latinLigature_, true),
        OYL_BOOL_ROW(u"convert-double-prime-quatation-mark", convertDoublePrimeQuatation_,
            f.convertDoublePrimeQuatation_),
        { u"punctuation-trim",
            [](FS& f, const Attr& a) {
                // One attribute carries three states in two flags: adjacent-half sets both, true
                // sets the first alone, and false sets neither. The word has to be tested before
                // the boolean branch, which clears the second flag.
                if (a.value == word(u"adjacent-half")) {
                    f.punctuationTrimJ_ = f.punctuationTrimJAdjacentHalf_ = true;
                    return true;
                }
                f.punctuationTrimJ_ = a.value.isTrue();
                // Lets a plain true in a later file undo an adjacent-half from an earlier one.
                f.punctuationTrimJAdjacentHalf_ = false;
                return isBool(a.value);
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                // The second flag is looked at first, since the first is on in that state too and
                // would give a plain true.
                put(s, k,
                    f.punctuationTrimJAdjacentHalf_ ? UnicodeString(u"adjacent-half")
                                                    : boolText(f.punctuationTrimJ_));
            } },
        OYL_BOOL_ROW(u"hanging-punctuation-with-trim", hangingPunctuationWithTrim_,
            f.hangingPunctuationWithTrim_),
        OYL_BOOL_ROW(u"text-autospace", textAutospaceJ_, true),
        { u"fixed-width-space-treatment",
            [](FS& f, const Attr& a) {
                // The third state next to on and off. Text that is neither this name nor a boolean
                // ends as what isTrue() gives, and is reported.
                if (a.value.getNameValue() == KwName(KN_always)) {
                    f.fixedWidthSpaceTreatment_ = FS::FIXEDWIDTHSPACE_ALWAYS;
                    return true;
                }
                f.fixedWidthSpaceTreatment_
                    = a.value.isTrue() ? FS::FIXEDWIDTHSPACE_ON : FS::FIXEDWIDTHSPACE_OFF;
                return isBool(a.value);
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                put(s, k,
                    f.fixedWidthSpaceTreatment_ == FS::FIXEDWIDTHSPACE_ALWAYS
                        ? UnicodeString(u"always")
                        : boolText(f.fixedWidthSpaceTreatment_ == FS::FIXEDWIDTHSPACE_ON));
            } },
        OYL_NUMBER_ROW(u"thin-space-width", thinSpaceWidth_),
        OYL_NUMBER_ROW(u"hair-space-width", hairSpaceWidth_),
        { u"vertical-underline-side",
            [](FS& f, const Attr& a) {
                const KwName side = a.value.getNameValue();
                // Checked before storing, so any other name leaves the side as it was.
                if (side != KwName(KN_auto) && side != KwName(KN_left) && side != KwName(KN_right))
                    return false;
                f.verticalUnderlineSide_ = side;
                return true;
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                put(s, k, f.verticalUnderlineSide_.toString());
            } },
        OYL_NUMBER_ROW(u"punctuation-spacing", jPunctTrimRatio_),
        OYL_NUMBER_ROW(u"text-autospace-width", jAutospaceRatio_),
        { u"table-auto-layout-limit",
            [](FS& f, const Attr& a) {
                f.setTableAutoLayoutLimit(a.value.getIntegerValue());
                return a.value.isNumeric();
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                put(s, k, intText(f.tableAutoLayoutLimit_));
            } },
        OYL_BOOL_ROW(u"default-from-page-master-region", defaultFromPageMasterRegion_, true),
        { u"normalize",
            [](FS& f, const Attr& a) {
                // Works on the raw text in upper case, so nfc and NFC name the same mode.
                UnicodeString text(a.text);
                text.toUpper();
                // Reset before the search, so an unknown name ends as no normalization and does
                // not keep the earlier mode.
                f.normalize_ = UNORM_NONE;
                for (const NormalizeName& n : kNormalize)
                    if (text == n.name)
                        f.normalize_ = n.mode;
                // After the loop UNORM_NONE can mean the word none or an unknown name. Only the
                // word counts as accepted; the other is reported.
                return f.normalize_ != UNORM_NONE || text == u"NONE";
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                // init() starts with this mode, so a file without the attribute says the same.
                if (f.normalize_ == UNORM_NONE)
                    return;
                UnicodeString text(u"none");
                for (const NormalizeName& n : kNormalize)
                    if (f.normalize_ == n.mode)
                        text = n.name;
                put(s, k, text);
            } },
        { u"append-non-starter-characters",
            [](FS& f, const Attr& a) {
                f.appendNonStarterCharacters_ = a.value.getStringValue();
                return true;
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                if (!f.appendNonStarterCharacters_.isEmpty())
                    put(s, k, f.appendNonStarterCharacters_);
            } },
        { u"append-non-end-of-line-characters",
            [](FS& f, const Attr& a) {
                f.appendNonEndOfLineCharacters_ = a.value.getStringValue();
                return true;
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                if (!f.appendNonEndOfLineCharacters_.isEmpty())
                    put(s, k, f.appendNonEndOfLineCharacters_);
            } },
        OYL_NUMBER_ROW(u"text-kashida-space", textKashidaSpace_),
        OYL_NUMBER_ROW(u"oblique-skew", obliqueSkew_),
        OYL_NUMBER_ROW(u"bold-ratio", boldRatio_),
        { u"text-decoration-mode",
            [](FS& f, const Attr& a) {
                f.textDecorationMode_
                    = static_cast<FS::TEXTDECORATIONMODE>(a.value.getIntegerValue());
                return a.value.isNumeric();
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                put(s, k, intText(f.textDecorationMode_));
            } },
        OYL_INT_ROW(u"text-underline-mode", textUnderlineMode_),
        OYL_BOOL_ROW(u"two-pass-formatting", twoPassFormatting_, true),
        OYL_BOOL_ROW(u"table-is-reference-area", tableIsReferenceArea_, true),
        { u"default-html-charset",
            [](FS& f, const Attr& a) {
                f.htmlDefaultCharset_ = a.value.getStringValue();
                return true;
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                put(s, k, f.htmlDefaultCharset_);
            } },
        OYL_MARGIN_ROW(u"default-page-margin-top", setDefaultPageMarginTop, defaultPageMarginTop_),
        OYL_MARGIN_ROW(
            u"default-page-margin-right", setDefaultPageMarginRight, defaultPageMarginRight_),
        OYL_MARGIN_ROW(
            u"default-page-margin-bottom", setDefaultPageMarginBottom, defaultPageMarginBottom_),
        OYL_MARGIN_ROW(
            u"default-page-margin-left", setDefaultPageMarginLeft, defaultPageMarginLeft_),
        OYL_BOOL_ROW(u"use-default-page-margin-CSS", useDefaultPageMarginCSS_, true),
        OYL_BOOL_ROW(u"use-default-page-margin-XSL", useDefaultPageMarginXSL_, true),
        OYL_INT_ROW(u"text-justify-mode", textJustifyMode_),
        OYL_INT_ROW(u"vertical-block-width-mode", verticalBlockWidthMode_),
        { u"ruby-align",
            [](FS& f, const Attr& a) {
                f.rubyAlign_ = a.value.getStringValue();
                return true;
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) { put(s, k, f.rubyAlign_); } },
        OYL_BOOL_ROW(u"ruby-justify", rubyJustify_, f.rubyJustify_),
        OYL_BOOL_ROW(u"SVGViewer", svgViewer_, true),
        { u"WindowsFontAPI",
            [](FS& f, const Attr& a) {
                // Adds to the scripts from earlier files. Unknown names are dropped inside the
                // setter without a report, so the row accepts any text.
                f.setWindowsFontAPI(a.value.getStringValue());
                return true;
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                put(s, k, f.getWindowsFontAPI());
            } },
        OYL_BOOL_ROW(u"HyphenationOption", hyphenationOption_, true),
        { u"PrinterOrientation",
            [](FS& f, const Attr& a) {
                // The word auto is turned into -1, so that words and numbers go through the same
                // setter.
                const int o = a.value == word(u"auto") ? -1 : a.value.getIntegerValue();
                f.setPrnOrientation(static_cast<FS::PRNORIENTATION>(o));
                // Accepts the word auto, or a number that the setter took. After a refused number
                // the field still holds one of the valid orientations, which differs from o, so
                // the comparison fails and the attribute is reported.
                return (o == -1 && !a.value.isNumeric())
                    || (a.value.isNumeric() && f.prnOrientation_ == o);
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                put(s, k,
                    f.prnOrientation_ == FS::PRNORIENTATION_AUTO ? UnicodeString(u"auto")
                                                                 : intText(f.prnOrientation_));
            } },
        { u"PscriptPassThrough",
            [](FS& f, const Attr& a) {
                // Differs from the boolean rows: only a false value turns the option off. Other
                // text leaves it on, though it is still reported when it is no boolean.
                f.pscriptPassThrough_ = !a.value.isFalse();
                return isBool(a.value);
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                put(s, k, boolText(f.pscriptPassThrough_));
            } },
        OYL_BOOL_ROW(u"CGMtoEMF", cgm2EMFRenderer_, f.cgm2EMFRenderer_),
        OYL_BOOL_ROW(u"SVGtoEMF", svg2EMFRenderer_, f.svg2EMFRenderer_),
        OYL_BOOL_ROW(u"MathMLtoEMF", mathML2EMFRenderer_, f.mathML2EMFRenderer_),
        OYL_BOOL_ROW(
            u"warn-unspecified-property", warnUnspecifiedProperty_, f.warnUnspecifiedProperty_),
        OYL_MODE_ROW(u"baseline-mode", newBaselineMode_, 5),
        OYL_MODE_ROW(u"bidi-override-mode", bugfixBidiOverride_, 5),
        OYL_MODE_ROW(u"intrusion-displace-mode", bugfixIntrusionDisplace_, 6),
        OYL_TEXT_ROW(u"watermark-text", userWatermarkText_),
        OYL_TEXT_ROW(u"watermark-font-family", userWatermarkFontFamily_),
        { u"watermark-font-weight",
            [](FS& f, const Attr& a) {
                f.setUserWatermarkFontWeight(a.value.getStringValue());
                return true;
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                const UnicodeString text = f.userWatermarkFontWeight_.toString();
                if (!text.isEmpty())
                    put(s, k, text);
            } },
        { u"watermark-font-style",
            [](FS& f, const Attr& a) {
                f.setUserWatermarkFontStyle(a.value.getStringValue());
                return true;
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                if (!f.userWatermarkFontStyle_.isEmpty())
                    put(s, k, f.userWatermarkFontStyle_.toString());
            } },
        { u"watermark-opacity",
            [](FS& f, const Attr& a) {
                f.setUserWatermarkOpacity(a.value.getStringValue());
                return true;
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                const UnicodeString text = f.userWatermarkOpacity_.toString();
                if (!text.isEmpty())
                    put(s, k, text);
            } },
        OYL_BOOL_ROW(u"output-fo-tree", outputFOTree_, f.outputFOTree_),
        OYL_BOOL_ROW(u"output-area-id", outputAreaId_, f.outputAreaId_),
        { u"auto-formatter-type",
            [](FS& f, const Attr& a) {
                UnicodeString text = a.value.getStringValue();
                // Makes HTML and html the same type, since the setter compares with the lower-case
                // names.
                text.toLower();
                const KwName type(text);
                f.setAutoFormatterType(type);
                // The setter keeps its old type, html or xhtml, when it refuses one, so the two
                // are equal only if the type was accepted.
                return f.autoFormatterType_ == type;
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                put(s, k, f.autoFormatterType_.toString());
            } },
        { u"margin-break-mode",
            [](FS& f, const Attr& a) {
                // A threshold like that of OYL_MODE_ROW, with 9: a 12 reads as on and is written
                // as 9. The macro is not used because it would write 8 while the option is off,
                // and here nothing is written then.
                f.newMarginBreakMode_ = a.value.getIntegerValue() >= 9;
                return a.value.isNumeric();
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                if (f.newMarginBreakMode_)
                    put(s, k, intText(9));
            } },
        OYL_MARK_ROW(u"printer-marks-line-width", setPrinterMarkWidth, printerMarkWidth_, true),
        OYL_MARK_ROW(u"printer-marks-line-length", setPrinterMarkLength, printerMarkLength_, true),
        OYL_MARK_ROW(u"printer-marks-zero-margin", setPrinterMarkMargin, printerMarkMargin_, true),
        { u"sRGB",
            [](FS& f, const Attr& a) {
                const UnicodeString text = a.value.getStringValue();
                // A relative reference is resolved against the option file's base URI. The setter
                // ignores an empty text, which the return value then reports.
                f.setsRGB(text, a.base);
                return !text.isEmpty();
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                // Writes the text as it was given and not the resolved URI, so a relative
                // reference stays relative in the saved file.
                if (!f.sRGB_.isEmpty())
                    put(s, k, f.sRGB_);
            } },
        OYL_INT_ROW(u"abbreviation-character-count", abbreviationCharacterCount_),
        { u"barcode-text-font",
            [](FS& f, const Attr& a) {
                f.setBarcodeTextFont(a.value.getStringValue());
                return true;
            },
            [](const FS& f, KwXmlSerializer* s, const char16_t* k) {
                if (!f.barcodeTextFont_.isEmpty())
                    put(s, k, f.barcodeTextFont_);
            } },
        // Read, never written.
        { u"processing-pages",
            [](FS& f, const Attr& a) {
                const int pages = a.value.getIntegerValue();
                f.setProcessingPages(pages);
                // Zero and negative counts are dropped by the setter, so the same limit is tested
                // here for the report.
                return a.value.isNumeric() && pages > 0;
            },
            nullptr },
        { u"verbose-xml-output",
            [](FS& f, const Attr& a) {
                f.verboseXmlOutput_ = a.value.isTrue();
                return isBool(a.value);
            },
            nullptr },
        OYL_MARK_ROW(u"printer-mark-length", setPrinterMarkLength, printerMarkLength_, false),
        OYL_MARK_ROW(u"printer-mark-margin", setPrinterMarkMargin, printerMarkMargin_, false),
    };
#undef OYL_BOOL_ROW
#undef OYL_NUMBER_ROW
#undef OYL_INT_ROW
#undef OYL_LENGTH_ROW
#undef OYL_MARGIN_ROW
#undef OYL_MARK_ROW
#undef OYL_MODE_ROW
#undef OYL_TEXT_ROW

    return kRows;
}

// The comparison is exact, including case: svgviewer does not find SVGViewer. Null means an
// unknown key, which load() reports and skips.
const FormatterOptionFile::Row* FormatterOptionFile::findRow(const UnicodeString& key)
{
    for (const Row& row : rows())
        if (key == row.key)
            return &row;
    return nullptr;
}

// Goes through the table in its own order, so saved files list the attributes alike however they
// were read. Rows without a writer are left out, which keeps the second keys of the printer marks
// from being written beside the first.
void FormatterOptionFile::writeAttributes(const FS& fs, KwXmlSerializer* s)
{
    for (const Row& row : rows())
        if (row.write)
            row.write(fs, s, row.key);
}

// Expects the parser on the section's start tag and leaves it on the end tag, or at the end of the
// document. Values are laid over the current settings: an option without an attribute keeps what
// it has, so several files can be loaded one after another. The report may be null; problems are
// then passed over silently.
void FormatterSettings::load(KwXmlParser* parser, RyOptionFileReport* report)
{
    const RyUri base(parser->getBaseUri(), KwUri::URISTR_URI);
    // When two keys set the same field, as printer-marks-line-length and printer-mark-length do,
    // the later attribute in the file wins.
    for (int32_t i = 0; i < parser->getAttributeCount(); ++i) {
        // Attributes in a namespace are not options of this section and are skipped without a
        // report.
        if (!parser->getAttributeNamespace(i).isEmpty())
            continue;
        const UnicodeString& text = parser->getAttributeValue(i);
        const KwValue value = KwParser::parse(text, 0);
        const FormatterOptionFile::Row* row
            = FormatterOptionFile::findRow(parser->getAttributeLocalName(i).toString());
        if (!row) {
            // An unknown key does not stop the loading; the remaining attributes are still
            // applied.
            if (report)
                report->unknownKey(*parser, i);
            continue;
        }
        // The read call has to stay on the left of the &&. On the right it would run only when
        // there is a report, and without one no option would be applied.
        if (!row->read(*this, Attr { text, value, base }) && report)
            report->refusedValue(*parser, i);
    }
    // Comes after the attributes, because it moves the parser on from the start tag that carries
    // them.
    FormatterOptionFile::loadChildren(*this, parser, report);
}

void FormatterSettings::save(KwXmlSerializer* serializer) const
{
    serializer->startElement(KwName(), KwName(),
        KwName(UnicodeString(OptionFile::sectionName(OptionFile::Section::Formatter))));
    // Attributes have to be written before the children: once text or a child element follows, the
    // start tag is closed.
    FormatterOptionFile::writeAttributes(*this, serializer);
    FormatterOptionFile::saveChildren(*this, serializer);
    serializer->endElement();
    serializer->characters(u"\n");
}

// --- Child elements -------------------------------------------------------------

void FormatterOptionFile::loadChildren(FS& fs, KwXmlParser* parser, RyOptionFileReport* report)
{
    // The section's own depth is the mark for the whole loop: its options stand one level below,
    // and the loop ends when the parser is back at this level.
    const int32_t depth = parser->getDepth();
    for (;;) {
        const int32_t event = parser->next();
        // Ends the loop when the document stops before the section's end tag is met.
        if (event == KwXmlParser::END_DOCUMENT)
            return;
        // Looks only at direct children without a namespace. Deeper elements, and those in a
        // namespace, are passed over without a report.
        if (event == KwXmlParser::START_ELEMENT && parser->getDepth() == depth + 1
            && parser->getNamespaceUri().isEmpty()) {
            const UnicodeString name = parser->getLocalName().toString();
            if (name == u"space-before-punctuation")
                loadSpacing(fs, *parser, &Ry_EUPunctuationSpaces::before, report);
            else if (name == u"space-after-punctuation")
                loadSpacing(fs, *parser, &Ry_EUPunctuationSpaces::after, report);
            else if (name == u"space-between-punctuation-and-digit")
                loadSpacing(fs, *parser, &Ry_EUPunctuationSpaces::punctuationDigit, report);
            else if (name == u"space-between-digit-and-punctuation")
                loadSpacing(fs, *parser, &Ry_EUPunctuationSpaces::digitPunctuation, report);
            else if (name == u"script-chars")
                loadScriptChar(fs, *parser);
            else if (name == u"script-language-in-CJK")
                loadScriptLanguage(fs, *parser);
            else if (name == u"usercss")
                loadUserCSS(fs, parser);
            else if (name == OptionFile::kListMarkers)
                loadMarkers(fs, *parser);
            else if (name == u"GS1-128")
                loadGS1(fs, *parser);
            else if (report)
                report->unknownElement(*parser);
        }
        // Tests the parser's present depth, not the one before the child was read. loadUserCSS()
        // leaves the parser on the end tag of usercss, still one level below the section, so the
        // loop goes on to the next child.
        if ((event == KwXmlParser::START_ELEMENT || event == KwXmlParser::END_ELEMENT)
            && parser->getDepth() == depth)
            return;
    }
}

// Gives one space to each character listed in code, for one language. kind is a pointer to member
// that picks which of the record's four maps is filled, so one reader serves four element names. A
// code of ;:! with one space makes three entries.
void FormatterOptionFile::loadSpacing(FS& fs, const KwXmlParser& p,
    std::map<char16_t, KwValue> Ry_EUPunctuationSpaces::*kind, RyOptionFileReport* report)
{
    const UnicodeString language = trimmed(attributeText(p, u"language"));
    if (language.isEmpty())
        return;
    const RyLang lang(language);
    // A text that is no language tag would key a record that no document
    // reaches and that could not be written back.
    if (lang.isNullLang()) {
        if (report)
            report->refusedValue(p, OptionFile::attributeIndex(p, u"language"));
        return;
    }
    const UnicodeString code = trimmed(attributeText(p, u"code"));
    // An element without a code removes the language's whole record, all four maps of it,
    // whichever of the four element names was used.
    if (code.isEmpty()) {
        fs.euSpaces_.erase(lang);
        return;
    }
    // Creates the record when the language has none. This stands after the removal above, so that
    // clearing a language does not leave an empty record behind.
    Ry_EUPunctuationSpaces& record = fs.euSpaces_[lang];
    const KwValue space = KwParser::parse(attributeText(p, u"space"), 0);
    // emplace() does not overwrite: the first space given to a character in this map stays until
    // the record is removed.
    for (int32_t i = 0; i < code.length(); ++i) {
        // Goes by single UTF-16 units because the maps are keyed by char16_t.
        const char16_t c = code[i];
        // Half of a surrogate pair could not be written back on its own.
        if (KwChar::isWhitespace(c) || U16_IS_SURROGATE(c))
            continue;
        (record.*kind).emplace(c, space);
    }
}

// Assigns characters to scripts, with four cases. Script and code together assign each character;
// a code without a valid script removes the assignment of those characters; a script without a
// code removes all characters of that script; with neither, the whole map is cleared.
void FormatterOptionFile::loadScriptChar(FS& fs, const KwXmlParser& p)
{
    const UnicodeString scriptText = attributeText(p, u"script");
    const RyScript script = scriptText.isEmpty() ? RyScript() : RyScript(scriptText);
    // A script text that gives no script is treated like a missing one, so the element then
    // removes assignments instead of adding them.
    const bool valid = script.getCode() != KwScript::NONE;
    const UnicodeString code = attributeText(p, u"code");
    if (code.isEmpty()) {
        if (!valid) {
            fs.scriptCharacters_.clear();
            return;
        }
        // The map is keyed by character, so every entry has to be looked at to find those of one
        // script.
        std::erase_if(fs.scriptCharacters_,
            [&](const auto& entry) { return entry.second.getCode() == script.getCode(); });
        return;
    }
    for (int32_t i = 0; i < code.length();) {
        const UChar32 c = code.char32At(i);
        // Moves on by whole code points: one unit up to U+FFFF, two above it. White space counts
        // as a character here, unlike in loadSpacing().
        i += U16_LENGTH(c);
        if (valid)
            fs.scriptCharacters_[c] = script;
        else
            fs.scriptCharacters_.erase(c);
    }
}

void FormatterOptionFile::loadScriptLanguage(FS& fs, const KwXmlParser& p)
{
    const UnicodeString scriptText = attributeText(p, u"script");
    const RyScript script = scriptText.isEmpty() ? RyScript() : RyScript(scriptText);
    // Without a valid script the element clears all languages set so far, whatever its language
    // attribute says.
    if (script.getCode() == KwScript::NONE) {
        fs.cjkScriptLangs_.clear();
        return;
    }
    const RyLang lang(attributeText(p, u"language"));
    // A null language removes the script's entry; any other replaces it.
    if (lang.isNullLang())
        fs.cjkScriptLangs_.erase(script);
    else
        fs.cjkScriptLangs_[script] = lang;
}

// Reads the css children and leaves the parser on the end tag of usercss, which loadChildren()
// relies on to stay at the right depth. The sheets are added to those already listed.
void FormatterOptionFile::loadUserCSS(FS& fs, KwXmlParser* p)
{
    const int32_t depth = p->getDepth();
    for (;;) {
        const int32_t event = p->next();
        if (event == KwXmlParser::END_DOCUMENT)
            return;
        // The depth test keeps the end tag of a css child, one level deeper, from ending the loop.
        if (event == KwXmlParser::END_ELEMENT && p->getDepth() == depth)
            return;
        if (event == KwXmlParser::START_ELEMENT && p->getDepth() == depth + 1
            && p->getNamespaceUri().isEmpty() && p->getLocalName().toString() == u"css") {
            const UnicodeString path = attributeText(*p, u"path");
            // A path that is listed already moves to the end, so the order is that of the last
            // mention.
            if (!path.isEmpty())
                fs.addUserStylesheet(path);
        }
    }
}

// Sets all seven markers from one element. A keyword whose attribute text is empty goes back to
// its built-in glyph, even if an earlier file had set a marker for it.
void FormatterOptionFile::loadMarkers(FS& fs, const KwXmlParser& p)
{
    for (const KwNameEnum keyword :
        { KN_box, KN_check, KN_circle, KN_diamond, KN_disc, KN_hyphen, KN_square }) {
        const KwName name(keyword);
        fs.setListStyleType(name, p.getAttributeValue(KwName(), name));
    }
}

void FormatterOptionFile::loadGS1(FS& fs, const KwXmlParser& p)
{
    const UnicodeString ai = attributeText(p, u"AI");
    const UnicodeString format = attributeText(p, u"format");
    // The two texts are kept before they are checked, so saving writes back even an entry that
    // readGS1() refuses. Only a valid one reaches aiMap_.
    fs.aiEntries_.emplace_back(ai, format);
    RynGraphicBarcode::GS1_128_AI record;
    if (readGS1(ai, format, record))
        record.registerAI(fs.aiMap_);
}

// Writes the collections in the element forms that loadChildren() reads. Each block leaves no
// element behind when its collection is empty.
void FormatterOptionFile::saveChildren(const FS& fs, KwXmlSerializer* s)
{
    // Puts a line break before the start tag, so each element begins on a line of its own. The
    // caller has to end the element itself.
    auto start = [s](const char16_t* name) {
        s->characters(u"\n");
        s->startElement(KwName(), KwName(), nameOf(name));
    };
    // The names have to match those that loadChildren() compares with, each paired with the same
    // map; otherwise saved spaces would come back under another kind or not at all.
    static constexpr std::pair<const char16_t*,
        std::map<char16_t, KwValue> Ry_EUPunctuationSpaces::*>
        kKinds[] = {
            { u"space-before-punctuation", &Ry_EUPunctuationSpaces::before },
            { u"space-after-punctuation", &Ry_EUPunctuationSpaces::after },
            { u"space-between-punctuation-and-digit", &Ry_EUPunctuationSpaces::punctuationDigit },
            { u"space-between-digit-and-punctuation", &Ry_EUPunctuationSpaces::digitPunctuation },
        };
    for (const auto& [lang, record] : fs.euSpaces_) {
        for (const auto& [name, kind] : kKinds) {
            // Writes one element per character, though one element may have set several: a code of
            // ;: with one space comes back as two elements with the same language and space.
            for (const auto& [c, space] : record.*kind) {
                start(name);
                put(s, u"language", langText(lang));
                // One unit makes a complete character here, because loadSpacing() keeps surrogates
                // out of the maps.
                put(s, u"code", UnicodeString(c));
                put(s, u"space", space.toString());
                s->endElement();
            }
        }
    }
    if (!fs.userStylesheets_.empty()) {
        start(u"usercss");
        // Written in list order, which addUserStylesheet() rebuilds on loading because no path
        // occurs twice.
        for (const UnicodeString& path : fs.userStylesheets_) {
            start(u"css");
            put(s, u"path", path);
            s->endElement();
        }
        s->endElement();
    }
    // Without an override the element is left out; only slots with a text of their own get an
    // attribute.
    if (std::any_of(std::begin(fs.listMarkers_), std::end(fs.listMarkers_),
            [](const UnicodeString& m) { return !m.isEmpty(); })) {
        start(OptionFile::kListMarkers);
        // Indexed together with listMarkers_, so the order has to be that of the table behind
        // listMarkerIndex(); otherwise a marker would be saved under the wrong keyword.
        static constexpr KwNameEnum kKeywords[7]
            = { KN_box, KN_check, KN_circle, KN_diamond, KN_disc, KN_hyphen, KN_square };
        for (int i = 0; i < 7; ++i)
            if (!fs.listMarkers_[i].isEmpty())
                s->attribute(KwName(), KwName(kKeywords[i]), fs.listMarkers_[i]);
        s->endElement();
    }
    if (!fs.scriptCharacters_.empty()) {
        // Turns the map from characters to scripts around, so that each script needs one element:
        // two characters of the same script end up in one code text.
        std::map<int32_t, UnicodeString> groups;
        // The value is appended as a code point, so a character above U+FFFF becomes a surrogate
        // pair, which loadScriptChar() reads back as one character.
        for (const auto& [c, script] : fs.scriptCharacters_)
            groups[script.getCode()].append(UChar32(c));
        for (const auto& [code, text] : groups) {
            start(u"script-chars");
            put(s, u"script", KwScript::fromCode(code).toString());
            put(s, u"code", text);
            s->endElement();
        }
    }
    for (const auto& [script, lang] : fs.cjkScriptLangs_) {
        start(u"script-language-in-CJK");
        put(s, u"script", script.toString());
        put(s, u"language", lang.toString());
        s->endElement();
    }
    // Writes the texts as they were read, in their order and with repeats, and not the records
    // built from them.
    for (const auto& [ai, format] : fs.aiEntries_) {
        start(u"GS1-128");
        put(s, u"AI", ai);
        put(s, u"format", format);
        s->endElement();
    }
}

} // namespace RynEngine
