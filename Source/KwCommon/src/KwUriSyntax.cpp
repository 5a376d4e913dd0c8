#include "KwUriSyntax.h"

#include "KwAsciiDigits.h"

#include <string_view>
#include <vector>

namespace KwCommonNS::UriSyntax {

namespace {

bool isAlpha(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c)
{
    return isAsciiDigitChar(static_cast<unsigned char>(c));
}

int hexValue(char c)
{
    return hexDigitValue(static_cast<unsigned char>(c));
}

bool isUnreserved(char c)
{
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelim(char c)
{
    switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
        return true;
    default:
        return false;
    }
}

bool isPchar(char c)
{
    return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@';
}

bool isAllowed(char c, EncodeSet set)
{
    switch (set) {
    case EncodeSet::Reference:
        return isPchar(c) || c == '/' || c == '?' || c == '#' || c == '[' || c == ']';
    case EncodeSet::Path:
        return isPchar(c) || c == '/';
    case EncodeSet::Fragment:
        return isPchar(c) || c == '/' || c == '?';
    case EncodeSet::Segment:
        return isPchar(c);
    }
    return false;
}

bool isEscapeAt(const std::string& s, size_t i)
{
    return s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0;
}

// Normalises a relative path: "." segments go, ".." removes the segment
// before it, and a ".." with nothing left to remove is kept, because a
// relative reference may climb above its own start.
std::string normaliseRelativePath(const std::string& path)
{
    std::vector<std::string> out;
    bool trailing = false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        bool last = slash == std::string::npos;
        std::string seg = path.substr(start, last ? std::string::npos : slash - start);
        if (seg == ".") {
            trailing = last;
        } else if (seg == "..") {
            if (!out.empty() && out.back() != "..")
                out.pop_back();
            else
                out.push_back("..");
            trailing = last;
        } else {
            out.push_back(seg);
            trailing = false;
        }
        if (last)
            break;
        start = slash + 1;
    }
    std::string result;
    for (size_t i = 0; i < out.size(); ++i) {
        if (i)
            result += '/';
        result += out[i];
    }
    if (trailing)
        result += out.empty() ? "./" : "/";
    return result;
}

std::string mergePaths(const UriParts& base, const std::string& path)
{
    if (base.hasAuthority && base.path.empty())
        return "/" + path;
    size_t slash = base.path.rfind('/');
    if (slash == std::string::npos)
        return path;
    return base.path.substr(0, slash + 1) + path;
}

std::string normalisePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return removeDotSegments(path);
    return normaliseRelativePath(path);
}

} // namespace

std::string UriParts::recompose(bool withFragment) const
{
    std::string s;
    if (!scheme.empty()) {
        s += scheme;
        s += ':';
    }
    if (hasAuthority) {
        s += "//";
        s += authority;
    } else if (path.size() > 1 && path[0] == '/' && path[1] == '/') {
        // Without "/." a path starting with "//" would read as an authority.
        s += "/.";
    } else if (scheme.empty()) {
        // A first segment with a ":" would read as a scheme.
        size_t colon = path.find(':');
        if (colon != std::string::npos && path.find('/') > colon)
            s += "./";
    }
    s += path;
    if (hasQuery) {
        s += '?';
        s += query;
    }
    if (hasFragment && withFragment) {
        s += '#';
        s += fragment;
    }
    return s;
}

std::string encode(const std::string& utf8, EncodeSet set, bool keepEscapes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (isAllowed(c, set) || (keepEscapes && isEscapeAt(utf8, i))) {
            out += c;
        } else {
            auto b = static_cast<unsigned char>(c);
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

std::string decode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (isEscapeAt(text, i)) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

size_t schemeLength(const std::string& text)
{
    if (text.empty() || !isAlpha(text[0]))
        return 0;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == ':')
            return i;
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

UriParts parseReference(const std::string& text)
{
    UriParts parts;
    size_t p = 0;
    if (size_t n = schemeLength(text)) {
        parts.scheme = text.substr(0, n);
        for (char& c : parts.scheme)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        p = n + 1;
    }
    if (text.compare(p, 2, "//") == 0) {
        size_t end = text.find_first_of("/?#", p + 2);
        if (end == std::string::npos)
            end = text.size();
        parts.hasAuthority = true;
        parts.authority = text.substr(p + 2, end - p - 2);
        p = end;
    }
    size_t end = text.find_first_of("?#", p);
    if (end == std::string::npos)
        end = text.size();
    parts.path = text.substr(p, end - p);
    p = end;
    if (p < text.size() && text[p] == '?') {
        end = text.find('#', p);
        if (end == std::string::npos)
            end = text.size();
        parts.hasQuery = true;
        parts.query = text.substr(p + 1, end - p - 1);
        p = end;
    }
    if (p < text.size() && text[p] == '#') {
        parts.hasFragment = true;
        parts.fragment = text.substr(p + 1);
    }
    return parts;
}

std::string removeDotSegments(const std::string& path)
{
    // The input is consumed from its front through a view, so that each step
    // costs only what it reads (erasing from a string's front would make a
    // long path quadratic).
    std::string_view in = path;
    std::string out;
    auto dropLastSegment = [&out] {
        size_t slash = out.rfind('/');
        out.erase(slash == std::string::npos ? 0 : slash);
    };
    while (!in.empty()) {
        if (in.starts_with("../")) {
            in.remove_prefix(3);
        } else if (in.starts_with("./")) {
            in.remove_prefix(2);
        } else if (in.starts_with("/./")) {
            in.remove_prefix(2);
        } else if (in == "/.") {
            in = "/";
        } else if (in.starts_with("/../")) {
            in.remove_prefix(3);
            dropLastSegment();
        } else if (in == "/..") {
            in = "/";
            dropLastSegment();
        } else if (in == "." || in == "..") {
            in = {};
        } else {
            size_t next = in.find('/', in[0] == '/' ? 1 : 0);
            if (next == std::string_view::npos)
                next = in.size();
            out += in.substr(0, next);
            in.remove_prefix(next);
        }
    }
    return out;
}

UriParts resolve(const UriParts& base, const UriParts& ref)
{
    UriParts t;
    if (!ref.scheme.empty()) {
        t = ref;
        t.path = normalisePath(ref.path);
        return t;
    }
    if (ref.hasAuthority) {
        t.hasAuthority = true;
        t.authority = ref.authority;
        t.path = normalisePath(ref.path);
        t.hasQuery = ref.hasQuery;
        t.query = ref.query;
    } else {
        if (ref.path.empty()) {
            t.path = base.path;
            t.hasQuery = ref.hasQuery || base.hasQuery;
            t.query = ref.hasQuery ? ref.query : base.query;
        } else {
            t.path = normalisePath(ref.path[0] == '/' ? ref.path : mergePaths(base, ref.path));
            t.hasQuery = ref.hasQuery;
            t.query = ref.query;
        }
        t.hasAuthority = base.hasAuthority;
        t.authority = base.authority;
    }
    t.scheme = base.scheme;
    t.hasFragment = ref.hasFragment;
    t.fragment = ref.fragment;
    return t;
}

} // namespace KwCommonNS::UriSyntax
