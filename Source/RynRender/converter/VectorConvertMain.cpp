// The converter process of the render layer: reads requests on standard
// input and answers each with a one-page PDF (or a PNG image) of an SVG
// document or a Windows metafile. The outside libraries that read those
// files run here, bounded in address space, so that a hostile file cannot
// take the formatter down with it; the caller bounds the wall time.

#include "CgmRenderer.h"
#include "VectorConvertProtocol.h"
#include "VectorLimits.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

extern "C" {
#include <emf2svg.h>
}
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace RynRender::VectorConvert;
namespace Limits = RynRender::VectorLimits;

// Moves n bytes through the descriptor (read or write), however many
// calls it takes; false at its end or on an error.
template <class Op, class Byte>
bool transferAll(Op op, int fd, Byte* p, size_t n)
{
    while (n > 0) {
        const ssize_t done = op(fd, p, n);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        p += done;
        n -= size_t(done);
    }
    return true;
}

bool readAll(void* to, size_t n) { return transferAll(::read, 0, static_cast<char*>(to), n); }

bool writeAll(const void* from, size_t n) { return transferAll(::write, 1, static_cast<const char*>(from), n); }

template <class T>
bool get(T& value)
{
    return readAll(&value, sizeof(T));
}

bool getText(std::string& text, uint32_t limit)
{
    uint32_t n = 0;
    if (!get(n) || n > limit)
        return false;
    text.resize(n);
    return n == 0 || readAll(text.data(), n);
}

// False at the end of input or for a request that is not one.
bool readRequest(Request& r)
{
    char magic[4];
    if (!readAll(magic, 4) || std::memcmp(magic, MAGIC, 4) != 0)
        return false;
    uint64_t size = 0;
    if (!get(r.kind) || !get(r.output) || !get(r.width) || !get(r.height) || !get(r.dpi)
        || !getText(r.baseFolder, 65536) || !getText(r.fontFamily, 4096) || !getText(r.fontStyle, 64)
        || !getText(r.digest, 256) || !get(r.fontSize) || !get(r.fontWeight) || !get(size)
        || size > Limits::MAX_INPUT_BYTES)
        return false;
    r.data.resize(size);
    return size == 0 || readAll(r.data.data(), size);
}

bool answer(Status status, const std::string& bytes, const std::string& notes)
{
    const uint32_t s = status;
    const uint64_t n = bytes.size();
    const uint32_t m = uint32_t(notes.size());
    return writeAll(&s, sizeof s) && writeAll(&n, sizeof n) && writeAll(bytes.data(), bytes.size())
        && writeAll(&m, sizeof m) && writeAll(notes.data(), notes.size());
}

struct Failure {
    std::string reason;
};

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::string*>(closure);
    if (out->size() + length > Limits::MAX_OUTPUT_BYTES)
        return CAIRO_STATUS_WRITE_ERROR;
    out->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A CSS string of a font family list as given (quotes and backslashes
// escaped), for the user style sheet.
std::string cssQuoted(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n' || c == '\r' || c == '<' || c == '>' || c == '{' || c == '}' || c == ';')
            continue;
        out += c;
    }
    return out;
}

