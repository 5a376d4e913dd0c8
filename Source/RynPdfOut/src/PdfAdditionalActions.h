#pragma once

// The additional actions of a form field: an action handle for each of the
// ten trigger events, written as the field's /AA dictionary.

#include <RynPdfOut/PdfTypes.h>

#include <cstdint>
#include <map>

class C_Pdf;

class PdfAdditionalActions {
public:
    // Triggers 0 to 9: U, D, E, X, Fo, Bl, K, F, V, C.
    static constexpr int32_t kTriggerCount = 10;

    // Stores the handle for the trigger, replacing an earlier one; false
    // (nothing stored) for a trigger outside 0 to 9.
    bool set(int32_t trigger, uint32_t handle);
    bool empty() const { return handles_.empty(); }
    // Writes "/AA << ... >>" into the object being written, or nothing
    // without handles. Every reference is resolved before the first token,
    // so a handle without an action (BasicException) leaves nothing written.
    PL_ERROR write(C_Pdf& doc) const;

private:
    std::map<int32_t, uint32_t> handles_; // by trigger, ascending
};
