#pragma once

// Draws one appearance of a form-field widget into the open appearance
// stream of the document: the widget's background and border, then what
// its kind shows (the value, the options, the mark of an "on" state, the
// caption and icon of a push button). Throws what the drawing calls throw;
// answers the first error of the writer's calls.

#include "PdfFieldWriting.h"
#include "PdfFormFields.h"

#include <RynPdfOut/PdfTypes.h>

class C_Pdf;

PL_ERROR PdfDrawFieldFace(C_Pdf& doc, const PdfWidgetData& data, const PdfFieldFace& face);
