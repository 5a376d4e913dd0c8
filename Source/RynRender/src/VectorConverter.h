#pragma once

// The converter process seen from the render layer: started on the first
// request, reused for the next ones, ended after a request that failed,
// crashed or took longer than its time.

#include "VectorConvertProtocol.h"

#include <sys/types.h>

#include <string>

namespace RynRender {

struct ConversionResult {
    bool ok = false;
    std::string bytes; // the PDF or PNG file
    std::string reason; // why not, in English (UTF-8)
    std::string notes; // what was not drawn (CGM elements), or empty
};

class VectorConverter {
public:
    // program: the converter's path; empty: the one beside this library.
    explicit VectorConverter(std::string program = std::string());
    ~VectorConverter();
    VectorConverter(const VectorConverter&) = delete;
    VectorConverter& operator=(const VectorConverter&) = delete;

    ConversionResult convert(const VectorConvert::Request& request, int milliseconds);

    // The converter installed beside the render layer's library (or the
    // program that holds it); empty when there is none.
    static std::string installedProgram();

private:
    bool start(std::string& reason);
    void stop();

    std::string program_;
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};

} // namespace RynRender
