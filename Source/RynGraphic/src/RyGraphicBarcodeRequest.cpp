// The barcode request: a data URI whose parameters name the symbology and
// its options and whose data part is the barcode's data. The symbol is
// drawn into memory as SVG or PNG and loaded like any graphic file.

#include <RynGraphic/RyGraphicLoader.h>

#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicFileInfo.h>
#include <RynGraphic/RyGraphicLimits.h>

#include "Barcode.h"
#include "QRCode.h"

#include <KwCommon/KwDataUri.h>
#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwUri.h>
#include <KwCommon/KwUtil.h>

#include <unicode/ucnv.h>

#include <memory>
#include <sstream>

namespace RynGraphic {

using KwCommonNS::KwDataUri;
using KwCommonNS::KwError;
using KwCommonNS::KwMemStream;
using KwCommonNS::KwValue;
using RynGraphicBarcode::BarcodeError;

namespace {

// An unknown type is reported only after the data and the output type have been accepted, so bad
// data in such a request comes out as kGenerationError.
constexpr int32_t kMissingType = 0x4A14;
constexpr int32_t kUnsupportedType = 0x4A15;
constexpr int32_t kGenerationError = 0x4A16;

enum class Family { None, QR, Postal, Linear };

// Synonyms share a number, as jan and ean do with 7. The number selects the class in makePostal
// and makeLinear, and in the QR family 2 means Micro QR.
struct TypeRow {
    const char16_t* name;
    Family family;
    int32_t number;
};

// Names must be in lower case without spaces or hyphens, because makeBarcode brings the requested
// type into that form before comparing: "Code-128" is found as code128.
constexpr TypeRow kTypes[] = {
    { u"qr", Family::QR, 1 },
    { u"microqr", Family::QR, 2 },
    { u"jpcbc", Family::Postal, 3 },
    { u"imbc", Family::Postal, 4 },
    { u"rm4scc", Family::Postal, 5 },
    { u"postnet", Family::Postal, 6 },
    { u"jan", Family::Linear, 7 },
    { u"ean", Family::Linear, 7 },
    { u"upc", Family::Linear, 8 },
    { u"itf", Family::Linear, 9 },
    { u"code39", Family::Linear, 10 },
    { u"codabar", Family::Linear, 11 },
    { u"nw7", Family::Linear, 11 },
    { u"code128", Family::Linear, 12 },
    { u"ean128", Family::Linear, 13 },
    { u"gs1128", Family::Linear, 13 },
};

// The length parameters in the order of their error codes 13 to 19.
constexpr const char16_t* kLengthNames[] = { u"l", u"h", u"t", u"w", u"p", u"hsp", u"vsp" };

// Typed access to the URI's parameters. It holds only a reference, so the KwDataUri must outlive
// it.
struct Request {
    const KwDataUri& uri;

