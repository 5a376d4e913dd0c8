/*
 * Compares destinations by the coordinates their fit type uses, so leftover values in the other
 * slots do not count as a difference.
 */
#include "PdfDestination.h"

#include "PdfTolerance.h"

int PdfDestNumberCount(int32_t type)
{
    switch (type) {
    case kPdfDestXYZ:
        return 3;
    case kPdfDestFitR:
        return 4;
    case kPdfDestFitH:
    case kPdfDestFitV:
    case kPdfDestFitBH:
    case kPdfDestFitBV:
        return 1;
    default:
        return 0;
    }
}

bool PdfDestDiffers(const PF_DestTD& left, const PF_DestTD& right)
{
    if (left.pageObject != right.pageObject || left.pageGeneration != right.pageGeneration
        || left.type != right.type || left.pageIndex != right.pageIndex
        || left.byIndex != right.byIndex)
        return true;
    // The types are equal by now, so the left one's count serves both; FitH compares numbers[0]
    // alone.
    for (int i = 0; i < PdfDestNumberCount(left.type); ++i) {
        if (!PdfNearlyEqual(left.numbers[i], right.numbers[i], left.precision))
            return true;
    }
    return false;
}
