/*
 * Converts charstrings between readable text and the forms the tests work with: Type 2 bytes,
 * token lists and encrypted Type 1 programs. One table of operator names drives type2Bytes, tokens
 * and text, so a name typed into a test reads back the same way from a token list. Input is split
 * at white space and a word is tried as a name before it is parsed as a number. type1Text goes the
 * other way from encrypted bytes and has its own list of codes, because Type 1 numbers its
 * operators differently in places.
 */
#include "CharStringTestSupport.h"

#include "type1/T1_Cipher.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <utility>

using namespace KwFontService_NS;

namespace CharStringTest {

namespace {

// One operator under three identities: its name in test text, its Type 2 encoding and its token
// value.
struct CsName {
    const char* name;
    int type2; // byte, or 1200 + second byte; -1 when Type 2 lacks it
    FS_CsOp op;
};

// text() takes the first row whose op matches, so if two rows shared an op the earlier name would
// win. The rows with -1 serve tokens() and text(), which do not look at type2.
constexpr CsName kCsNames[] = {
    { "hstem", 1, kCsHstem },
    { "vstem", 3, kCsVstem },
    { "vmoveto", 4, kCsVmoveto },
    { "rlineto", 5, kCsRlineto },
    { "hlineto", 6, kCsHlineto },
    { "vlineto", 7, kCsVlineto },
    { "rrcurveto", 8, kCsRrcurveto },
    { "callsubr", 10, kCsCallsubr },
    { "return", 11, kCsReturn },
    { "endchar", 14, kCsEndchar },
    { "hstemhm", 18, kCsHstemhm },
    { "hintmask", 19, kCsHintmask },
    { "cntrmask", 20, kCsCntrmask },
    { "rmoveto", 21, kCsRmoveto },
    { "hmoveto", 22, kCsHmoveto },
    { "vstemhm", 23, kCsVstemhm },
    { "rcurveline", 24, kCsRcurveline },
    { "rlinecurve", 25, kCsRlinecurve },
    { "vvcurveto", 26, kCsVvcurveto },
    { "hhcurveto", 27, kCsHhcurveto },
    { "callgsubr", 29, FS_CsOp(57) },
    { "vhcurveto", 30, kCsVhcurveto },
    { "hvcurveto", 31, kCsHvcurveto },
    { "and", 1203, FS_CsOp(26) },
    { "or", 1204, FS_CsOp(27) },
    { "not", 1205, FS_CsOp(28) },
    { "abs", 1209, FS_CsOp(29) },
    { "add", 1210, FS_CsOp(30) },
    { "sub", 1211, FS_CsOp(31) },
    { "div", 1212, kCsDiv },
    { "neg", 1214, FS_CsOp(32) },
    { "eq", 1215, FS_CsOp(33) },
    { "drop", 1218, FS_CsOp(34) },
    { "ifelse", 1222, FS_CsOp(37) },
    { "random", 1223, FS_CsOp(38) },
    { "mul", 1224, FS_CsOp(39) },
    { "sqrt", 1226, FS_CsOp(40) },
    { "dup", 1227, FS_CsOp(41) },
    { "exch", 1228, FS_CsOp(42) },
    { "hflex", 1234, kCsHflex },
    { "flex", 1235, kCsFlex },
    { "hflex1", 1236, kCsHflex1 },
    { "flex1", 1237, kCsFlex1 },
    { "dotsection", 1200, kCsDotsection },
    { "hsbw", -1, kCsHsbw },
    { "closepath", -1, kCsClosepath },
    { "callothersubr", -1, kCsCallothersubr },
    { "pop", -1, kCsPop },
    { "setcurrentpoint", -1, kCsSetcurrentpoint },
};

// Null means the word is no operator, which sends type2Bytes and tokens on to parse it as a
// number.
const CsName* csFind(const std::string& name)
{
    for (const CsName& n : kCsNames) {
        if (name == n.name)
            return &n;
    }
    return nullptr;
}

// Type 1 codes back to names, for reading converted charstrings.
std::string csType1Name(int code)
{
    // Two-byte operators use the same coding as CsName::type2, 1200 plus the second byte, so the
    // bytes 12 16 are looked up as 1216, callothersubr.
    static const std::pair<int, const char*> kType1[]
        = { { 1, "hstem" }, { 3, "vstem" }, { 4, "vmoveto" }, { 5, "rlineto" }, { 6, "hlineto" },
              { 7, "vlineto" }, { 8, "rrcurveto" }, { 9, "closepath" }, { 10, "callsubr" },
              { 11, "return" }, { 13, "hsbw" }, { 14, "endchar" }, { 21, "rmoveto" },
              { 22, "hmoveto" }, { 30, "vhcurveto" }, { 31, "hvcurveto" }, { 1200, "dotsection" },
              { 1216, "callothersubr" }, { 1217, "pop" }, { 1233, "setcurrentpoint" } };
    for (auto [c, n] : kType1) {
        if (c == code)
            return n;
    }
    // An unlisted code stays visible in the text, 15 as "?15", so a failed comparison shows which
    // byte was there.
    return "?" + std::to_string(code);
}

} // namespace

std::vector<uint8_t> type2Bytes(const std::string& src)
{
    std::vector<uint8_t> out;
    std::istringstream in(src);
    for (std::string w; in >> w;) {
        // Raw bytes bypass all encoding, so a test can place mask bytes after hintmask or build a
        // malformed program: "#ff" adds the single byte 255.
        if (w[0] == '#') {
            out.push_back(uint8_t(std::stoi(w.substr(1), nullptr, 16)));
            continue;
        }
        if (const CsName* n = csFind(w)) {
            // flex is 1235 and becomes the escape byte 12 followed by 35.
            if (n->type2 >= 1200) {
                out.push_back(12);
                out.push_back(uint8_t(n->type2 - 1200));
            } else {
                out.push_back(uint8_t(n->type2));
            }
            continue;
        }
        // A word that is neither a name nor starts as a number makes std::stoi throw, which stops
        // the test at a typing error.
        int v = std::stoi(w);
        // One byte, 32 to 246: 0 is written as 139 and -107 as 32.
        if (v >= -107 && v <= 107) {
            out.push_back(uint8_t(v + 139));
        } else if (v >= 108 && v <= 1131) {
            // 500 leaves 392 after the bias of 108, which is 1 * 256 + 136, so the bytes are 248
            // 136.
            out.push_back(uint8_t((v - 108) / 256 + 247));
            out.push_back(uint8_t((v - 108) % 256));
        } else if (v >= -1131 && v <= -108) {
            // The same split on the magnitude: -500 gives 252 136.
            out.push_back(uint8_t((-v - 108) / 256 + 251));
            out.push_back(uint8_t((-v - 108) % 256));
        } else {
            // 28 introduces a 16-bit two's complement number, high byte first: 2000 becomes 28 7
            // 208. Just the low 16 bits are kept, so larger values do not survive.
            out.push_back(28);
            out.push_back(uint8_t((v >> 8) & 0xFF));
            out.push_back(uint8_t(v & 0xFF));
        }
    }
    return out;
}

std::vector<FS_CsToken> tokens(const std::string& src)
{
    std::vector<FS_CsToken> out;
    std::istringstream in(src);
    for (std::string w; in >> w;) {
        // The point decides the kind of number: "1" makes an integer token and "1.0" a fixed one,
        // even though the values are equal.
        if (const CsName* n = csFind(w))
            out.push_back(FS_CsToken::op(n->op));
        else if (w.find('.') != std::string::npos)
            out.push_back(FS_CsToken::fixed(std::stof(w)));
        else
            out.push_back(FS_CsToken::number(std::stoi(w)));
    }
    return out;
}

std::string text(std::span<const FS_CsToken> list)
{
    std::string s;
    for (const FS_CsToken& t : list) {
        if (!s.empty())
            s += ' ';
        if (t.kind == FS_CsToken::kReal) {
            char buf[32];
            // %g drops trailing zeros, so a real 2.0 prints as "2" and looks like the integer 2 in
            // the text.
            std::snprintf(buf, sizeof buf, "%g", double(t.real));
            s += buf;
        } else if (t.isOp()) {
            const char* name = nullptr;
            for (const CsName& n : kCsNames) {
                if (n.op == t.value) {
                    name = n.name;
                    break;
                }
            }
            // An op with no row in the table prints as "op" and its value instead of vanishing
            // from the result.
            s += name ? name : "op" + std::to_string(t.value);
        } else {
            s += std::to_string(t.value);
        }
    }
    return s;
}

std::string type1Text(const std::string& encrypted)
{
    std::vector<uint8_t> b(encrypted.begin(), encrypted.end());
    t1Decrypt(b, kT1CharStringKey);
    std::string s;
    auto put = [&](const std::string& w) {
        if (!s.empty())
            s += ' ';
        s += w;
    };
    // The length checks in the conditions keep reads inside b. A number cut off by the end falls
    // through to the last branch and prints its lead byte, such as "?247".
    for (size_t i = 0; i < b.size();) {
        uint8_t v = b[i++];
        if (v >= 32 && v <= 246) {
            put(std::to_string(int(v) - 139));
        } else if (v >= 247 && v <= 250 && i < b.size()) {
            // The inverse of the split in type2Bytes: 248 136 gives 1 * 256 + 136 + 108 = 500.
            put(std::to_string((int(v) - 247) * 256 + b[i++] + 108));
        } else if (v >= 251 && v <= 254 && i < b.size()) {
            put(std::to_string(-(int(v) - 251) * 256 - b[i++] - 108));
        } else if (v == 255 && b.size() - i >= 4) {
            // In Type 1 the byte 255 leads a 32-bit integer, where Type 2 has a 16.16 fixed
            // number. The bytes are joined unsigned and cast last, so the top bit gives the sign.
            put(std::to_string(int32_t(uint32_t(b[i]) << 24 | uint32_t(b[i + 1]) << 16
                | uint32_t(b[i + 2]) << 8 | b[i + 3])));
            i += 4;
        } else if (v == 12 && i < b.size()) {
            put(csType1Name(1200 + b[i++]));
        } else {
            put(csType1Name(v));
        }
    }
    return s;
}

} // namespace CharStringTest
