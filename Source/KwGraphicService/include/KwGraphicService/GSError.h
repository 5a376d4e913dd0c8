#pragma once

// The error record of the raster image service: a code (0 for success) and
// a detail text. Failures inside the service are thrown as GS_Error and
// caught at every public operation, which records the code and returns it.

#include <KwGraphicService/GSExport.h>

#include <string>

namespace KwGraphicService_NS {

class KWGRAPHICSERVICE_API GS_Error {
public:
    explicit GS_Error(int code = 0, const char* detail = nullptr) { setError(code, detail); }

    // Stores the code and the detail (none when detail is null).
    void setError(int code, const char* detail);

    int errCode() const { return code_; }
    // The detail, or null when there is none.
    const char* addMessage() const { return detail_.empty() ? nullptr : detail_.c_str(); }
    // The message of the code, with the detail in parentheses when both are
    // there; empty for a code that has no message, whatever the detail.
    std::string errMessage() const;

private:
    int code_ = 0;
    std::string detail_;
};

} // namespace KwGraphicService_NS
