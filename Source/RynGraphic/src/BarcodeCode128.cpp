// Code 128 by the code sets the data choose, and GS1-128: FNC1 first and
// element strings checked against the application identifiers.

#include "Barcode.h"

#include <cstdio>
#include <cstring>
#include <ostream>

namespace RynGraphicBarcode {

namespace {

// Bar and space widths of the values 0 to 105, bar first; then the stop.
const char* const kPatterns[107] = { "212222", "222122", "222221", "121223", "121322", "131222", "122213",
    "122312", "132212", "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112",
    "322211", "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331", "231131",
    "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411",
    "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114", "122411",
    "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242", "121142", "121241", "114212",
    "124112", "124211", "411212", "421112", "421211", "212141", "214121", "412121", "111143", "111341", "131141",
    "114113", "114311", "411113", "411311", "113141", "114131", "311141", "411131", "211412", "211214", "211232",
    "2331112" };

// The names the text gives the control characters 0 to 31 and the space.
const char* const kControlNames[33] = { "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF",
    "VT", "FF", "CR", "SO", "SI", "DLE", "DC1", "DC2", "DC3", "DC4", "NAC", "SYN", "ETB", "CAN", "EM", "SUB", "ESC",
    "FS", "GS", "RS", "US", "SP" };

// These data bytes become symbol values by subtracting 96: 194 gives 98, 195 gives 99 and 198
// gives 102.
enum : uint8_t { SHIFT = 194, CODE_C = 195, FNC1 = 198 };

bool isAsciiDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

// The code set after a byte read in set (0 A, 1 B, 2 C); shift is set by
// a SHIFT.
int nextSet(int set, uint8_t byte, bool& shift)
{
    // In set C there is no SHIFT; 196 leads to B, 197 to A, and any other byte leaves C in force.
    if (set == 2)
        return byte == 196 ? 1 : byte == 197 ? 0 : 2;
    // 196 in set A selects B and 197 in set B selects A. The opposite pairing is FNC4, which falls
    // through and keeps the set.
    if (byte == SHIFT)
        shift = true;
    else if (byte == CODE_C)
        return 2;
    else if (byte == (set == 0 ? 196 : 197))
        return 1 - set;
    return set;
}

std::vector<GS1_128_AI> makeBuiltInRecords()
{
    std::vector<GS1_128_AI> records;
    auto add = [&](const char* digits, int minLength, int maxLength, char format) {
        GS1_128_AI r;
        r.init();
        r.digitCount = uint8_t(std::strlen(digits));
        // 255 marks a place that takes any digit, so "310n" is stored as 3, 1, 0, 255 with a
        // digitCount of 4. EAN128 tests for this value to accept such an entry one digit early.
        for (int i = 0; i < r.digitCount; ++i)
            r.digits[i] = digits[i] == 'n' ? 255 : uint8_t(digits[i] - '0');
        r.minLength = uint8_t(minLength);
        r.maxLength = uint8_t(maxLength);
        r.dataType = uint8_t(format);
        records.push_back(r);
    };
    // The identifiers first..last of a family: the text of first with its
    // last digits counting up.
    auto family = [&](int first, int last, int width, const char* suffix, int minLength, int maxLength, char format) {
        // The width keeps leading zeros: 1 to 3 at width 2 give "01", "02" and "03", while 310
        // with the suffix "n" gives "310n". The buffer of 8 must hold the digits, the suffix and
        // the terminator.
        for (int ai = first; ai <= last; ++ai) {
            char digits[8];
            std::snprintf(digits, sizeof digits, "%0*d%s", width, ai, suffix);
            add(digits, minLength, maxLength, format);
        }
    };
    add("00", 18, 0, 'N');
    family(1, 3, 2, "", 14, 0, 'N');
    add("04", 16, 0, 'N');
    add("10", 1, 20, 'X');
    family(11, 19, 2, "", 6, 0, 'N');
    add("20", 2, 0, 'N');
    add("21", 1, 20, 'X');
    add("22", 1, 29, 'X');
    // The length grows by two with each identifier: 1 for 230, 3 for 231, up to 19 for 239.
    for (int i = 0; i < 10; ++i)
        family(230 + i, 230 + i, 3, "", 1 + 2 * i, 0, 'X');
    family(240, 241, 3, "", 1, 30, 'X');
    add("242", 1, 6, 'X');
    family(250, 251, 3, "", 1, 30, 'X');
    add("252", 27, 0, 'N');
    add("253", 14, 30, 'N');
    add("254", 1, 20, 'X');
    add("30", 1, 8, 'N');
    family(310, 316, 3, "n", 6, 0, 'N');
    family(320, 337, 3, "n", 6, 0, 'N');
    family(340, 357, 3, "n", 6, 0, 'N');
    family(360, 369, 3, "n", 6, 0, 'N');
    add("37", 1, 8, 'N');
    add("390n", 1, 15, 'N');
    add("391n", 4, 18, 'N');
    add("392n", 1, 15, 'N');
    add("393n", 4, 18, 'N');
    family(400, 401, 3, "", 1, 30, 'X');
    add("402", 17, 0, 'N');
    add("403", 1, 30, 'X');
    family(410, 415, 3, "", 13, 0, 'N');
    add("420", 1, 20, 'X');
    add("421", 4, 12, 'X');
    add("422", 3, 0, 'N');
    add("423", 4, 15, 'N');
    family(424, 426, 3, "", 3, 0, 'N');
    add("43", 18, 22, 'X');
    add("7001", 13, 0, 'N');
    add("7002", 1, 30, 'X');
    add("7003", 10, 0, 'N');
    add("7004", 1, 4, 'N');
    add("703n", 4, 30, 'X');
    add("8001", 14, 0, 'N');
    add("8002", 1, 20, 'X');
    add("8003", 15, 30, 'X');
    add("8004", 1, 30, 'X');
    add("8005", 6, 0, 'N');
    add("8006", 18, 0, 'N');
    add("8007", 1, 30, 'X');
    add("8008", 9, 12, 'N');
    add("8018", 18, 0, 'N');
    add("8020", 1, 25, 'X');
    add("8100", 6, 0, 'N');
    add("8101", 10, 0, 'N');
    add("8102", 2, 0, 'N');
    add("81", 1, 30, 'X');
    family(90, 99, 2, "", 1, 30, 'X');
    return records;
}

std::map<int, GS1_128_AI> builtInMap()
{
    std::map<int, GS1_128_AI> map;
    for (const GS1_128_AI& r : gs1BuiltInRecords())
        r.registerAI(map);
    return map;
}

// Turns run widths into single modules, beginning with a bar: "212222" becomes 11 0 11 00 11 00,
// eleven modules. Six widths end on a space, so the next symbol can follow directly; the stop has
// seven and ends on a bar.
void appendCode128Widths(std::vector<uint8_t>& modules, const char* widths)
{
    bool isBar = true;
    for (const char* w = widths; *w; ++w, isBar = !isBar)
        modules.insert(modules.end(), size_t(*w - '0'), isBar ? 1 : 0);
}

// An ai of 0 or more is appended with at least two digits, so identifier 1 reads "01"; the default
// of -1 leaves the number out. Identifier 0 is valid, hence the test for >= 0.
[[noreturn]] void gs1Error(const char* text, int ai = -1)
{
    char message[64];
    if (ai >= 0)
        std::snprintf(message, sizeof message, "%s%02d", text, ai);
    else
        std::snprintf(message, sizeof message, "%s", text);
    throw BarcodeError(10, message);
}

} // namespace

// Built on the first call and kept until the program ends, so references into it stay valid.
const std::vector<GS1_128_AI>& gs1BuiltInRecords()
{
    static const std::vector<GS1_128_AI> kRecords = makeBuiltInRecords();
    return kRecords;
}

CODE128::CODE128(const std::string& source, int32_t set)
    : LinearBarcode1(source)
    , startSet(set)
{
    // Must come before encode, which uses the set to index the start patterns 103 to 105.
    if (set < 0 || set > 2)
        throw BarcodeError(10);
    // One pass checks the data, fills the modules and counts the text cells that getTextSize needs
    // later.
    encode(&elements, nullptr, &textLength, &textSeparators);
}

// Each output may be null, and the walk and its checks are the same either way. The constructor
// asks for modules and counts, writeText for the line alone, so the bars and the text cannot
// disagree about the code sets.
void CODE128::encode(std::vector<uint8_t>* modules, std::string* line, int32_t* length, int32_t* separators) const
{
    int set = startSet;
    if (modules)
        appendCode128Widths(*modules, kPatterns[103 + set]);
    // The check sum starts with the start symbol's value at weight 1, and the first data symbol
    // also has weight 1. For "A" in set B: 104 + 33 * 1 = 137, and 137 % 103 = 34 is the check
    // symbol.
    int64_t sum = 103 + set;
    int64_t weight = 0;
    bool shift = false;
    int items = 0;
    int64_t characters = 0;
    // Items are joined by one space, and the counts are kept even without a line. "A" and a line
    // feed in set A give "A LF": two items, three characters, one separator.
    auto item = [&](const char* text, size_t length) {
        if (line) {
            if (items > 0)
                *line += ' ';
            line->append(text, length);
        }
        ++items;
        characters += int64_t(length);
    };
    const size_t n = data.size();
    for (size_t i = 0; i < n; ++i) {
        const uint8_t byte = static_cast<uint8_t>(data[i]);
        // SHIFT swaps A and B for one byte. nextSet sets shift only in A or B and then keeps the
        // set, so 1 - set is never taken from set C.
        const int reading = shift ? 1 - set : set;
        shift = false;
        int value = -1;
        if (byte >= 191 && byte <= 198) {
            // In set C the values 95 to 99 are digit pairs, so 191 to 195 are refused there and
            // just the two set changes and FNC1 remain.
            if (reading != 2 || byte >= 196)
                value = byte - 96;
            // Value 95 is a real character, US in A and DEL in B, so it appears in the text; the
            // other function bytes leave no trace in it.
            if (byte == 191)
                item(reading == 0 ? "US" : "DEL", reading == 0 ? 2 : 3);
        } else if (reading == 0) {
            if (byte < 32) {
                // Set A places the control characters after the 64 printable ones: a line feed,
                // 10, has the value 74.
                value = byte + 64;
                item(kControlNames[byte], std::strlen(kControlNames[byte]));
            } else if (byte <= 126) {
                value = byte - 32;
                // In set A these bytes share their values with the control characters 0 to 30, so
                // the text names those: "a" (97) gives value 65, the symbol of SOH.
                if (byte >= 96)
                    item(kControlNames[byte - 96], std::strlen(kControlNames[byte - 96]));
                else if (byte == 32)
                    item("SP", 2);
                else
                    item(reinterpret_cast<const char*>(&data[i]), 1);
            }
        } else if (reading == 1) {
            if (byte >= 32 && byte <= 126) {
                value = byte - 32;
                item(reinterpret_cast<const char*>(&data[i]), 1);
            }
        } else if (isAsciiDigit(byte) && i + 1 < n && isAsciiDigit(static_cast<uint8_t>(data[i + 1]))) {
            // Two digits make one symbol, "47" giving 47, but stay two items in the text. A digit
            // without a partner leaves value at -1 and is refused.
            value = (byte - '0') * 10 + (data[i + 1] - '0');
            item(&data[i], 1);
            item(&data[i + 1], 1);
            ++i;
        }
        if (value < 0)
            throw BarcodeError(10);
        const int after = nextSet(reading, byte, shift);
        // After a shifted byte the result is dropped, so the set in force before the SHIFT applies
        // again.
        if (reading == set)
            set = after;
        if (!modules)
            continue;
        appendCode128Widths(*modules, kPatterns[value]);
        // Reducing at each step keeps the sum small for long data without changing the remainder.
        sum %= 103;
        sum += value * ++weight;
    }
    if (modules) {
        appendCode128Widths(*modules, kPatterns[sum % 103]);
        appendCode128Widths(*modules, kPatterns[106]);
    }
    if (length)
        *length = int32_t(characters);
    // Data of function characters alone has no items, and the count must then be 0, not -1.
    if (separators)
        *separators = items > 0 ? items - 1 : 0;
}

// A cell is as wide as one symbol, 11 modules, unless the line would overrun the bars. At 1 point
// per module, 20 cells over a width of 110 get 5.5 points instead of 11. The test on count avoids
// a division by zero.
float CODE128::getTextSize(const TextMetrics& metrics) const
{
    const float cell = 11 * scaled(moduleWidth);
    const int32_t count = textLength + textSeparators;
    return count > 0 && metrics.width / float(count) < cell ? metrics.width / float(count) : cell;
}

void CODE128::writeText(std::ostream& out, const TextMetrics& metrics) const
{
    std::string line;
    // Walks the data again without modules; the constructor has already accepted it, so this does
    // not throw while data and startSet are unchanged.
    encode(nullptr, &line, nullptr, nullptr);
    metrics.writeGroupStart(out);
    writeLine(out, metrics, line);
    out << "</g>";
}

// The base constructor has already refused what Code 128 cannot encode. This second walk follows
// the element strings: aiDigits is 0 between elements, counts up through an identifier, and stays
// at the entry's digitCount while its data is read. On the way it builds text, such as "(10)AB".
EAN128::EAN128(const std::string& source, int32_t set, const std::map<int, GS1_128_AI>* userAIs)
    : CODE128(source, set)
{
    // Filled once, under the lock of the first construction.
    static const std::map<int, GS1_128_AI> kBuiltIn = builtInMap();
    if (static_cast<uint8_t>(data[0]) != FNC1)
        gs1Error("fitst symbol is not FNC1");
    static constexpr char kDataChars[]
        = "!\"%&'()*+-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    int codeSet = startSet;
    bool shift = false;
    int aiDigits = 0;
    int ai = 0;
    int dataCount = 0;
    const GS1_128_AI* entry = nullptr;
    for (const char c : data) {
        uint8_t byte = static_cast<uint8_t>(c);
        const int reading = shift ? 1 - codeSet : codeSet;
        shift = false;
        // Needs the byte as it stands in the data, so it runs before the mapping below.
        const int after = nextSet(reading, byte, shift);
        if (reading == codeSet)
            codeSet = after;
        // Maps bytes that stand for control characters to their real codes so that the character
        // check refuses them: "a" read in set A becomes 1 and is reported as "invalid char 01".
        if (reading == 0) {
            if (byte == 191)
                byte = 31;
            else if (byte >= 96 && byte <= 126)
                byte = uint8_t(byte - 96);
        } else if (reading == 1 && byte == 191) {
            byte = 127;
        }
        if (reading != 2 && byte == 193)
            gs1Error("don't use FNC2");
        // FNC4 is 197 in set A and 196 in set B; in set C both are set changes.
        if (reading != 2 && byte == (reading == 0 ? 197 : 196))
            gs1Error("don't use FNC4");
        if (aiDigits == 0) {
            if (byte == FNC1)
                continue;
            if (!isAsciiDigit(byte))
                gs1Error("incomplete AI");
            ai = byte - '0';
            dataCount = 0;
            aiDigits = 1;
            entry = nullptr;
            text += '(';
            text += char(byte);
        } else if (entry && aiDigits == entry->digitCount) {
            // FNC2 and FNC4 were refused above; what still arrives here adds nothing to the
            // element's data or its length.
            if (byte >= 192 && byte <= 197)
                continue;
            if (byte == FNC1) {
                // A fixed-length element ends by its count, so FNC1 inside it is an error; for the
                // others FNC1 is the terminator.
                if (entry->isFixedLen())
                    gs1Error("invalid FNC1");
                if (dataCount < entry->minLength)
                    gs1Error("too short data in AI ", ai);
                aiDigits = 0;
                continue;
            }
            // The size less 1 keeps the string's terminator out of the allowed characters.
            if (byte == 0 || !std::memchr(kDataChars, byte, sizeof kDataChars - 1)) {
                char message[32];
                std::snprintf(message, sizeof message, "invalid char %02X", unsigned(byte));
                throw BarcodeError(10, message);
            }
            // The parenthesis waits for the first data character, since the identifier may still
            // be growing until then.
            if (dataCount == 0)
                text += ')';
            text += char(byte);
            ++dataCount;
            if (!entry->isFixedLen() && dataCount > entry->maxLength)
                gs1Error("too long data in AI ", ai);
            // The next byte may start a new identifier at once, without FNC1 between.
            if (entry->isFixedLen() && dataCount == entry->getFixedLen())
                aiDigits = 0;
        } else {
            if (!isAsciiDigit(byte)) {
                if (aiDigits < 2)
                    gs1Error("incomplete AI");
                gs1Error("unknown AI ", ai);
            }
            // No identifier has more than four digits.
            if (aiDigits >= 4)
                gs1Error("unknown AI ", ai);
            ++aiDigits;
            ai = ai * 10 + (byte - '0');
            // The caller's map is asked first, so its entry wins over a built-in one. Once an
            // entry is set, a remaining "n" digit is added without another lookup.
            if (!entry) {
                const GS1_128_AI* found = nullptr;
                if (userAIs)
                    if (auto it = userAIs->find(ai); it != userAIs->end())
                        found = &it->second;
                if (!found)
                    if (auto it = kBuiltIn.find(ai); it != kBuiltIn.end())
                        found = &it->second;
                if (!found) {
                    // A miss is tolerated at three digits, where the fourth can still decide; at
                    // two or four it is final.
                    if (aiDigits != 3)
                        gs1Error("unknown AI ", ai);
                } else if (found->digitCount == aiDigits
                    || (found->digitCount == aiDigits + 1 && found->digits[aiDigits] == 255)) {
                    // Taken when the digits are complete or just the "n" is left. With a record
                    // "310n" found at 310, the next digit completes the identifier and data
                    // follows.
                    entry = found;
                }
            }
            text += char(byte);
        }
    }
    // The data may end between elements or inside a variable-length one that has its minimum. A
    // fixed-length entry still open here has not reached its length.
    if (aiDigits != 0) {
        if (!entry)
            gs1Error("incomplete AI");
        if (entry->isFixedLen() || dataCount < entry->minLength)
            gs1Error("too short data in AI ", ai);
    }
}

float EAN128::getTextSize(const TextMetrics& metrics) const
{
    const float cell = 11 * scaled(moduleWidth);
    // Counts the parentheses too, but no separators, since text has none. Data of FNC1 alone
    // leaves text empty, and the cell keeps its full width.
    const float count = float(UnicodeString::fromUTF8(text).countChar32());
    return count > 0 && metrics.width / count < cell ? metrics.width / count : cell;
}

void EAN128::writeText(std::ostream& out, const TextMetrics& metrics) const
{
    metrics.writeGroupStart(out);
    writeLine(out, metrics, text);
    out << "</g>";
}

} // namespace RynGraphicBarcode
