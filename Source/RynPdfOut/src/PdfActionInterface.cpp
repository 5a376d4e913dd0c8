// The action calls of the flat interface: creation, chaining, use and the
// references that annotations and the catalog take of actions.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"
#include "PdfTextEncoding.h"

#include <RynPdfOut/PdfInteractiveLib.h>

#include <exception>

namespace {

// Names of 128 bytes or more (escaped, with their slash) cannot be written.
constexpr size_t kMaxNameBytes = 127;

// Null and empty text become the same here, so required pointers must be tested before the
// conversion.
UnicodeString textOf(const char16_t* text)
{
    return text ? UnicodeString(text) : UnicodeString();
}

// A null array gives an empty list whatever the count, and so does a count of 0 or less. A null
// entry becomes an empty name and keeps its place.
std::vector<UnicodeString> namesOf(const char16_t* const* names, int32_t count)
{
    std::vector<UnicodeString> list;
    if (!names)
        return list;
    for (int32_t i = 0; i < count; ++i)
        list.push_back(textOf(names[i]));
    return list;
}

// Registers a new action with its kind and hands its handle out.
PL_ERROR store(C_Pdf* doc, PdfActionRecord record, unsigned int& handle)
{
    // Read before the record is moved from. The variant's index serves as the kind number, so
    // reordering its alternatives changes the kinds.
    const int32_t kind = static_cast<int32_t>(record.index());
    const uint32_t created = doc->actionTree->create(std::move(record));
    handle = created;
    doc->mapInsertUnique(created, kind);
    return PL_OK;
}

// Runs build only after the required pointer was found present, so the builders can leave that
// test out. When it is missing, handle is left untouched.
template <class Build> PL_ERROR create(C_Pdf* doc, bool missing, unsigned int& handle, Build&& build)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (missing)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        return store(doc, build(), handle);
    });
}

} // namespace

PL_ERROR C_Pdf::checkActionConformance(uint32_t handle)
{
    // PDF/X files carry no actions; PDF/A files only named page moves.
    constexpr PL_ERROR kPdfXActionFault = 3014, kPdfAActionFault = 3406;
    // Must equal the position of the named action among the alternatives of PdfActionRecord,
    // because store() takes the kind from there.
    constexpr int32_t kNamedActionKind = 3;
    if (checkingPdfX())
        return raise(kPdfXActionFault);
    if (checkingPdfA()) {
        // A handle with no recorded kind is refused too. Testing the kind is enough at this point,
        // since pl_Action_CreateNamed has already limited the names under PDF/A.
        const auto found = actionKinds.find(handle);
        if (found == actionKinds.end() || found->second != kNamedActionKind)
            return raise(kPdfAActionFault);
    }
    return PL_OK;
}

PL_ERROR C_Pdf::useAction(uint32_t handle)
{
    // Comes first, so that a refused action is not marked as used.
    if (PL_ERROR e = checkActionConformance(handle))
        return e;
    if (!actionTree->markUsed(handle))
        return raise(PL_ERR_INVALID_PARENT_ACTION);
    return PL_OK;
}

PL_ERROR C_Pdf::getActionReference(uint32_t handle, PdfObjRef& ref)
{
    // Turns an exception from the lookup into an error code; ref keeps its old value in that case.
    // The second member of the reference is 0.
    try {
        ref = PdfObjRef {actionTree->rootReference(handle), 0};
        return PL_OK;
    } catch (const std::exception& failure) {
        // The buffer belongs to a temporary string that lives until the end of this full
        // expression, thus through the call to fail().
        return fail(PL_ERR_ACTION_REFERENCE, UnicodeString::fromUTF8(failure.what()).getTerminatedBuffer());
    }
}

PL_ERROR C_Pdf::writeActions()
{
    return actionTree->writeAll();
}

PL_ERROR pl_Action_CreateUri(C_Pdf* doc, const PL_ActionUriTD& record, unsigned int& handle)
{
    // Only a null pointer is refused; an empty address passes. The flag is reduced to 0 or 1, so
    // equal settings also compare equal in PdfActionEquals.
    return create(doc, !record.uri, handle, [&] {
        return PdfActionRecord {PF_ActionUriTD {textOf(record.uri), record.isMap ? 1 : 0}};
    });
}

PL_ERROR pl_Action_CreateGoto(C_Pdf* doc, const PL_ActionGotoTD& record, unsigned int& handle)
{
    // Nothing is required here: without a name the explicit destination is used.
    return create(doc, false, handle, [&] {
        PF_ActionGotoTD action;
        action.destName = textOf(record.destName);
        // Converted only when no name is given, the one case in which the writer reads it.
        if (action.destName.isEmpty())
            doc->convertDest(action.dest, record.dest, false);
        return PdfActionRecord {std::move(action)};
    });
}

PL_ERROR pl_Action_CreateGotoR(C_Pdf* doc, const PL_ActionGotoRTD& record, unsigned int& handle)
{
    // The file is required, unlike for a plain GoTo; the destination follows the same rule of name
    // first, and its conversion differs only in the last argument.
    return create(doc, !record.file, handle, [&] {
        PF_ActionGotoRTD action;
        action.file = textOf(record.file);
        action.destName = textOf(record.destName);
        if (action.destName.isEmpty())
            doc->convertDest(action.dest, record.dest, true);
        action.newWindow = record.newWindow ? 1 : 0;
        return PdfActionRecord {std::move(action)};
    });
}

