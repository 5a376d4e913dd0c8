#pragma once

#include <cstdint>

namespace KwPDFNS {

// The content of a page, form, pattern or appearance as a sequence of
// decoded buffers (one per stream of a /Contents array). A lexer over a
// source scans each buffer in turn and never joins a token across two.
class KwPDFContentSource {
public:
    struct Buffer {
        const unsigned char* data = nullptr;
        int32_t size = 0;
    };

    virtual ~KwPDFContentSource() = default;
    // The buffer the source holds now (data null when it has none).
    virtual Buffer currentBuffer() = 0;
    // Releases the buffer held, decodes the next stream and answers its
    // buffer; data null after the last.
    virtual Buffer nextBuffer() = 0;
};

} // namespace KwPDFNS
