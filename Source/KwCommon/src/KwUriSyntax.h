#pragma once

// Generic URI syntax: splitting a reference into its five components,
// percent-encoding and -decoding, dot-segment removal and the resolution of
// a reference against a base. Components are kept as ASCII text in their
// encoded form.

#include <string>

namespace KwCommonNS::UriSyntax {

struct UriParts {
    std::string scheme; // lower case; empty for a relative reference
    std::string authority;
    std::string path;
    std::string query;
    std::string fragment;
    bool hasAuthority = false;
    bool hasQuery = false;
    bool hasFragment = false;

    // The reference text, written so that parsing it gives these parts back.
    std::string recompose(bool withFragment = true) const;
};

// What an encoder leaves as it is; everything else becomes %XX of its UTF-8
// bytes.
enum class EncodeSet {
    Reference, // every character a URI reference may hold
    Path, // path characters and "/"; "?" and "#" are encoded
    Fragment, // characters of a fragment; "#" is encoded
    Segment, // characters of one path segment; "/" is encoded as well
};

// Percent-encodes UTF-8 text. With keepEscapes a "%" followed by two
// hexadecimal digits is taken as an escape already made; otherwise every "%"
// is encoded.
std::string encode(const std::string& utf8, EncodeSet set, bool keepEscapes);

// Decodes every %XX escape into its byte; a "%" not followed by two
// hexadecimal digits stays as it is.
std::string decode(const std::string& text);

// Length of the scheme at the start of text (up to, not counting, its ":"),
// or 0 when the text does not start with a scheme.
size_t schemeLength(const std::string& text);

// Splits an encoded reference into its components.
UriParts parseReference(const std::string& text);

// Removes "." and ".." segments from an absolute path.
std::string removeDotSegments(const std::string& path);

// Resolves a reference against a base. With an absolute base this is the
// strict resolution of RFC 3986; with a relative base (a relative path) the
// result stays relative and ".." segments that climb above it are kept.
UriParts resolve(const UriParts& base, const UriParts& reference);

} // namespace KwCommonNS::UriSyntax
