#pragma once

// CCatalog: what the linearizer takes from the document catalog: the page
// tree's root, the outline root and interactive form, the open action's
// destination, the page mode and layout, the viewer preferences and the
// URI base.

#include "SourceObject.h"
#include "ViewerSettings.h"

#include <RynLinearizer/LinearizerTypes.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace RynLinearizer {

class CCatalog : public CObj {
public:
    explicit CCatalog(CSourFile* owner = nullptr)
        : CObj(owner, 0, 0, 0, kBlockIndirect)
        , uriBase(owner)
    {
    }

    // With the stream after the catalog's "obj" (or its "<<"): reads the
    // keys it knows to "endobj". False when /Pages or /Outlines is not a
    // reference; LINERR_BAD_DATA when the data ends inside the catalog.
    bool parse(std::istream& in) override;

    XrefKey pagesRoot;
    // The outline root and the interactive form by reference; their own
    // readers load them.
    XrefKey outlineRoot;
    XrefKey acroForm;
    CURIAction uriBase;
    bool uriIsReference = false;
    ViewPreference viewPreference;
    std::vector<int32_t> viewPreferenceRanges; // the pairs viewPreference points to
    bool viewPreferenceGiven = false;
    bool outlinesFirst = false;
    std::string pageMode;   // as written, with its slash
    std::string pageLayout;
    int32_t openActionPageNumber = 0; // set by the source check from the page list
    XrefKey openActionPage;
    DisplayPos openActionPos{2, {0, 0, 0, 0}};
    bool openActionGiven = false;
    bool uriGiven = false;
};

} // namespace RynLinearizer