    UnicodeString raw(const char16_t* name) const
    {
        return uri.getStringParam(KwCommonNS::KwNameTable::getSharedNameEnum(UnicodeString(name)));
    }
    UnicodeString lower(const char16_t* name) const
    {
        UnicodeString text = raw(name);
        return text.toLower();
    }
    int32_t integer(const char16_t* name, int32_t fallback) const
    {
        return uri.getIntegerParam(KwCommonNS::KwNameTable::getSharedNameEnum(UnicodeString(name)), fallback);
    }
    float real(const char16_t* name) const
    {
        // A missing parameter reads as 0. Clamping comes before the cast because converting a
        // double outside the range of float is undefined; 1e12 becomes 1e9.
        const double v = uri.getRealParam(KwCommonNS::KwNameTable::getSharedNameEnum(UnicodeString(name)), 0);
        // Values beyond a float are no resolution or scale anyone asks for.
        return v > 1e9 ? 1e9f : v < -1e9 ? -1e9f : float(v);
    }
    // A length parameter: empty keeps the default; a plain 0 or a
    // non-negative length in cm, mm, in, pt or pc, else the code.
    KwValue length(const char16_t* name, const KwValue& fallback, int32_t code) const
    {
        const UnicodeString text = raw(name);
        if (text.isEmpty())
            return fallback;
        const KwValue v = KwCommonNS::KwParser::parse(text);
        if (!v.isNumeric())
            throw BarcodeError(code);
        const float number = v.getRealValue();
        const int unit = int(v.getUnitType());
        const bool zero = v.isNumber() && number == 0;
        // "5mm" and "0" pass, while "5" fails for want of a unit and "-1mm" for its sign. The
        // negated comparison refuses NaN too. The unit test relies on the accepted units standing
        // together in the enum from KW_UNIT_CM to KW_UNIT_PC.
        if (!(number >= 0) || !(zero || (unit >= KwCommonNS::KW_UNIT_CM && unit <= KwCommonNS::KW_UNIT_PC)))
            throw BarcodeError(code);
        return v;
    }
};

std::string hexCode(UChar32 c)
{
    char text[16];
    // At least four digits, more when needed: U+0041, U+1F600.
    std::snprintf(text, sizeof text, "U+%04X", unsigned(c));
    return text;
}

// Lets unique_ptr close the converter on every way out of convertText, including the throws.
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

// The text as bytes of the named converter. A character the converter
// cannot carry unchanged, or an unknown converter, is refused (code 10
// naming it) unless quiet, when the answer is false.
bool convertText(const UnicodeString& text, const char* name, std::string& out, bool quiet)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(name, &status));
    if (U_FAILURE(status) || !converter) {
        if (quiet)
            return false;
        throw BarcodeError(10, ("unknown character set " + std::string(name)).c_str());
    }
    // By default ICU writes a substitute for what it cannot convert. With the STOP callbacks it
    // reports an error instead, which is what lets convert notice such characters.
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    auto convert = [&](const UChar* from, int32_t count, std::string& to) {
        status = U_ZERO_ERROR;
        ucnv_resetFromUnicode(converter.get());
        // A first call without a buffer only measures. ICU then reports a buffer overflow along
        // with the needed length, so that one error counts as success here.
        const int32_t need = ucnv_fromUChars(converter.get(), nullptr, 0, from, count, &status);
        if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
            return false;
        to.assign(size_t(need), '\0');
        // ICU functions do nothing when handed a failed status, so the overflow of the measuring
        // call must be cleared before the real conversion.
        status = U_ZERO_ERROR;
        ucnv_resetFromUnicode(converter.get());
        // The buffer has exactly the needed size with no room for a terminator, hence the warning
        // let through below.
        ucnv_fromUChars(converter.get(), to.data(), need, from, count, &status);
        if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
            return false;
        // Converted back, the text must come out unchanged.
        UErrorCode back = U_ZERO_ERROR;
        ucnv_resetToUnicode(converter.get());
        // Room for one UTF-16 unit per byte and a terminator. The comparison catches a character
        // that converts without an error but comes back as a different one.
        UnicodeString again(need + 1, 0, 0);
        UChar* buffer = again.getBuffer(need + 1);
        const int32_t length = ucnv_toUChars(converter.get(), buffer, need + 1, to.data(), need, &back);
        again.releaseBuffer(U_SUCCESS(back) ? length : 0);
        return U_SUCCESS(back) && again == UnicodeString(from, count);
    };
    // The size limit applies to the converted bytes, not to characters. Exceeding it throws code 2
    // even when quiet is set.
    if (convert(text.getBuffer(), text.length(), out)) {
        if (out.size() > RyGraphicLimits::MAX_BARCODE_DATA)
            throw BarcodeError(2);
        return true;
    }
    if (quiet)
        return false;
    // The first character that does not go through on its own is named.
    std::string one;
    // Steps by code point, so a surrogate pair is tried as one character: for U+1F600 next - i is
    // 2. Half a pair would fail in any case and name the wrong character.
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const int32_t next = text.moveIndex32(i, 1);
        if (!convert(text.getBuffer() + i, next - i, one))
            throw BarcodeError(10, ("character " + hexCode(text.char32At(i)) + " cannot be written in " + name).c_str());
    }
    // Reached when each character converts alone but the text as a whole does not.
    throw BarcodeError(10, ("the text cannot be written in " + std::string(name)).c_str());
}