class Svg {
public:
    Svg(const std::string& data, const Request& r)
    {
        GError* error = nullptr;
        GInputStream* in = g_memory_input_stream_new_from_data(data.data(), gssize(data.size()), nullptr);
        // References resolve against a name in the base folder: librsvg
        // then loads data: URIs and files in that folder or below, nothing
        // else; without a base folder only data: URIs.
        GFile* base = nullptr;
        if (!r.baseFolder.empty())
            base = g_file_new_for_path((r.baseFolder + "/graphic.svg").c_str());
        handle_ = rsvg_handle_new_from_stream_sync(in, base, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
        if (base)
            g_object_unref(base);
        g_object_unref(in);
        if (!handle_) {
            Failure f { error ? error->message : "the SVG document cannot be read" };
            if (error)
                g_error_free(error);
            throw f;
        }
        // The initial font is the root's where the root names none (a rule
        // of the user's style sheet would otherwise win over the root's
        // own presentation attributes).
        std::string css;
        const auto initial = [&css](const char* property, const std::string& value) {
            css += std::string(":root:not([") + property + "]) { " + property + ": " + value + "; }\n";
        };
        if (!r.fontFamily.empty())
            initial("font-family", "\"" + cssQuoted(r.fontFamily) + "\"");
        if (r.fontSize > 0 && std::isfinite(r.fontSize))
            initial("font-size", std::to_string(r.fontSize) + "pt");
        if (r.fontWeight >= 100 && r.fontWeight <= 900)
            initial("font-weight", std::to_string(r.fontWeight));
        if (r.fontStyle == "italic" || r.fontStyle == "oblique")
            initial("font-style", r.fontStyle);
        rsvg_handle_set_dpi(handle_, 96);
        if (!css.empty()) {
            rsvg_handle_set_stylesheet(handle_, reinterpret_cast<const guint8*>(css.data()), css.size(), nullptr);
        }
    }
    ~Svg()
    {
        if (handle_)
            g_object_unref(handle_);
    }
    Svg(const Svg&) = delete;
    Svg& operator=(const Svg&) = delete;

    // Draws the document in the rectangle (points): in CSS pixels of 1/96
    // inch, fitted as its viewBox and preserveAspectRatio say, or at its
    // own size without a viewBox. stretch: a converted metafile, whose
    // picture fills the rectangle whatever size the converter wrote.
    void draw(cairo_t* cr, double width, double height, bool stretch)
    {
        GError* error = nullptr;
        constexpr double kPixel = 72.0 / 96.0;
        cairo_scale(cr, kPixel, kPixel);
        RsvgRectangle viewport { 0, 0, width / kPixel, height / kPixel };
        double ownWidth = 0, ownHeight = 0;
        if (stretch && rsvg_handle_get_intrinsic_size_in_pixels(handle_, &ownWidth, &ownHeight) && ownWidth > 0
            && ownHeight > 0) {
            cairo_scale(cr, viewport.width / ownWidth, viewport.height / ownHeight);
            viewport.width = ownWidth;
            viewport.height = ownHeight;
        }
        if (!rsvg_handle_render_document(handle_, cr, &viewport, &error)) {
            Failure f { error ? error->message : "the SVG document cannot be drawn" };
            if (error)
                g_error_free(error);
            throw f;
        }
    }

private:
    RsvgHandle* handle_ = nullptr;
};

std::string svgOfWmf(const std::string& data)
{
    wmfAPI* api = nullptr;
    wmfAPI_Options options {};
    options.function = wmf_svg_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        throw Failure { "the WMF reader cannot start" };
    }
    struct Api {
        wmfAPI* api;
        ~Api() { wmf_api_destroy(api); }
    } hold { api };
    std::string copy(data);
    wmfD_Rect box {};
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(copy.data()), long(copy.size())) != wmf_E_None
        || wmf_scan(api, 0, &box) != wmf_E_None)
        throw Failure { "the metafile cannot be read" };
    wmf_svg_t* svg = WMF_SVG_GetData(api);
    svg->out = wmf_stream_create(api, nullptr);
    svg->Description = const_cast<char*>("");
    svg->bbox = box;
    unsigned int width = 0, height = 0;
    wmf_display_size(api, &width, &height, 72, 72);
    svg->width = std::max(1u, width);
    svg->height = std::max(1u, height);
    const wmf_error_t played = wmf_play(api, 0, &box);
    char* bytes = nullptr;
    unsigned long length = 0;
    wmf_stream_destroy(api, svg->out, &bytes, &length);
    std::string out(bytes ? bytes : "", bytes ? length : 0);
    if (bytes)
        wmf_free(api, bytes);
    if (played != wmf_E_None || out.empty())
        throw Failure { "the metafile cannot be drawn" };
    return out;
}

std::string svgOfEmf(const std::string& data, const Request& r)
{
    generatorOptions options {};
    options.nameSpace = const_cast<char*>("");
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = r.width;
    options.imgHeight = r.height;
    std::string copy(data);
    char* out = nullptr;
    size_t length = 0;
    const int ok = emf2svg(copy.data(), copy.size(), &out, &length, &options);
    std::string svg(out ? out : "", out ? length : 0);
    std::free(out);
    if (!ok || svg.empty())
        throw Failure { "the metafile cannot be read" };
    return svg;
}

