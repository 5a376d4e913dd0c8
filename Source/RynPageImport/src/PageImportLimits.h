#pragma once

#include <Codec/CodecLimits.h>

#include <cstdint>

// Caps on what a source PDF file can make the page import do, in one place.
// Every parser of source bytes checks against these; crossing one fails the
// value, object or stream at hand, never the process.
struct PageImportLimits {
    // Bytes one stream may decode to: the codec's own cap, which its
    // filters enforce.
    static constexpr int64_t kMaxDecodedBytes = CodecLimits::kMaxDecodedBytes;

    // Offsets and sizes are signed 32-bit numbers: a source (and the text
    // of one extracted object) must stay below 2 GiB.
    static constexpr int64_t kMaxSourceBytes = INT32_MAX;

    // Longest token (name, number, keyword) the token reader accepts; a
    // longer run of regular bytes fails the reader.
    static constexpr int kMaxTokenBytes = 64 * 1024;

    // Deepest nesting of arrays and dictionaries that the value finder
    // matches and that an object copy follows.
    static constexpr int kMaxNestingDepth = 512;

    // Longest chain of references followed for one value (a length given
    // by a reference to a reference ...), object streams met on the way
    // included.
    static constexpr int kMaxReferenceDepth = 32;

    // Objects one object stream may hold (/N).
    static constexpr int kMaxObjectsPerObjectStream = 1 << 20;

    // Decoded object streams a reader keeps: at most this many, and at most
    // this many decoded bytes over all of them.
    static constexpr int kMaxCachedObjectStreams = 16;
    static constexpr int64_t kMaxCachedObjectStreamBytes = 64 * 1024 * 1024;

    // Parameter dictionaries read for one /DecodeParms entry, and filters
    // of one /Filter array.
    static constexpr int kMaxFiltersPerStream = 32;

    // Cross-reference sections read along one chain (/Prev and /XRefStm).
    static constexpr int kMaxXrefSections = 4096;
    // Entries of the object table over all sections, and of one section.
    static constexpr int64_t kMaxXrefEntries = 1 << 22;
    // Widest field of a cross-reference stream row (/W); a wider one makes
    // the stream unreadable.
    static constexpr int kMaxXrefFieldBytes = 8;
    // Nesting of the dictionaries inside one trailer.
    static constexpr int kMaxTrailerDepth = 64;
    // Nodes of the page tree read for the page list, and its depth.
    static constexpr int kMaxPageTreeNodes = 1 << 21;
    static constexpr int kMaxPageTreeDepth = 256;
    // Objects one value collector loads.
    static constexpr int kMaxCollectedObjects = 4096;

    // Objects the annotation walk of one page scans (an object is scanned
    // again only when a reference hands it a selection it lacked), and
    // elements of one annotation array.
    static constexpr int kMaxAnnotWalkObjects = 1 << 16;
    static constexpr int kMaxAnnotElements = 1 << 16;
    // Steps up a field's /Parent chain for its inherited type and its
    // top-level field.
    static constexpr int kMaxFieldParentDepth = 64;
    // Nodes of one name tree read for one lookup, and its depth.
    static constexpr int kMaxNameTreeNodes = 1 << 16;
    static constexpr int kMaxNameTreeDepth = 64;
    // Objects the form dictionary and the name dictionary reach.
    static constexpr int kMaxDocumentLevelObjects = 1 << 16;
};