// The barcode's data: base64 decoded, or the text as the converter's
// bytes.
std::string sourceBytes(const KwDataUri& uri, UnicodeString* text)
{
    // Base64 data is returned as bytes. Otherwise the result is empty and the unescaped characters
    // go to *text, because the character set depends on the symbology and the caller must convert
    // them with convertText.
    const UnicodeString& all = uri.getText();
    const int32_t at = uri.getDataPos();
    if (uri.isBase64()) {
        std::ostringstream out;
        // One byte more than allowed is requested so that oversized data can be told from data
        // that just fits. The size is tested before ok, so too long data is reported as such
        // whatever the decoder answers.
        const bool ok = KwCommonNS::KwUtil::decodeBase64(all.getBuffer() + at, all.length() - at, out,
            int64_t(RyGraphicLimits::MAX_BARCODE_DATA) + 1);
        std::string bytes = out.str();
        if (bytes.size() > RyGraphicLimits::MAX_BARCODE_DATA)
            throw BarcodeError(2);
        if (!ok)
            throw BarcodeError(10, "the data is not base64");
        return bytes;
    }
    // The engine hands the URI over percent-encoded (a space as %20).
    *text = KwCommonNS::KwUri::unescape(all.tempSubString(at));
    // A coarse bound that stops huge text before conversion; convertText applies the exact limit
    // in bytes.
    if (text->length() > int32_t(RyGraphicLimits::MAX_BARCODE_DATA) * 4)
        throw BarcodeError(2);
    return std::string();
}

// Turns an error code into the text shown to the user. The parameter is quoted as it was written,
// not in the lower case form used for matching.
UnicodeString detailOf(const BarcodeError& e, const Request& r)
{
    switch (e.code) {
    case 1:
        return u"empty source code";
    case 2:
        return e.message.isEmpty() ? UnicodeString(u"too long source code") : e.message;
    case 3:
        return u"too short source code";
    case 4:
        return u"invalid version: " + r.raw(u"ver");
    case 5:
        return u"invalid encoding: " + r.raw(u"enc");
    case 6:
        return u"invalid error correction level: " + r.raw(u"ecl");
    case 7:
        return u"invalid mask pattern reference: " + r.raw(u"mpr");
    case 8:
    case 12:
        return u"invalid output type: " + r.raw(u"out");
    case 9:
        return u"invalid scale: " + r.raw(u"scale");
    case 10:
        return e.message.isEmpty() ? UnicodeString(u"invalid source code") : u"invalid source code: " + e.message;
    case 11:
        return u"invalid source code length";
    case 20:
        return u"invalid start code: " + r.raw(u"code");
    case 21:
        return u"invalid check digit: " + r.raw(u"cd");
    case 22:
        return u"invalid text form: " + r.raw(u"text");
    default:
        break;
    }
    // The code is also the index into kLengthNames: 16 - 13 = 3 gives "w". The codes passed to
    // Request::length must keep to that order.
    if (e.code >= 13 && e.code <= 19) {
        const char16_t* name = kLengthNames[e.code - 13];
        return u"invalid " + UnicodeString(name) + u" length: " + r.raw(name);
    }
    return u"unknown Barcode error " + UnicodeString::fromUTF8(std::to_string(e.code));
}

