#pragma once

/* Plain C: this header is also read by the C functions' header. */

/* The level of an error as the interface reports it. */
enum RynIfErrorLevel {
    RYN_ELVL_NONE = 0,
    RYN_ELVL_INFO = 1,
    RYN_ELVL_WARNING = 2,
    RYN_ELVL_RECOVERABLE = 3,
    RYN_ELVL_FATAL = 4
};

/* Where messages are echoed besides the callbacks. */
enum RynErrorStreamType {
    RYN_ERRST_NONE = 0,
    RYN_ERRST_STDOUT = 1,
    RYN_ERRST_STDERR = 2
};

#ifndef __cplusplus
typedef enum RynIfErrorLevel RynIfErrorLevel;
typedef enum RynErrorStreamType RynErrorStreamType;
#else

#include <cstdint>

namespace RynInterface {

// The interface's own error codes; all of them are fatal.
enum RynInterfaceErrorCode : int32_t {
    ERR_WORKFILE_OPEN = 32770, // "Cannot open work file: " + P
    ERR_WORKFILE_CREATE = 32771, // "Cannot create work file: " + P
    ERR_PRNSETTING_READ = 32773, // "Cannot read printer setting file: " + P
    ERR_PRNSETTING_INVALID = 32774, // "Invalid Printer setting file: " + P
    ERR_PDF_OUTPUT = 32776,
    ERR_PRINTING = 32777,
    ERR_FORMATTING_FAILED = 32778, // "Formatting failed: " + P
    ERR_NO_PAGE = 32779,
    ERR_NO_VOLUME = 32782,
    ERR_CANNOT_SEPARATE = 32783,
    ERR_VOLUMES_TO_STREAM = 32784,
    ERR_TEXT_OUTPUT = 32785,
    ERR_NUL_OUTPUT = 32786,
    ERR_SVG_OUTPUT = 32788,
    ERR_EMPTY_DOCUMENT = 32789,
    ERR_INPUT_OPEN = 32791, // "Cannot open input file: " + P
    ERR_AREATREE_OUTPUT = 32794,
    ERR_LIB_VERSION = 32796,
    ERR_OUTPUT_IS_INPUT = 32799, // "Output file same as input file: " + P
    ERR_PS_OUTPUT = 32800,
    ERR_INX_OUTPUT = 32801,
    ERR_XPS_OUTPUT = 32804,
    ERR_THREAD_CREATE = 32805, // "Cannot create formatting thread (" + P + ")."
    ERR_FORMATTING_EXCEPTION = 32806,
    ERR_NO_RENDER_PAGE = 32807,
    ERR_CANCELED = 32808,
    ERR_MIF_OUTPUT = 32810,
    ERR_MODCA_OUTPUT = 32812,
    ERR_EMF_OUTPUT = 32813,
};

} // namespace RynInterface
#endif
