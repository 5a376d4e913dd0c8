#pragma once

#include "MifNames.h"

#include <KwCommon/KwObject.h>

namespace RynMifOut {

class MifDocument;
class MifElement;

// A new element of the document for a name, not attached: the class of
// that statement, a container for the container pseudo-names, a plain
// element named 0 for any other name. When the element cannot be
// allocated the document's error 16411 "Lack of memory." is raised (it is
// fatal, so it is thrown).
KwCommonNS::KwPtr<MifElement> createMifElement(MifDocument* document, MifNameId name);

// createMifElement, appended to the parent.
MifElement* appendMifElement(MifElement* parent, MifNameId name);

} // namespace RynMifOut
