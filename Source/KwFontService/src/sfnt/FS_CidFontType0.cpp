/*
 * Turns gathered CID glyph data into a PostScript CIDFontType 0 resource: a text header with
 * dictionaries, then one block of binary data in hexadecimal. fsWriteCIDFontType0 has the data
 * gathered and makes the names; fsFormatCIDFontType0 does the layout and the text. The block holds
 * CIDMap, charstrings, SubrMap and subroutines in that order, and offsets count from its start, so
 * sizes and offset widths have to be settled before the header that quotes them is written.
 */
#include "sfnt/FS_CidFontType0.h"

#include "sfnt/FS_CffData.h"
#include "sfnt/FS_CidFontData.h"
#include "sfnt/FS_Type2ToType1.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace KwFontService_NS {

namespace {

// The standard OtherSubrs of Type 1 fonts: flex (entries 0 to 2) and
// hint replacement (entry 3).
constexpr std::string_view kCidT0OtherSubrs = R"(/OtherSubrs
[ systemdict /internaldict known
{1183615869 systemdict /internaldict get exec
/FlxProc known {save true} {false} ifelse}
{userdict /internaldict known not {
userdict /internaldict
{count 0 eq
{/internaldict errordict /invalidaccess get exec} if
dup type /integertype ne
{/internaldict errordict /invalidaccess get exec} if
dup 1183615869 eq
{pop 0}
{/internaldict errordict /invalidaccess get exec}
ifelse
}
dup 14 get 1 25 dict put
bind executeonly put
} if
1183615869 userdict /internaldict get exec
/FlxProc known {save true} {false} ifelse}
ifelse
[
systemdict /internaldict known not
{100 dict /begin cvx /mtx matrix /def cvx} if
systemdict /currentpacking known {currentpacking true setpacking} if
{
systemdict /internaldict known {
1183615869 systemdict /internaldict get exec
dup /$FlxDict known not {
dup dup length exch maxlength eq
{pop userdict dup /$FlxDict known not
{100 dict begin /mtx matrix def
dup /$FlxDict currentdict put end} if}
{100 dict begin /mtx matrix def
dup /$FlxDict currentdict put end}
ifelse
} if
/$FlxDict get begin
} if
grestore
/exdef {exch def} def
/dmin exch abs 100 div def
/epX exdef /epY exdef
/c4y2 exdef /c4x2 exdef /c4y1 exdef /c4x1 exdef /c4y0 exdef /c4x0 exdef
/c3y2 exdef /c3x2 exdef /c3y1 exdef /c3x1 exdef /c3y0 exdef /c3x0 exdef
/c1y2 exdef /c1x2 exdef /c2x2 c4x2 def /c2y2 c4y2 def
/yflag c1y2 c3y2 sub abs c1x2 c3x2 sub abs gt def
/PickCoords {
{c1x0 c1y0 c1x1 c1y1 c1x2 c1y2 c2x0 c2y0 c2x1 c2y1 c2x2 c2y2}
{c3x0 c3y0 c3x1 c3y1 c3x2 c3y2 c4x0 c4y0 c4x1 c4y1 c4x2 c4y2}
ifelse
/y5 exdef /x5 exdef /y4 exdef /x4 exdef /y3 exdef /x3 exdef
/y2 exdef /x2 exdef /y1 exdef /x1 exdef /y0 exdef /x0 exdef
} def
mtx currentmatrix pop
mtx 0 get abs .00001 lt mtx 3 get abs .00001 lt or
{/flipXY -1 def}
{mtx 1 get abs .00001 lt mtx 2 get abs .00001 lt or
{/flipXY 1 def}
{/flipXY 0 def}
ifelse}
ifelse
/erosion 1 def
systemdict /internaldict known {
1183615869 systemdict /internaldict get exec dup
/erosion known
{/erosion get /erosion exch def}
{pop}
ifelse
} if
yflag
{flipXY 0 eq c3y2 c4y2 eq or
{false PickCoords}
{/shrink c3y2 c4y2 eq
{0}{c1y2 c4y2 sub c3y2 c4y2 sub div abs} ifelse def
/yshrink {c4y2 sub shrink mul c4y2 add} def
/c1y0 c3y0 yshrink def /c1y1 c3y1 yshrink def
/c2y0 c4y0 yshrink def /c2y1 c4y1 yshrink def
/c1x0 c3x0 def /c1x1 c3x1 def /c2x0 c4x0 def /c2x1 c4x1 def
/dY 0 c3y2 c1y2 sub round
dtransform flipXY 1 eq {exch} if pop abs def
dY dmin lt PickCoords
y2 c1y2 sub abs 0.001 gt {
c1x2 c1y2 transform flipXY 1 eq {exch} if
/cx exch def /cy exch def
/dY 0 y2 c1y2 sub round dtransform flipXY 1 eq {exch}
if pop def
dY round dup 0 ne
{/dY exdef}
{pop dY 0 lt {-1}{1} ifelse /dY exdef}
ifelse
/erode PaintType 2 ne erosion 0.5 ge and def
erode {/cy cy 0.5 sub def} if
/ey cy dY add def
/ey ey ceiling ey sub ey floor add def
erode {/ey ey 0.5 add def} if
ey cx flipXY 1 eq {exch} if itransform exch pop
y2 sub /eShift exch def
/y1 y1 eShift add def /y2 y2 eShift add def /y3 y3
eShift add def
} if
} ifelse
}
{flipXY 0 eq c3x2 c4x2 eq or
{false PickCoords}
{/shrink c3x2 c4x2 eq
{0}{c1x2 c4x2 sub c3x2 c4x2 sub div abs} ifelse def
/xshrink {c4x2 sub shrink mul c4x2 add} def
/c1x0 c3x0 xshrink def /c1x1 c3x1 xshrink def
/c2x0 c4x0 xshrink def /c2x1 c4x1 xshrink def
/c1y0 c3y0 def /c1y1 c3y1 def /c2y0 c4y0 def /c2y1 c4y1 def
/dX c3x2 c1x2 sub round 0 dtransform
flipXY -1 eq {exch} if pop abs def
dX dmin lt PickCoords
x2 c1x2 sub abs 0.001 gt {
c1x2 c1y2 transform flipXY -1 eq {exch} if
/cy exch def /cx exch def
/dX x2 c1x2 sub round 0 dtransform flipXY -1 eq {exch} if pop def
dX round dup 0 ne
{/dX exdef}
{pop dX 0 lt {-1}{1} ifelse /dX exdef}
ifelse
/erode PaintType 2 ne erosion .5 ge and def
erode {/cx cx .5 sub def} if
/ex cx dX add def
/ex ex ceiling ex sub ex floor add def
erode {/ex ex .5 add def} if
ex cy flipXY -1 eq {exch} if itransform pop
x2 sub /eShift exch def
/x1 x1 eShift add def /x2 x2 eShift add def /x3 x3 eShift add def
} if
} ifelse
} ifelse
x2 x5 eq y2 y5 eq or
{x5 y5 lineto}
{x0 y0 x1 y1 x2 y2 curveto
x3 y3 x4 y4 x5 y5 curveto}
ifelse
epY epX
}
systemdict /currentpacking known {exch setpacking} if
/exec cvx /end cvx ] cvx
executeonly
exch
{pop true exch restore}
{
systemdict /internaldict known not
{1183615869 userdict /internaldict get exec
exch /FlxProc exch put true}
{1183615869 systemdict /internaldict get exec
dup length exch maxlength eq
{false}
{1183615869 systemdict /internaldict get exec
exch /FlxProc exch put true}
ifelse}
ifelse}
ifelse
{systemdict /internaldict known
{{1183615869 systemdict /internaldict get exec /FlxProc get exec}}
{{1183615869 userdict /internaldict get exec /FlxProc get exec}}
ifelse executeonly
} if
{gsave currentpoint newpath moveto} executeonly
{currentpoint grestore gsave currentpoint newpath moveto} executeonly
{systemdict /internaldict known not
{pop 3}
{1183615869 systemdict /internaldict get exec
dup /startlock known
{/startlock get exec}
{dup /strtlck known
{/strtlck get exec}
{pop 3}
ifelse}
ifelse}
ifelse
} executeonly
] noaccess def)";