PL_ERROR pl_Action_CreateNamed(C_Pdf* doc, const PL_ActionNamedTD& record, unsigned int& handle)
{
    // Does not go through create(), because the name has to be examined between the null test and
    // the building of the record.
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!record.name)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        const UnicodeString name(record.name);
        // Refused now rather than left out of the file at close.
        std::string bytes;
        name.toUTF8String(bytes);
        // Starts at 1 for the slash; a regular byte counts 1 and an escaped one 3, for # and two
        // hex digits. So 126 letters come to 127 and pass, 127 letters come to 128 and are
        // refused, and "A B" counts 1 + 1 + 3 + 1 = 6.
        size_t escaped = 1;
        for (char ch : bytes)
            escaped += PdfIsRegularNameByte(static_cast<uint8_t>(ch)) ? 1 : 3;
        if (escaped > kMaxNameBytes)
            return doc->raise(PL_ERR_NAME_TOO_LONG);
        // PDF/A allows the four page moves only.
        if (doc->checkingPdfA() && name != u"NextPage" && name != u"PrevPage" && name != u"FirstPage"
            && name != u"LastPage")
            return doc->raise(3406);
        // Calls store() directly, as this already runs inside PdfGuarded.
        return store(doc, PdfActionRecord {PF_ActionNamedTD {name}}, handle);
    });
}

PL_ERROR pl_Action_CreateJavaScript(C_Pdf* doc, const PL_ActionJspTD& record, unsigned int& handle)
{
    return create(doc, !record.script, handle,
        [&] { return PdfActionRecord {PF_ActionJspTD {textOf(record.script)}}; });
}

PL_ERROR pl_Action_CreateImpData(C_Pdf* doc, const PL_ActionImpDataTD& record, unsigned int& handle)
{
    return create(doc, !record.file, handle,
        [&] { return PdfActionRecord {PF_ActionImpDataTD {textOf(record.file)}}; });
}

PL_ERROR pl_Action_CreateSound(C_Pdf* doc, tag_PL_ActionSoundTD& record, unsigned int& handle)
{
    return create(doc, !record.sound, handle, [&] {
        return PdfActionRecord {PF_ActionSoundTD {textOf(record.sound), record.volume,
            uint8_t(record.synchronous), uint8_t(record.repeat), uint8_t(record.mix)}};
    });
}

PL_ERROR pl_Action_CreateMovie(C_Pdf* doc, tag_PL_ActionMovieTD& record, unsigned int& handle)
{
    // The operation number is kept as given and becomes a signed integer only when the entries are
    // written.
    return create(doc, !record.title, handle, [&] {
        return PdfActionRecord {PF_ActionMovieTD {textOf(record.title), record.operation}};
    });
}

PL_ERROR pl_Action_CreateLaunch(C_Pdf* doc, const PL_ActionLaunchTD& record, unsigned int& handle)
{
    return create(doc, !record.file, handle, [&] {
        return PdfActionRecord {PF_ActionLaunchTD {textOf(record.file), record.newWindow ? 1 : 0}};
    });
}

PL_ERROR pl_Action_CreateSHField(C_Pdf* doc, const PL_ActionSHFieldTD& record, unsigned int& handle)
{
    return create(doc, !record.fieldName, handle, [&] {
        return PdfActionRecord {PF_ActionSHFieldTD {textOf(record.fieldName), record.hide ? 1 : 0}};
    });
}

PL_ERROR pl_Action_CreateSubmitForm(
    C_Pdf* doc, const PL_ActionSubmitFormTD& record, unsigned int& handle)
{
    // Refused only when both the URL and the fields are absent. With fields but a null URL the
    // action is created, and its target is written with an empty address.
    return create(doc, !record.url && record.fieldCount == 0, handle, [&] {
        return PdfActionRecord {PF_ActionSubmitFormTD {
            textOf(record.url), namesOf(record.fields, record.fieldCount), record.flags}};
    });
}

PL_ERROR pl_Action_CreateResetForm(
    C_Pdf* doc, const PL_ActionResetFormTD& record, unsigned int& handle)
{
    // The count decides here, not the pointer; with a count of 0 the action is refused.
    return create(doc, record.fieldCount == 0, handle, [&] {
        return PdfActionRecord {
            PF_ActionResetFormTD {namesOf(record.fields, record.fieldCount), record.flags}};
    });
}

PL_ERROR pl_Action_CreateThread(C_Pdf* doc, const PL_ActionThreadTD& record, unsigned int& handle)
{
    // The file must be given; thread and bead numbers are stored without a range check.
    return create(doc, !record.file, handle, [&] {
        return PdfActionRecord {PF_ActionThreadTD {textOf(record.file), record.thread, record.bead}};
    });
}

PL_ERROR pl_Action_AddAction(C_Pdf* doc, unsigned int root, unsigned int parent, unsigned int child)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        // Only the child is tested, before the tree is changed. Under PDF/A this means that a
        // child of any kind but named is refused. The result of chain() goes back to the caller as
        // it is.
        if (PL_ERROR e = doc->checkActionConformance(child))
            return e;
        return doc->actionTree->chain(root, parent, child);
    });
}
