#pragma once

// The messages between the render layer and its converter process, over
// the process's standard input and output: one request, one answer, in
// the host's byte order (both ends are built together).
//
// Request: "OYVC", then kind, output (u32 each), width and height of the
// page in points, resolution of an image (f64 each), then the texts base
// folder, initial font family, font style, digest (u32 length + bytes
// each), font size in points and font weight (f64, u32), and the data
// (u64 length + bytes).
// Answer: status (u32, 0 for success), then the result (u64 length +
// bytes): the PDF or PNG file, or the reason as UTF-8; then notes on what
// was not drawn (u32 length + UTF-8, empty for none).

#include <cstdint>
#include <cstring>
#include <string>

namespace RynRender::VectorConvert {

enum Kind : uint32_t { KIND_SVG = 1, KIND_WMF = 2, KIND_EMF = 3, KIND_CGM = 4 };
enum Output : uint32_t { OUTPUT_PDF = 0, OUTPUT_PNG = 1 };
enum Status : uint32_t { STATUS_OK = 0, STATUS_FAILED = 1 };

constexpr char MAGIC[4] = { 'O', 'Y', 'V', 'C' };

struct Request {
    uint32_t kind = KIND_SVG;
    uint32_t output = OUTPUT_PDF;
    double width = 0, height = 0; // points
    double dpi = 0;
    std::string baseFolder; // references are allowed there and below; empty: none
    std::string fontFamily; // the initial font of text; empty: the converter's
    std::string fontStyle; // "normal", "italic", "oblique"
    std::string digest; // written into the PDF's information
    double fontSize = 0; // points; 0: the converter's
    uint32_t fontWeight = 0; // 100 to 900; 0: the converter's
    std::string data;
};

template <class T>
void put(std::string& out, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

inline void putText(std::string& out, const std::string& text)
{
    put<uint32_t>(out, uint32_t(text.size()));
    out += text;
}

inline std::string encode(const Request& r)
{
    std::string out(MAGIC, 4);
    put(out, r.kind);
    put(out, r.output);
    put(out, r.width);
    put(out, r.height);
    put(out, r.dpi);
    putText(out, r.baseFolder);
    putText(out, r.fontFamily);
    putText(out, r.fontStyle);
    putText(out, r.digest);
    put(out, r.fontSize);
    put(out, r.fontWeight);
    put<uint64_t>(out, r.data.size());
    out += r.data;
    return out;
}

} // namespace RynRender::VectorConvert