// A real with a whole value is written as an integer, 50.0 as 50, another real as the shortest
// text that reads back to the same value. std::to_chars ignores the locale, so the decimal sign
// stays a point, as PostScript needs.
void cidT0Number(std::string& s, const FS_CffOperand& v)
{
    char buf[32];
    if (!v.isReal || v.value == std::trunc(v.value)) {
        s += std::to_string(v.intValue());
        return;
    }
    auto r = std::to_chars(buf, buf + sizeof buf, v.value);
    s.append(buf, r.ptr);
}

// An empty operand list counts as absent, so callers may use back() on the result without a test.
// The pointer leads into dict and lives no longer than its entry.
const std::vector<FS_CffOperand>* cidT0Find(
    const std::map<int, std::vector<FS_CffOperand>>& dict, int key)
{
    auto it = dict.find(key);
    return it == dict.end() || it->second.empty() ? nullptr : &it->second;
}

// A key missing from p.values writes nothing, which leaves the Type 1 default to the interpreter.
// Where one number is wanted, the last operand is taken.
void cidT0Private(std::string& s, const FS_CffPrivate& p)
{
    auto single = [&](int key, const char* name) {
        if (const auto* v = cidT0Find(p.values, key)) {
            s += name;
            cidT0Number(s, v->back());
            s += " def\n";
        }
    };
    // A space goes before each operand, so name ends right at its bracket: operands -15 and 0 give
    // [ -15 0 ].
    auto spaced = [&](int key, const char* name, const char* close) {
        if (const auto* v = cidT0Find(p.values, key)) {
            s += name;
            for (const FS_CffOperand& o : *v) {
                s += ' ';
                cidT0Number(s, o);
            }
            s += close;
        }
    };
    single(kCffBlueFuzz, "/BlueFuzz ");
    single(kCffBlueScale, "/BlueScale ");
    single(kCffBlueShift, "/BlueShift ");
    spaced(kCffBlueValues, "/BlueValues [", " ] def\n");
    spaced(kCffOtherBlues, "/OtherBlues [", " ] def\n");
    spaced(kCffFamilyBlues, "/FamilyBlues [", "] def\n");
    spaced(kCffFamilyOtherBlues, "/FamilyOtherBlues [", "] def\n");
    // Type 1 wants StdHW and StdVW as arrays of one number, while the DICT holds a bare number.
    auto bracketed = [&](int key, const char* name) {
        if (const auto* v = cidT0Find(p.values, key)) {
            s += name;
            cidT0Number(s, v->back());
            s += " ] def\n";
        }
    };
    bracketed(kCffStdHW, "/StdHW [ ");
    bracketed(kCffStdVW, "/StdVW [ ");
    spaced(kCffStemSnapH, "/StemSnapH [", " ] def\n");
    spaced(kCffStemSnapV, "/StemSnapV [", " ] def\n");
    if (const auto* v = cidT0Find(p.values, kCffForceBold))
        s += v->back().value != 0 ? "/ForceBold true def\n" : "/ForceBold false def\n";
    if (const auto* v = cidT0Find(p.values, kCffLanguageGroup)) {
        s += "/LanguageGroup ";
        cidT0Number(s, v->back());
        s += " def\n";
        if (v->back().intValue() == 1)
            s += "/RndStemUp false def\n";
    }
    single(kCffExpansionFactor, "/ExpansionFactor ");
}

