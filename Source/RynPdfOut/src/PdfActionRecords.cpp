/*
 * Decides whether two action records of the same kind, or two lists of object references, count as
 * equal. The overloads are independent and keep no state; a caller holding variants must first
 * make sure that both hold the same kind. Comparison is exact: text has to match in case and
 * length, and numbers in value.
 */
#include "PdfActionRecords.h"

bool PdfActionEquals(const PF_ActionUriTD& a, const PF_ActionUriTD& b)
{
    return a.isMap == b.isMap && a.uri == b.uri;
}

bool PdfActionEquals(const PF_ActionGotoTD& a, const PF_ActionGotoTD& b)
{
    return a.destName == b.destName;
}

bool PdfActionEquals(const PF_ActionGotoRTD& a, const PF_ActionGotoRTD& b)
{
    return a.newWindow == b.newWindow && a.file == b.file && a.destName == b.destName;
}

bool PdfActionEquals(const PF_ActionNamedTD& a, const PF_ActionNamedTD& b)
{
    return a.name == b.name;
}

bool PdfActionEquals(const PF_ActionJspTD& a, const PF_ActionJspTD& b)
{
    return a.script == b.script;
}

bool PdfActionEquals(const PF_ActionImpDataTD& a, const PF_ActionImpDataTD& b)
{
    return a.file == b.file;
}

bool PdfActionEquals(const PF_ActionSoundTD& a, const PF_ActionSoundTD& b)
{
    // The volume is compared as an exact float, without a tolerance, so a NaN volume is unequal
    // even to itself.
    return a.mix == b.mix && a.repeat == b.repeat && a.synchronous == b.synchronous
        && a.sound == b.sound && a.volume == b.volume;
}

bool PdfActionEquals(const PF_ActionMovieTD& a, const PF_ActionMovieTD& b)
{
    return a.title == b.title && a.operation == b.operation;
}

bool PdfActionEquals(const PF_ActionLaunchTD& a, const PF_ActionLaunchTD& b)
{
    return a.newWindow == b.newWindow && a.file == b.file;
}

bool PdfActionEquals(const PF_ActionSHFieldTD& a, const PF_ActionSHFieldTD& b)
{
    return a.hide == b.hide && a.fieldName == b.fieldName;
}

bool PdfActionEquals(const PF_ActionSubmitFormTD& a, const PF_ActionSubmitFormTD& b)
{
    // The order of the field names counts: the same names in another order make a different
    // action.
    return a.fields == b.fields && a.url == b.url && a.flags == b.flags;
}

bool PdfActionEquals(const PF_ActionResetFormTD& a, const PF_ActionResetFormTD& b)
{
    return a.fields == b.fields && a.flags == b.flags;
}

bool PdfActionEquals(const PF_ActionThreadTD& a, const PF_ActionThreadTD& b)
{
    return a.file == b.file && a.thread == b.thread && a.bead == b.bead;
}

bool PdfRefListEquals(const std::vector<PdfObjRef>& a, const std::vector<PdfObjRef>& b)
{
    // Equal length and equal references at each position; two empty lists are equal.
    return a == b;
}