// Draws a QR or Micro QR symbol.
void writeQR(const Request& r, const UnicodeString& text, std::string bytes, bool micro, std::ostream& out)
{
    // An absent version reads as 0. The range test also makes sure that the value fits the int8_t
    // below.
    const int32_t ver = r.integer(u"ver", 0);
    if (ver < 0 || ver > (micro ? 4 : 40))
        throw BarcodeError(4);
    // Micro versions are passed as negative numbers, so ver=3 becomes -3 for microqr.
    const RynGraphicQR::QRVersion version { int8_t(micro ? -ver : ver), micro };

    // -1 stands for no level asked for, either absent or "auto". Otherwise the level is the
    // position in "lmqh", so q gives 2.
    int level = -1;
    const UnicodeString ecl = r.lower(u"ecl");
    if (!ecl.isEmpty() && ecl != u"auto") {
        static constexpr char16_t kLevels[] = u"lmqh";
        // The length test comes first because only the first character is looked up; without it
        // "low" would pass as l.
        const int32_t found = ecl.length() == 1 ? UnicodeString(kLevels).indexOf(ecl.charAt(0)) : -1;
        if (found < 0)
            throw BarcodeError(6);
        level = found;
    }

    int32_t modes = RynGraphicQR::ALLOW_ALL;
    const UnicodeString enc = r.lower(u"enc");
    if (!enc.isEmpty() && enc != u"auto") {
        // Starts from no modes and adds one for each letter, so "na" allows numeric and
        // alphanumeric only. Repeated letters change nothing.
        modes = 0;
        for (int32_t i = 0; i < enc.length(); ++i) {
            switch (enc.charAt(i)) {
            case u'n':
                modes |= RynGraphicQR::ALLOW_NUMERIC;
                break;
            case u'a':
                modes |= RynGraphicQR::ALLOW_ALPHANUMERIC;
                break;
            case u'b':
                modes |= RynGraphicQR::ALLOW_BYTE;
                break;
            case u'k':
                modes |= RynGraphicQR::ALLOW_KANJI;
                break;
            default:
                throw BarcodeError(5);
            }
        }
    }
    const int32_t mask = r.integer(u"mpr", -1);

    KwValue scale(1);
    const UnicodeString scaleText = r.raw(u"scale");
    if (!scaleText.isEmpty()) {
        scale = KwCommonNS::KwParser::parse(scaleText);
        if (!scale.isNumeric())
            throw BarcodeError(9);
    }
    const UnicodeString output = r.lower(u"out");
    bool svg;
    if (output.isEmpty() || output == u"png") {
        svg = false;
        // A PNG needs a plain number of at least 1, since a module cannot be smaller than a pixel.
        // SVG below also takes a length and fractions, such as 0.5mm per module. Both tests are
        // negated so that NaN fails.
        if (!scale.isNumber() || !(scale.getRealValue() >= 1))
            throw BarcodeError(9);
    } else if (output == u"svg") {
        svg = true;
        if ((!scale.isNumber() && !scale.isLength()) || !(scale.getRealValue() > 0))
            throw BarcodeError(9);
    } else {
        throw BarcodeError(8);
    }
    const float dpi = r.real(u"dpi");
    std::string charset;
    r.raw(u"charset").toUTF8String(charset);
    if (charset.empty())
        charset = "UTF-8";

    // Base64 data is already bytes and goes into the symbol untouched, so charset has no effect on
    // it.
    if (!r.uri.isBase64()) {
        // Kanji mode needs Shift JIS; text it cannot carry goes through
        // the character set without Kanji mode.
        if (!(modes & RynGraphicQR::ALLOW_KANJI) || !convertText(text, "ibm-943", bytes, true)) {
            modes &= ~RynGraphicQR::ALLOW_KANJI;
            convertText(text, charset.c_str(), bytes, false);
        }
    }
    const RynGraphicQR::QRSymbol symbol(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()),
        version, level, modes, mask);
    if (svg)
        RynGraphicQR::writeQRSvg(out, symbol.matrix(), scale, dpi);
    else
        RynGraphicQR::writeQRPng(out, symbol.matrix(), scale, dpi);
}

std::unique_ptr<RynGraphicBarcode::CustomerBarcode> makePostal(int32_t type, const std::string& bytes)
{
    switch (type) {
    case 3:
        return std::make_unique<RynGraphicBarcode::JPCBC>(bytes);
    case 4:
        return std::make_unique<RynGraphicBarcode::IMBC>(bytes);
    case 5:
        return std::make_unique<RynGraphicBarcode::RM4SCC>(bytes);
    // Only 6 is left here, since kTypes gives the postal family the numbers 3 to 6.
    default:
        return std::make_unique<RynGraphicBarcode::POSTNET>(bytes);
    }
}