// Appends the low bytes of v, highest first: 0x1234 in 3 bytes gives 00 12 34. Higher bits are
// dropped without notice, so the width has to be chosen for the largest value beforehand. Width 0
// appends nothing.
void cidT0PutBE(std::string& s, uint64_t v, int bytes)
{
    for (int k = bytes - 1; k >= 0; --k)
        s.push_back(char((v >> (8 * k)) & 0xFF));
}

// column counts bytes, not digits, and is carried from call to call, so lines break after 32 bytes
// (64 digits) even across the joints between blocks.
void cidT0Hex(std::string& s, std::string_view bytes, uint64_t& column)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    for (unsigned char b : bytes) {
        s.push_back(kDigits[b >> 4]);
        s.push_back(kDigits[b & 15]);
        if (++column % 32 == 0)
            s.push_back('\n');
    }
}

} // namespace

// Builds and measures the binary pieces first, then appends the text that quotes their sizes, with
// the pieces at its end. data has to hold a charStringStarts entry for each CID, counted from the
// start of charStrings.
FS_CidFontLayout fsFormatCIDFontType0(const FS_CidFontData& data,
    const std::map<int, std::vector<FS_CffOperand>>& topDict, const std::string& fontName,
    const FS_CIDSystemInfo& info, std::string& text)
{
    FS_CidFontLayout layout;
    const uint64_t cidCount = data.cidCount();
    const uint64_t fdCount = data.privates.size();
    const uint64_t csLength = data.charStrings.size();
    // FD numbers 0 to 255 fit in one byte, hence 256 FDs still take width 1.
    layout.fdBytes = fdCount == 0 ? 0 : fdCount <= 256 ? 1 : 2;
    // Wider entries make the map longer and push the charstrings back, so each width is tried with
    // the end offset it would itself give. With 3 CIDs, 1 FD byte and 100 charstring bytes, width
    // 2 gives 100 + 4 * 3 = 112.
    auto largestCid
        = [&](int g) { return csLength + (cidCount + 1) * uint64_t(layout.fdBytes + g); };
    // Two bytes are used only up to an end offset of 4096. With 9 CIDs, 1 FD byte and 5000
    // charstring bytes the end is 5000 + 10 * 3 = 5030, so the width is 3.
    layout.gdBytes = largestCid(2) <= 4096 ? 2 : largestCid(3) <= 0xFFFFFF ? 3 : 4;
    const uint64_t cidMapSize = (cidCount + 1) * uint64_t(layout.fdBytes + layout.gdBytes);

    std::string cidMap;
    cidMap.reserve(cidMapSize);
    for (size_t i = 0; i < cidCount; ++i) {
        cidT0PutBE(cidMap, data.fds[i], layout.fdBytes);
        cidT0PutBE(cidMap, cidMapSize + data.charStringStarts[i], layout.gdBytes);
    }
    // One entry more than there are CIDs: a charstring's length is the next entry's offset minus
    // its own, so the last CID needs an end mark. Its FD is a filler 0.
    cidT0PutBE(cidMap, 0, layout.fdBytes);
    cidT0PutBE(cidMap, cidMapSize + csLength, layout.gdBytes);

    // The subroutines are encoded before their map is laid out, since the map's width depends on
    // their total size.
    std::string subrBlock;
    std::vector<uint64_t> subrStarts;
    subrStarts.reserve(data.subrs.size());
    for (size_t i = 0; i < data.subrs.size(); ++i) {
        subrStarts.push_back(subrBlock.size());
        fsEncodeType1CharString(data.subrs.at(i), subrBlock);
    }
    const uint64_t subrCount = data.subrs.size();
    // The largest offset here is the end of the whole data. With 12 map bytes, 100 charstring
    // bytes, 5 subroutines and 40 subroutine bytes, width 2 gives 12 + 100 + 6 * 2 + 40 = 164.
    auto largestSubr = [&](int sd) {
        return cidMapSize + csLength + (subrCount + 1) * uint64_t(sd) + subrBlock.size();
    };
    layout.sdBytes = largestSubr(2) <= 0xFFFF ? 2 : largestSubr(3) <= 0xFFFFFF ? 3 : 4;
    const uint64_t subrMapSize = (subrCount + 1) * uint64_t(layout.sdBytes);
    const uint64_t subrBase = cidMapSize + csLength + subrMapSize;
    std::string subrMap;
    subrMap.reserve(subrMapSize);
    for (uint64_t start : subrStarts)
        cidT0PutBE(subrMap, subrBase + start, layout.sdBytes);
    cidT0PutBE(subrMap, subrBase + subrBlock.size(), layout.sdBytes);

    std::string& s = text;
    const uint64_t total = cidMap.size() + csLength + subrMap.size() + subrBlock.size();
    // An estimate to spare reallocations: two digits per data byte, a line break per 32 bytes, and
    // room per FD because each one repeats the OtherSubrs text.
    s.reserve(s.size() + 8192 + fdCount * 5000 + total * 2 + total / 32 + 16);
    s += "/CIDInit /ProcSet findresource begin\n20 dict begin\n/CIDFontName /";
    s += fontName;
    s += " def\n/CIDFontType 0 def\n/CIDSystemInfo 3 dict dup begin\n/Registry (";
    s += info.registry;
    s += ") def\n/Ordering (";
    s += info.ordering;
    s += ") def\n/Supplement ";
    s += std::to_string(info.supplement);
    s += " def\nend def\n/FontBBox [";
    if (const auto* bbox = cidT0Find(topDict, kCffFontBBox)) {
        for (size_t k = 0; k < bbox->size(); ++k) {
            if (k)
                s += ' ';
            cidT0Number(s, (*bbox)[k]);
        }
    } else {
        s += "0 0 0 0";
    }
    s += "] def\n/FontInfo 3 dict dup begin\n/Notice () def\n/Ordering () def\n/FSType 4 def\n"
         "end def\n/CIDCount ";
    s += std::to_string(cidCount);
    s += " def\n/GDBytes ";
    s += std::to_string(layout.gdBytes);
    s += " def\n/FDBytes ";
    s += std::to_string(layout.fdBytes);
    // CIDMapOffset is 0 because the map comes first in the data.
    s += " def\n/CIDMapOffset 0 def\n/PaintType 0 def\n/FDArray ";
    s += std::to_string(fdCount);
    s += " array\n";
    std::string matrix;
    if (const auto* m = cidT0Find(topDict, kCffFontMatrix)) {
        for (size_t k = 0; k < m->size(); ++k) {
            if (k)
                matrix += ' ';
            cidT0Number(matrix, (*m)[k]);
        }
    } else {
        matrix = "0.001 0 0 0.001 0 0";
    }
    for (size_t i = 0; i < fdCount; ++i) {
        s += "dup ";
        s += std::to_string(i);
        s += "\n%ADOBeginFontDict\n14 dict begin\n/FontType 1 def\n/FontMatrix [";
        s += matrix;
        s += "] def\n/PaintType 0 def\n%ADOBeginPrivateDict\n/Private 25 dict dup begin\n";
        cidT0Private(s, data.privates[i]);
        // lenIV 0 tells the interpreter that no random bytes precede the code in a charstring, so
        // the encoders of charstrings and subroutines have to write none.
        s += "/lenIV 0 def\n/MinFeature {16 16} def\n/password 5839 def\n";
        s += kCidT0OtherSubrs;
        s += "\n/RD {string currentfile exch readstring pop} executeonly def\n"
             "/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n"
             "/SubrCount ";
        // The FDs share one subroutine list, so each Private DICT gets the same count, width and
        // map offset. With 12 map bytes and 100 charstring bytes SubrMapOffset is 112.
        s += std::to_string(subrCount);
        s += " def\n/SDBytes ";
        s += std::to_string(layout.sdBytes);
        s += " def\n/SubrMapOffset ";
        s += std::to_string(cidMapSize + csLength);
        s += " def\nend def\n%ADOEndPrivateDict\ncurrentdict end\n%ADOEndFontDict\nput\n";
    }
    s += "def\n%%BeginData: /*SIZE OMITTED*/ Binary Bytes\n(Hex) ";
    // The count is of binary bytes, not of hexadecimal digits or line breaks.
    s += std::to_string(total);
    s += " StartData\n";
    // The four calls below keep the order the offsets were computed for; another order would make
    // the maps point at wrong bytes.
    uint64_t column = 0;
    cidT0Hex(s, cidMap, column);
    cidT0Hex(s, data.charStrings, column);
    cidT0Hex(s, subrMap, column);
    cidT0Hex(s, subrBlock, column);
    s += ">\n%%EndData\n";
    return layout;
}

// The outputs are touched only once the gathering has succeeded. fontName and info get the same
// values that went into the text, so a caller can refer to the resource by them.
bool fsWriteCIDFontType0(std::istream& in, uint64_t offset, uint32_t length, const FS_CffData& cff,
    const std::string& postScriptName, const std::vector<unsigned short>& glyphs, std::string& text,
    std::string& fontName, FS_CIDSystemInfo& info)
{
    FS_CidFontData data;
    if (!fsCollectCIDFontData(in, offset, length, cff, glyphs, data))
        return false;
    // Seven characters and the closing null fill the buffer exactly; the remainder is at most
    // 7FFF, so four digits suffice.
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "Kw%04X-", unsigned(std::rand() % 32768));
    std::string name = prefix + postScriptName;
    // A space would end the PostScript name that the text writes after /CIDFontName.
    for (char& c : name) {
        if (c == ' ')
            c = '_';
    }
    FS_CIDSystemInfo made { "Corvane", std::string(prefix) + "Subset", 1 };
    fsFormatCIDFontType0(data, cff.topDict(), name, made, text);
    fontName = std::move(name);
    info = std::move(made);
    return true;
}

} // namespace KwFontService_NS
