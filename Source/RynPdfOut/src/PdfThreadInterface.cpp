// Article threads of the flat interface: a thread with its information,
// then its beads in reading order. The beads and threads are written at
// close.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfNavigationLib.h>

#include <algorithm>

namespace {
constexpr PL_ERROR kInvalidThread = 3600;
}

unsigned int pl_LoadThread(C_Pdf* doc, const PL_Info2TD& info)
{
    const auto index = static_cast<unsigned int>(doc->document.threads.size());
    PdfGuarded(doc, [&] {
        PdfThreadRec thread;
        PdfTakeInfo2(thread.info, info);
        doc->document.threads.push_back(std::move(thread));
        return PL_OK;
    });
    return index;
}

PL_ERROR pl_SetNextBead(C_Pdf* doc, unsigned int thread, const PL_BeadTD& bead)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (thread >= doc->document.threads.size())
            return doc->raise(kInvalidThread);
        PdfThreadRec& record = doc->document.threads[thread];
        PdfBead added;
        added.rect = PF_RectangleTD {doc->precision, bead.x1, bead.y1, bead.x2, bead.y2};
        // Beads keep 0-based page indexes; 0 is the page being written.
        added.pageIndex = bead.page == 0 ? doc->pageIndex : std::max(bead.page, 1) - 1;
        record.beads.push_back(added);
        if (record.ref.number == 0)
            record.ref = PdfObjRef {doc->newObjectNumber(), 0};
        return PL_OK;
    });
}
