#pragma once

// What the writer of form fields keeps while it writes the fields at
// document close: the capture buffers of the six appearance states, reused
// from field to field, the fonts the appearances used (the form's default
// resources), and what the last default appearance chose.

#include "PdfContentRecords.h"
#include "PdfValueRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What one appearance of a widget shows besides its widget record: the
// properties of its field kind.
struct PdfFieldFace {
    int32_t state = 0; // 0 normal on, 1 normal off, 2 down on, 3 down off, 4 rollover on, 5 rollover off
    int32_t alignment = 0; // text fields
    const UnicodeString* text = nullptr; // text fields: the shown value; push buttons: the caption
    const std::vector<PF_ItemTD>* items = nullptr; // list and combo boxes
    int32_t buttonStyle = -1; // check boxes and radio buttons
    uint32_t icon = 0; // push buttons: the icon form's number, 0 none
    PF_IconFitTD iconFit;
    int32_t textPosition = 0;
};

struct PdfFieldWriting {
    // One buffer per appearance state; each stream of a state empties it
    // before it captures into it.
    std::array<std::string, 6> captures;
    // The fonts of every field appearance: font index and resource name.
    PdfStreamResources formFonts;
    // The last default appearance used the standard ZapfDingbats font.
    bool lastZapf = false;
    // An appearance stream of a field was begun, or imported pages
    // brought fields: the catalog names the form.
    bool formUsed = false;
    // The inside of the form dictionaries of imported pages (their field
    // references and entries), merged into the document's form.
    std::string importedForm;
    // The form dictionary's object number when an imported page needed it
    // before the catalog (0: numbered by the catalog).
    int32_t formNumber = 0;
};