void writePostal(const Request& r, int32_t type, const std::string& bytes, int format, float dpi, std::ostream& out,
    const RYNParameters* params)
{
    const KwValue zero(0);
    // Request::length refuses negative input, so -1 can only mean that no margin was given, while
    // 0 is a real margin of nothing.
    const KwValue keep(-1);
    // All seven lengths are read before the barcode is made, so a malformed one is refused even if
    // the type makes no use of it, and is reported ahead of bad data.
    const KwValue l = r.length(u"l", zero, 13);
    const KwValue h = r.length(u"h", zero, 14);
    const KwValue t = r.length(u"t", zero, 15);
    const KwValue w = r.length(u"w", zero, 16);
    const KwValue p = r.length(u"p", zero, 17);
    const KwValue hsp = r.length(u"hsp", keep, 18);
    const KwValue vsp = r.length(u"vsp", keep, 19);
    const auto code = makePostal(type, bytes);
    // For type 6, POSTNET, the second size is h; the other postal types take t. The one not passed
    // on is still checked.
    code->setBarSize(l, type == 6 ? h : t, w, p);
    code->setMargins(hsp, vsp);
    code->setDpi(dpi);
    code->write(out, format, params);
}

std::unique_ptr<RynGraphicBarcode::LinearBarcode> makeLinear(const Request& r, int32_t type, const std::string& bytes,
    const RYNParameters* params)
{
    switch (type) {
    case 7:
        return std::make_unique<RynGraphicBarcode::JAN>(bytes);
    case 8:
        return std::make_unique<RynGraphicBarcode::UPC>(bytes);
    case 9:
        return std::make_unique<RynGraphicBarcode::ITF>(bytes);
    case 10: {
        const UnicodeString cd = r.lower(u"cd");
        // An absent value counts like m43 and switches the flag below on; only "none" turns it
        // off.
        if (!cd.isEmpty() && cd != u"none" && cd != u"m43")
            throw BarcodeError(21);
        return std::make_unique<RynGraphicBarcode::CODE39>(bytes, cd != u"none");
    }
    case 11: {
        // The position in this list is the method number given to CODABAR, so m10w3 is 3.
        // Inserting or reordering names would change the method chosen, and the loop bound 11 must
        // follow the length.
        static constexpr const char16_t* kMethods[] = { u"none", u"m10w2", u"m10w2r", u"m10w3", u"m11", u"wm11",
            u"m16", u"7dr", u"7dsr", u"9dr", u"9dsr" };
        const UnicodeString cd = r.lower(u"cd");
        // Empty means method 0, which also keeps the loop from running. Any other text starts at
        // -1 and stays there if no name matches.
        int32_t method = cd.isEmpty() ? 0 : -1;
        for (int32_t i = 0; i < 11 && method < 0; ++i)
            if (cd == kMethods[i])
                method = i;
        if (method < 0)
            throw BarcodeError(21);
        return std::make_unique<RynGraphicBarcode::CODABAR>(bytes, method);
    }
    default: {
        const UnicodeString start = r.lower(u"code");
        // The code sets a, b and c become 0, 1 and 2, with b when nothing is given.
        const int32_t set = start.isEmpty() || start == u"b" ? 1 : start == u"a" ? 0 : start == u"c" ? 2 : -1;
        if (set < 0)
            throw BarcodeError(20);
        if (type == 12)
            return std::make_unique<RynGraphicBarcode::CODE128>(bytes, set);
        // Type 13 is what remains. Without params there is no GS1 table and null is passed.
        return std::make_unique<RynGraphicBarcode::EAN128>(bytes, set, params ? params->gs1Table : nullptr);
    }
    }
}