void checkSurface(cairo_surface_t* surface)
{
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        throw Failure { cairo_status_to_string(cairo_surface_status(surface)) };
}

// Draws the document on the surface at the scale given; the surface is
// destroyed when the drawing fails.
void drawOn(cairo_surface_t* surface, Svg& svg, const Request& r, double scaleX, double scaleY)
{
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scaleX, scaleY);
    try {
        svg.draw(cr, r.width, r.height, r.kind != KIND_SVG);
    } catch (...) {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        throw;
    }
    cairo_destroy(cr);
}

std::string convert(const Request& r, std::string& notes)
{
    if (!(r.width > 0) || !(r.height > 0) || !std::isfinite(r.width) || !std::isfinite(r.height)
        || r.width > Limits::MAX_PAGE_SIDE || r.height > Limits::MAX_PAGE_SIDE)
        throw Failure { "the graphic's size cannot be drawn" };
    if (r.kind == KIND_CGM) {
        RynRender::CgmRendering drawn
            = RynRender::renderCgm(r.data, r.width, r.height, r.output == OUTPUT_PNG, r.dpi, r.digest);
        if (!drawn.ok)
            throw Failure { drawn.reason };
        notes = drawn.skipped;
        return std::move(drawn.bytes);
    }
    std::string svgText;
    const std::string* source = &r.data;
    switch (r.kind) {
    case KIND_SVG:
        break;
    case KIND_WMF:
        svgText = svgOfWmf(r.data);
        source = &svgText;
        break;
    case KIND_EMF:
        svgText = svgOfEmf(r.data, r);
        source = &svgText;
        break;
    default:
        throw Failure { "unknown kind of graphic" };
    }
    Svg svg(*source, r);
    std::string out;
    if (r.output == OUTPUT_PDF) {
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &out, r.width, r.height);
        cairo_pdf_surface_restrict_to_version(surface, CAIRO_PDF_VERSION_1_4);
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_KEYWORDS, r.digest.c_str());
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "");
        drawOn(surface, svg, r, 1, 1);
        cairo_surface_finish(surface);
        const cairo_status_t status = cairo_surface_status(surface);
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS)
            throw Failure { cairo_status_to_string(status) };
        return out;
    }
    // An image at the resolution asked, lowered to the pixel budget.
    double dpi = r.dpi > 0 ? r.dpi : Limits::IMAGE_DPI;
    const double pixels = (r.width * dpi / 72) * (r.height * dpi / 72);
    if (pixels > Limits::IMAGE_PIXEL_BUDGET)
        dpi *= std::sqrt(Limits::IMAGE_PIXEL_BUDGET / pixels);
    const int w = std::max(1, int(std::ceil(r.width * dpi / 72)));
    const int h = std::max(1, int(std::ceil(r.height * dpi / 72)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    checkSurface(surface);
    drawOn(surface, svg, r, double(w) / r.width, double(h) / r.height);
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendBytes, &out);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw Failure { cairo_status_to_string(status) };
    return out;
}

void limitAddressSpace(uint64_t bytes)
{
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const rlimit limit { bytes, bytes };
    ::setrlimit(RLIMIT_AS, &limit);
#else
    (void)bytes;
#endif
    const rlimit none { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &none);
}

} // namespace

int main(int argc, char** argv)
{
    uint64_t addressSpace = Limits::CONVERTER_ADDRESS_SPACE;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--address-space")
            addressSpace = std::strtoull(argv[i + 1], nullptr, 10);
    limitAddressSpace(addressSpace);
    // Messages of the libraries go to standard error, never into answers.
    for (;;) {
        Request r;
        if (!readRequest(r))
            return 0;
        std::string result, notes;
        Status status = STATUS_OK;
        try {
            result = convert(r, notes);
        } catch (const Failure& f) {
            status = STATUS_FAILED;
            result = f.reason;
        } catch (const std::bad_alloc&) {
            status = STATUS_FAILED;
            result = "not enough memory";
        }
        if (!answer(status, result, notes))
            return 1;
        // A failed request may leave a library in any state: the next
        // starts a new process.
        if (status != STATUS_OK)
            return 0;
    }
}
