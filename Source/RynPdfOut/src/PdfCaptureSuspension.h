#pragma once

// While a document object (an image, a form, a pattern) is written, output
// that would go into a form or pattern being captured goes to the file
// instead: the object is the document's, only its use belongs to the
// captured stream. The capture goes on when the suspension ends.

#include "C_Pdf.h"

class PdfCaptureSuspension {
public:
    explicit PdfCaptureSuspension(C_Pdf& doc)
        : doc_(doc)
        , capturing_((doc.flags & kPdfFlagCapture) != 0)
    {
        doc_.flags &= ~static_cast<uint32_t>(kPdfFlagCapture);
    }
    ~PdfCaptureSuspension()
    {
        if (capturing_)
            doc_.flags |= kPdfFlagCapture;
    }
    PdfCaptureSuspension(const PdfCaptureSuspension&) = delete;
    PdfCaptureSuspension& operator=(const PdfCaptureSuspension&) = delete;

private:
    C_Pdf& doc_;
    bool capturing_;
};
