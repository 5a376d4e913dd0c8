#pragma once

#include <RynGdiCtl/RenderWIN.h>

#include <cstdint>

namespace RynGdiCtl {

// The printer device. No printer can be reached here: asking for one raises
// the render layer's "cannot open the printer" with the printer's name.
class RYNGDICTL_API RenderPRN : public RenderWIN {
public:
    // The name of the system's default printer: none here.
    static UnicodeString getDefaultPrinter();
    // Opens the printer (an empty name or "@STDPRN": the default one) and
    // answers its settings as a block the caller frees. The page range,
    // copies and collation are read and written back.
    static void* getPrinterDevice(UnicodeString& printerName, Formatter* formatter,
        int32_t& startPage, int32_t& endPage, int32_t& copies, bool* collate, bool batch,
        const void* initialSettings);
};

} // namespace RynGdiCtl
