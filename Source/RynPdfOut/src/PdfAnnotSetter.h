#pragma once

// The frame every type setter of the annotation interface shares: the
// guard of the interface, the entry being defined (3331 without one) and
// the check that the setter belongs to the entry's type (3314 naming
// AnnotType otherwise, so that no data lands in an entry that would not
// write it).

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"

#include <initializer_list>

template <class Setter>
PL_ERROR PdfAnnotSetterFor(C_Pdf* doc, std::initializer_list<int32_t> types, Setter&& setter)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        PdfAnnotEntry* entry = nullptr;
        if (PL_ERROR e = doc->currentAnnotEntry(entry))
            return e;
        bool matches = false;
        for (int32_t type : types)
            matches = matches || entry->type == type;
        if (!matches)
            return doc->raiseParameter(3314, u"AnnotType");
        return setter(*entry);
    });
}

// 3314 naming the parameter, for values that have no meaning.
inline PL_ERROR PdfRefuseAnnotParameter(C_Pdf* doc, std::u16string_view parameter)
{
    return doc->raiseParameter(3314, parameter);
}