void writeLinear(const Request& r, int32_t type, const std::string& bytes, int format, float dpi, int32_t quiet,
    std::ostream& out, const RYNParameters* params)
{
    const KwValue zero(0);
    const KwValue w = r.length(u"w", zero, 16);
    const KwValue h = r.length(u"h", zero, 14);
    const float ratio = r.real(u"r");
    const float scale = r.real(u"scale");
    // form stays 0 unless the request itself names a font or a text form. The font from params
    // only fills in the name and does not ask for text.
    int32_t form = 0;
    UnicodeString font = r.raw(u"font");
    font.trim();
    if (!font.isEmpty())
        form = RynGraphicBarcode::LinearBarcode::TEXT_AUTO;
    else if (params)
        font = params->barcodeTextFont;
    // Read after the font so that it has the last word: a request with both a font and text=none
    // ends with TEXT_NONE.
    const UnicodeString text = r.lower(u"text");
    if (!text.isEmpty()) {
        if (text == u"none")
            form = RynGraphicBarcode::LinearBarcode::TEXT_NONE;
        else if (text == u"auto")
            form = RynGraphicBarcode::LinearBarcode::TEXT_AUTO;
        else if (text == u"justify")
            form = RynGraphicBarcode::LinearBarcode::TEXT_JUSTIFY;
        else if (text == u"center")
            form = RynGraphicBarcode::LinearBarcode::TEXT_CENTER;
        else
            throw BarcodeError(22);
    }
    // Data and type options are handed over here; the sizes, quiet zone, resolution, scale and
    // text must all be set before write draws the symbol.
    const auto code = makeLinear(r, type, bytes, params);
    code->setSize(w, ratio, h);
    code->setQuietZone(quiet);
    code->setDpi(dpi);
    code->setScale(scale);
    code->setText(form, font);
    code->write(out, format, params);
}

} // namespace

// Parses the URI, draws the symbol into a memory stream and passes that to loadGraphicFile. The
// helpers throw BarcodeError with a bare code, and this is the one place that turns it into a
// KwError with a readable message.
KwPtr<RyGraphicImage> RyGraphicLoader::makeBarcode(const UnicodeString& dataUri, const RYNParameters* params)
{
    const KwDataUri uri(dataUri);
    const Request request { uri };
    // Kept as written for the error messages, while type is normalized for the lookup.
    const UnicodeString rawType = request.raw(u"type");
    UnicodeString type = request.lower(u"type");
    type.findAndReplace(u" ", u"");
    type.findAndReplace(u"-", u"");
    // A negative data position means that the URI has no data part, and it is reported with the
    // same error as a missing type.
    if (type.isEmpty() || uri.getDataPos() < 0)
        throw KwError(kMissingType, u"Missing barcode type.");
    Family family = Family::None;
    int32_t number = 0;
    // No early exit is needed because the names in the table are distinct, so at most one row
    // matches. Without a match family stays None and is dealt with further down.
    for (const TypeRow& row : kTypes)
        if (type == row.name) {
            family = row.family;
            number = row.number;
        }

    auto info = KwCommonNS::makeKw<RyGraphicFileInfo>();
    // Owned here until release() below, so the stream is freed if drawing throws.
    auto stream = std::make_unique<KwMemStream>(nullptr, 8192);
    try {
        UnicodeString text;
        std::string bytes = sourceBytes(uri, &text);
        // QR goes its own way because it chooses the character set itself and defaults to PNG. The
        // other families take their text as ISO-8859-1 and default to SVG.
        if (family == Family::QR) {
            writeQR(request, text, bytes, number == 2, *stream);
        } else {
            if (!uri.isBase64())
                convertText(text, "ISO-8859-1", bytes, false);
            const UnicodeString output = request.lower(u"out");
            int format;
            if (output.isEmpty() || output == u"svg")
                format = RynGraphicBarcode::BARCODE_SVG;
            else if (output == u"png")
                format = RynGraphicBarcode::BARCODE_PNG;
            else
                throw BarcodeError(12);
            const float dpi = request.real(u"dpi");
            const int32_t quiet = request.integer(u"qz", -1);
            // A KwError, so it is not reworded by the BarcodeError handler below. It must come
            // before the dispatch, where None would otherwise fall to writeLinear.
            if (family == Family::None)
                throw KwError(kUnsupportedType, u"Unsupported barcode type: " + rawType + u".");
            if (family == Family::Postal)
                writePostal(request, number, bytes, format, dpi, *stream, params);
            else
                writeLinear(request, number, bytes, format, dpi, quiet, *stream, params);
        }
    } catch (const BarcodeError& e) {
        throw KwError(kGenerationError, u"Barcode generation error: " + rawType + u": " + detailOf(e, request) + u".");
    }
    // Back to the start, since the loader is to read what has just been written.
    stream->seekg(0);
    // After release() the stream is no longer freed by this function and is reached through info.
    info->setLocalStream(stream.release(), true);
    return loadGraphicFile(info.get(), params, UnicodeString());
}

} // namespace RynGraphic
