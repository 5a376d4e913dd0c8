#pragma once

// A thin PNG writer (or reader) over libpng for callers that write PNG
// images row by row: the caller sets the header chunks on the info
// structure with libpng's own functions, then writes the rows. libpng's
// errors end the call that met them, which answers false.

#include <KwGraphicService/GSExport.h>

#include <iosfwd>

struct png_struct_def;
struct png_info_def;

namespace KwGraphicService_NS {

class KWGRAPHICSERVICE_API GS_PNG {
public:
    // A write structure (write true) or a read structure, with its info.
    explicit GS_PNG(bool write);
    ~GS_PNG();
    // Both structures belong to one object: copies would free them twice.
    GS_PNG(const GS_PNG&) = delete;
    GS_PNG& operator=(const GS_PNG&) = delete;

    bool isSuccess() const { return info_ != nullptr; }
    png_info_def* getInfo() const { return info_; }
    png_info_def* getInfoPtr() const { return info_; }
    png_struct_def* getPng() const { return png_; }

    // Binds a write structure to the caller's stream, which must outlive
    // the writing.
    bool init(std::ostream& stream);
    bool writeBegin();
    bool writeRow(const unsigned char* row);
    bool writeEnd();
    void setFilter(int method, int filters);
    void setCompressionLevel(int level);
    void setCompressionMemLevel(int level);
    void setCompressionStrategy(int strategy);

private:
    bool write_;
    png_struct_def* png_ = nullptr;
    png_info_def* info_ = nullptr;
};

} // namespace KwGraphicService_NS
