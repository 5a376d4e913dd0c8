#pragma once

// The boundary of the flat interface: no exception leaves a pl_ function.
// An allocation failure becomes 3317, whose message is recorded here
// (workers return it without one); every other failure was recorded by
// its worker.

#include "C_Pdf.h"
#include "PdfErrors.h"

#include <new>

template <class Worker> PL_ERROR PdfGuarded(C_Pdf* doc, Worker&& worker)
{
    PL_ERROR result;
    try {
        result = worker();
    } catch (...) {
        result = PL_ERR_OUT_OF_MEMORY;
    }
    if (result != PL_OK)
        doc->setOutOfMemory(result);
    return result;
}

// For functions without a result: failures are ignored.
template <class Worker> void PdfGuardedVoid(Worker&& worker)
{
    try {
        worker();
    } catch (...) {
    }
}
