#pragma once

// Predefined CMaps of PDF: the character collection and writing mode of a
// CMap by name, and the CID of a character code under it. Constant tables
// (generated at build time from Adobe's published CMap files); any thread
// may call.

#include <cstdint>

#define RYNPDFDATA_API __attribute__((visibility("default")))

// One CMap as handed to callers. handle identifies the CMap for pr_FindCid.
struct PR_CmapTD {
    int32_t handle;
    char registry[32];
    char ordering[32];
    int32_t supplement;
    int32_t wmode; // 0 horizontal, 1 vertical
};

extern "C" {

// Looks the CMap up for the version value (1 shifted left by the minor
// number of the PDF version), then for each earlier version (halving the
// value down to 1), and with upward set for later versions up to 16.
// Answers 0 and fills record when found; 1 otherwise, record untouched
// (also for a null name or record and a name over 31 characters). Names are
// case-sensitive. The first call builds the name index; calls take one lock.
RYNPDFDATA_API int32_t pr_FindCmap(
    const char* name, int32_t version, PR_CmapTD* record, bool upward);

// The CID of code under the CMap of a handle from pr_FindCmap, following
// the CMaps it is based on; 0 when none maps the code (or the handle is
// not one of the table's). A code is the unsigned integer of its bytes,
// most significant first: 0x8140, the CNS-EUC code 0x8EA2A1A1, a UTF-16
// surrogate pair as high unit * 65536 + low unit, a UTF-8 sequence as its
// bytes. No allocation, no lock.
RYNPDFDATA_API uint32_t pr_FindCid(int32_t handle, uint32_t code);
}
