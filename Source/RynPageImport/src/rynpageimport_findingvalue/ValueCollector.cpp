/*
 * Gathers the values of wanted keys by walking from a starting object or text through the objects
 * it refers to. CValueCollector keeps two work lists: loadNext turns an object number into text,
 * and scanNext takes a text, matches its dictionary keys against the CKeyValueTable and records
 * values or queues more objects. Where a wanted value sits behind a reference, a CValueFinder
 * follows the chain to its end. Both load through loadObjectText, which copies the object into an
 * in-memory destination. The table and source are held by reference and must outlive the
 * collector.
 */
#include "ValueCollector.h"

#include "DestFile.h"
#include "ObjectBase.h"
#include "PageImportErrors.h"
#include "PageImportLimits.h"
#include "PdfLexer.h"
#include "SourceFile.h"

#include <charconv>

namespace RynPageImportNS {

namespace {

// Only the space character is trimmed, not TAB or line ends; a text of spaces alone gives an empty
// view.
std::string_view trimSpaces(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Object number and generation of a reference text "n g R".
bool readReference(std::string_view text, int32_t& num, int32_t& gen)
{
    const char* p = text.data();
    const char* end = p + text.size();
    // std::from_chars does not skip leading white space, so it is passed over before each number.
    // A number too large for int32_t makes the read fail.
    while (p < end && isWhiteSpace(static_cast<uint8_t>(*p)))
        ++p;
    auto r = std::from_chars(p, end, num);
    if (r.ec != std::errc())
        return false;
    p = r.ptr;
    while (p < end && isWhiteSpace(static_cast<uint8_t>(*p)))
        ++p;
    r = std::from_chars(p, end, gen);
    return r.ec == std::errc();
}

// A literal string's content: one pair of outer parentheses off, so that
// an escaped parenthesis at either end stays.
std::string stringContent(const std::string& value)
{
    if (value.size() >= 2 && value.front() == '(' && value.back() == ')')
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

// Both maps of CKeyValueTable use this order, so "/T " and "/T" are one key to them. Signed
// comparison puts bytes from 0x80 up before ASCII: 0xE9 counts as -23 and sorts before "A" (65).
bool trimmedLess::operator()(const std::string& a, const std::string& b) const
{
    const std::string_view x = trimSpaces(a);
    const std::string_view y = trimSpaces(b);
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        const auto cx = static_cast<signed char>(x[i]);
        const auto cy = static_cast<signed char>(y[i]);
        if (cx != cy)
            return cx < cy;
    }
    return x.size() < y.size();
}

// emplace leaves an existing entry alone, so registering a key again with another type changes
// nothing and returns false.
bool CKeyValueTable::addKey(const std::string& key, EValueType type)
{
    return keyTypes.emplace(key, type).second;
}

bool CKeyValueTable::hasKey(const std::string& key) const
{
    return keyTypes.count(key) != 0;
}

EValueType CKeyValueTable::getKeyType(const std::string& key) const
{
    const auto it = keyTypes.find(key);
    if (it == keyTypes.end())
        RYNPAGEIMPORT_RAISE_LONG("Not Found. input param is: ", key);
    return it->second;
}

// Values add up in a multimap: a key found in several objects keeps one entry for each, equal
// values included, and getValueCount counts them all.
void CKeyValueTable::addValue(const std::string& key, const std::string& value)
{
    foundValues.emplace(key, value);
}

size_t CKeyValueTable::getValueCount(const std::string& key) const
{
    return foundValues.count(key);
}

std::string CKeyValueTable::getValue(const std::string& key) const
{
    const auto it = foundValues.find(key);
    return it == foundValues.end() ? std::string() : it->second;
}

// The object is written by the ordinary copy code into a CDestFile that lives only for this call,
// and its output is moved out. text is replaced even when the copy fails, so callers must test the
// result before using it.
bool loadObjectText(CSourFile& source, int32_t num, int32_t gen, std::string& text)
{
    CObj object(num, gen, 0);
    CDestFile out;
    out.keepNumbers = true;
    out.currentObject = ObjKey{num, gen, 0};
    const bool ok = object.copyObject(out, source);
    source.mainReader().clear();
    text = std::move(out.outputText());
    return ok;
}

// One pass with a stack of open brackets; keyNext says whether the next name is a key. In "<<
// /Type /Page /Kids [3 0 R] >>", /Type is a key, /Page ends its value, /Kids is the next key, and
// nothing in the array is a key because the top of the stack is 'a'. The matches point into the
// caller's range, which must outlive them. Broken or too deeply nested input ends the scan with
// the keys found so far.
std::vector<Match> listDictionaryKeys(const char* start, const char* end, bool nested)
{
    std::vector<Match> keys;
    ScanState s(start, end);
    std::vector<char> open; // 'd' dictionary, 'a' array
    bool keyNext = false;
    // After a value, a key can follow only directly inside a dictionary; in an array the next item
    // is another value.
    const auto valueDone = [&] { keyNext = !open.empty() && open.back() == 'd'; };
    while (!s.atEnd()) {
        const uint8_t c = *s.cur;
        if (isWhiteSpace(c)) {
            ++s.cur;
        } else if (c == '%') {
            while (!s.atEnd() && *s.cur != '\r' && *s.cur != '\n')
                ++s.cur;
        } else if (c == '(') {
            if (!matchLiteralString(s))
                break; // an unclosed string runs to the end
            valueDone();
        } else if (c == '<' && s.cur + 1 < s.end && s.cur[1] == '<') {
            if (static_cast<int>(open.size()) >= PageImportLimits::kMaxNestingDepth)
                break;
            open.push_back('d');
            s.cur += 2;
            keyNext = true;
        } else if (c == '<') {
            // When no hexadecimal string matches, one byte is stepped over so that the loop still
            // advances.
            if (!matchHexString(s))
                ++s.cur;
            valueDone();
        } else if (c == '>' && s.cur + 1 < s.end && s.cur[1] == '>') {
            if (!open.empty())
                open.pop_back();
            s.cur += 2;
            // The end of the outermost dictionary ends the scan, so stream data behind it is never
            // read as keys.
            if (open.empty())
                break;
            valueDone();
        } else if (c == '[') {
            if (static_cast<int>(open.size()) >= PageImportLimits::kMaxNestingDepth)
                break;
            open.push_back('a');
            ++s.cur;
            keyNext = false;
        } else if (c == ']') {
            if (!open.empty())
                open.pop_back();
            ++s.cur;
            valueDone();
        } else if (c == '/') {
            const char* nameStart = reinterpret_cast<const char*>(s.cur);
            ++s.cur;
            matchRegularChars(s);
            if (keyNext) {
                // At depth 1 only the outer dictionary is open; deeper keys are left out unless
                // nested is set.
                if (nested || open.size() == 1)
                    keys.push_back({nameStart, reinterpret_cast<const char*>(s.cur)});
                keyNext = false;
            } else {
                valueDone();
            }
        } else {
            // A number, keyword or the "R" of a reference; after a key
            // these make its value, in key position they end one.
            if (!matchRegularChars(s))
                ++s.cur;
            // For "/Parent 2 0 R /Kids", the 2 already ends the value and sets keyNext; 0 and R
            // leave it set, so /Kids is taken as a key.
            if (!keyNext)
                valueDone();
        }
    }
    return keys;
}

// Each round replaces the text by the object it refers to, until the text no longer classifies as
// a reference; then the value of the wanted type is cut out.
std::string CValueFinder::findValue(const std::string& text)
{
    std::string copy = text;
    while (classifyText(copy) == VT_REFERENCE) {
        int32_t num = 0;
        int32_t gen = 0;
        MatchList refs;
        refs.findAllReferences(copy.data(), copy.data() + copy.size());
        if (refs.empty() || !readReference(refs.front().text(), num, gen))
            break;
        // In a chain 5, 7, 5 the second insert of 5 fails and the result is "". A chain beyond
        // kMaxReferenceDepth ends the same way. The set is not cleared between calls, so a finder
        // should serve one chain only; scanNext makes a new one for each reference.
        if (!followed.emplace(num, gen).second
            || static_cast<int>(followed.size()) > PageImportLimits::kMaxReferenceDepth)
            return std::string();
        copy = resolveReference(copy);
    }
    return getValueOfType(copy, type);
}

std::string CValueFinder::findValue(const char* start, const char* end)
{
    return findValue(std::string(start, static_cast<size_t>(end - start)));
}

std::string CValueFinder::resolveReference(const std::string& text)
{
    MatchList refs;
    refs.findAllReferences(text.data(), text.data() + text.size());
    if (refs.empty())
        return text;
    int32_t num = 0;
    int32_t gen = 0;
    std::string object;
    if (!readReference(refs.front().text(), num, gen) || !loadObjectText(source, num, gen, object))
        RYNPAGEIMPORT_RAISE_LONG("RynPageImportNS_LocalObjErr", text);
    // The cut keeps the first two bytes of the match and drops what follows, so that bytes of
    // stream data cannot be mistaken for values.
    if (type != VT_STREAM) {
        MatchList start;
        start.findStreamStart(object.data(), object.data() + object.size());
        if (!start.empty())
            object.resize(static_cast<size_t>(start.front().start + 2 - object.data()));
    }
    return object;
}

CValueCollector::CValueCollector(CKeyValueTable& keys, CSourFile& source) : source(source), keys(keys)
{
    const ObjKey root = source.mainReader().fileInfo.rootRef;
    std::string text;
    if (!loadObjectText(source, root.objNum, root.genNum, text))
        RYNPAGEIMPORT_RAISE_SHORT("RynPageImportNS_LocalObjErr");
    // The catalog is marked as loaded here because it bypasses loadNext; a follow key leading back
    // to it is then not scanned again.
    loaded.emplace(root.objNum, root.genNum);
    pendingTexts.push_back(std::move(text));
}

CValueCollector::CValueCollector(CKeyValueTable& keys, CSourFile& source, int32_t num, int32_t gen)
    : source(source), keys(keys)
{
    // Nothing is read yet, so a missing object shows up as an exception from loadNext, not from
    // the constructor.
    pendingObjects.emplace_back(num, gen);
}

CValueCollector::CValueCollector(CKeyValueTable& keys, CSourFile& source, std::string text)
    : source(source), keys(keys)
{
    pendingTexts.push_back(std::move(text));
}

void CValueCollector::loadNext()
{
    if (pendingObjects.empty())
        return;
    // Taken from the back, so the objects queued last are visited first.
    const auto [num, gen] = pendingObjects.back();
    pendingObjects.pop_back();
    // An object met again (a cycle of follow keys) is not scanned twice.
    if (!loaded.emplace(num, gen).second)
        return;
    std::string text;
    // The count includes the object just added. Going over the limit throws, as does a failed
    // load, rather than returning a partial result.
    if (static_cast<int>(loaded.size()) > PageImportLimits::kMaxCollectedObjects
        || !loadObjectText(source, num, gen, text))
        RYNPAGEIMPORT_RAISE_SHORT("RynPageImportNS_LocalObjErr");
    pendingTexts.push_back(std::move(text));
}

void CValueCollector::scanNext()
{
    if (pendingTexts.empty())
        return;
    // The text is moved into a local because the dictionary range and the key matches below point
    // into it.
    const std::string text = std::move(pendingTexts.back());
    pendingTexts.pop_back();
    const auto [start, end] = getDictionaryRange(text.data(), text.data() + text.size());
    if (start == end)
        return;
    for (const Match& name : listDictionaryKeys(start, end)) {
        const std::string key(name.text());
        if (!keys.hasKey(key))
            continue;
        const EValueType t = keys.getKeyType(key);
        const std::string v = getFirstValue(name.end, end);
        // A direct value of the wanted type is recorded as it stands, strings without their outer
        // parentheses.
        if (classifyText(v) == t) {
            keys.addValue(key, t == VT_STRING ? stringContent(v) : v);
            continue;
        }
        // Otherwise the references inside the value are followed one by one: a key wanted as
        // VT_STRING with "[5 0 R 6 0 R]" gets two values. A direct value of another type without
        // references records nothing.
        MatchList refs;
        refs.findAllReferences(v.data(), v.data() + v.size());
        for (const Match& ref : refs.matches()) {
            // VT_NONE marks a key to follow: the referenced objects are queued for scanning
            // instead of being reduced to a value.
            if (t != VT_NONE) {
                CValueFinder finder(t, source);
                const std::string found = finder.findValue(std::string(ref.text()));
                keys.addValue(key, t == VT_STRING ? stringContent(found) : found);
            } else {
                int32_t num = 0;
                int32_t gen = 0;
                if (readReference(ref.text(), num, gen))
                    pendingObjects.emplace_back(num, gen);
            }
        }
    }
}

void CValueCollector::run()
{
    // Each round takes at most one object and one text. It ends because loadNext drops objects
    // already loaded and only scanned texts add new ones.
    while (!pendingObjects.empty() || !pendingTexts.empty()) {
        loadNext();
        scanNext();
    }
}

} // namespace RynPageImportNS
