// Form XObjects: capturing drawing into a form, writing it, placing it in
// any later content stream; the /Matrix writer that forms and patterns
// share; the output-flag stack of nested captures; the form of an imported
// page.

#include "C_Pdf.h"
#include "PdfCaptureSuspension.h"
#include "PdfColors.h"
#include "PdfDates.h"
#include "PdfErrors.h"
#include "PdfImages.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfOptions.h>
#include <RynPdfOut/PdfPaintLib.h>

#include <algorithm>
#include <cstdio>

namespace {

// Form XObjects are streams: always written directly.
constexpr int32_t kFormXObjectKind = 20;
constexpr int32_t kImportedPageFormKind = 26;
// Output flags that only captures set; popping recomputes them.
constexpr uint32_t kFormCaptureBits = kPdfFlagForm | kPdfFlagCapture;
// popOutputFlags clears these together before it restores an entry; flag bits outside this mask
// are not touched by a pop.
constexpr uint32_t kAnyCaptureBits
    = kPdfFlagForm | kPdfFlagCapture | kPdfFlagPattern | kPdfFlagAppearance;

// The scale that maps one side of a box onto 1. A box without extent on a
// side has no such scale; it keeps 1 there rather than writing an
// infinite matrix that no reader accepts.
float formUnitScale(float from, float to)
{
    // A side from 10 to 60 gives 1 / 50 = 0.02. A side whose second corner is the smaller one
    // gives a negative scale, which still maps it onto 0 to 1.
    const float extent = to - from;
    return extent != 0.0f ? 1.0f / extent : 1.0f;
}

} // namespace

// The bits are stored as one entry, and popOutputFlags finds it by equality, so the matching pop
// must pass the same combination.
void C_Pdf::pushOutputFlags(uint32_t bits)
{
    flags |= bits;
    flagStack.push_back(bits);
}

// With a form's bits below a pattern's, popping the form first removes the lower entry, and the
// pattern's bits stay in force. When no entry matches, nothing is erased, but the flags are still
// recomputed from the top.
void C_Pdf::popOutputFlags(uint32_t bits)
{
    // The entry of these bits, searched from the innermost: a capture ended
    // out of order takes its own entry, not another's.
    for (size_t i = flagStack.size(); i-- > 0;) {
        if (flagStack[i] == bits) {
            flagStack.erase(flagStack.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    flags &= ~kAnyCaptureBits;
    if (!flagStack.empty())
        flags |= flagStack.back();
}

// Removes the innermost occurrence wherever it lies in the stack, so contexts above it keep their
// order. A context that is not on the stack is ignored.
void C_Pdf::removeContentContext(PdfContentContext* context)
{
    for (size_t i = contextStack.size(); i-- > 0;) {
        if (contextStack[i] == context) {
            contextStack.erase(contextStack.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// The stacks keep the addresses of context and content, so both objects must neither move nor die
// before leaveCapture. The graphics state is ensured first, so the context already has its first
// level when it becomes the current one; beginFormInPlace relies on that.
void C_Pdf::enterCapture(PdfContentContext& context, std::string& content, uint32_t bits)
{
    ensureGraphicsState(context);
    pushContentContext(&context);
    captureStack.push_back(&content);
    pushOutputFlags(bits);
}

// Must get the same objects and bits as the enterCapture it undoes, since the entries are found by
// address and by value.
void C_Pdf::leaveCapture(PdfContentContext& context, std::string& content, uint32_t bits)
{
    // The search runs from the innermost entry. A reverse iterator's base() points one element
    // past it, so std::next is applied first to make erase hit the entry that was found.
    if (auto at = std::find(captureStack.rbegin(), captureStack.rend(), &content);
        at != captureStack.rend())
        captureStack.erase(std::next(at).base());
    removeContentContext(&context);
    popOutputFlags(bits);
}

// Abandons open forms and patterns without writing them. The stacks hold pointers into these
// objects, so each capture is left before the two lists are cleared and the objects destroyed.
void C_Pdf::dropOpenCaptures()
{
    for (auto& form : xobjects().openForms)
        leaveCapture(form->context, form->content, kFormCaptureBits);
    for (auto& pattern : colors().openPatterns)
        leaveCapture(pattern->context, pattern->content, kPdfFlagCapture | kPdfFlagPattern);
    xobjects().openForms.clear();
    colors().openPatterns.clear();
}

// The numbers a to d are factors and take six decimals in any case: a scale of 1/300 written with
// two decimals would be 0.00 and make the drawing vanish.
PL_ERROR C_Pdf::writeMatrix(const CmTD& m)
{
    // e and f in the document's precision, unless the matrix asks for six
    // decimals (precision 0).
    const int translation = m.precision == 0 ? 0 : precision;
    PL_ERROR e;
    if ((e = writeName("Matrix")) || (e = writeToken("[")) || (e = writeRealPrec(m.a, 0))
        || (e = writeRealPrec(m.b, 0)) || (e = writeRealPrec(m.c, 0)) || (e = writeRealPrec(m.d, 0))
        || (e = writeRealPrec(m.e, translation)) || (e = writeRealPrec(m.f, translation)))
        return e;
    return writeToken("]");
}

// The box holds two corners, x1 y1 x2 y2. The flush comes before enterCapture because afterwards
// the form's stream is the current one; if the flush fails, no capture has been opened.
PL_ERROR C_Pdf::beginForm(const float box[4])
{
    // Text pending in the enclosing stream belongs there.
    if (PL_ERROR e = flushPendingText(true))
        return e;
    auto form = std::make_unique<PdfFormCapture>();
    form->precision = precision;
    std::copy(box, box + 4, form->box);
    // The stacks now point into the heap object; moving the unique_ptr into openForms, or growing
    // that list, does not move the object itself.
    enterCapture(form->context, form->content, kFormCaptureBits);
    xobjects().openForms.push_back(std::move(form));
    return PL_OK;
}

// Applies to the innermost open form and must come before its endForm, which copies the flag into
// the form's record. A natural form is written without a /Matrix, and putForm draws it without
// scaling or moving it.
PL_ERROR C_Pdf::markFormNatural()
{
    if (xobjects().openForms.empty())
        return raise(PL_ERR_EMPTY_FORM);
    xobjects().openForms.back()->natural = true;
    return PL_OK;
}

// Takes a corner and a size; y is converted by flipY first. A converted corner of 50, 700 with
// size 200 by 80 gives the box 50 700 250 780.
PL_ERROR C_Pdf::beginFormInPlace(float x, float y, float w, float h)
{
    // Read before beginForm, because after it the current graphics state is the form's own and the
    // enclosing count is out of reach.
    const PdfGraphicsState* outer = currentGraphicsState();
    const int32_t cmCount = outer ? outer->cmCount : 0;
    flipY(y);
    const float box[4] = { x, y, x + w, y + h };
    if (PL_ERROR e = beginForm(box))
        return e;
    // The form's first level converts as the enclosing level did: against
    // the page height before any matrix, by turning y after one.
    PdfContentContext& context = xobjects().openForms.back()->context;
    context.keepsTopDown = true;
    context.states.front().cmCount = cmCount;
    return PL_OK;
}

// Ends the innermost open form. The local unique_ptr takes it over from openForms and keeps it
// alive, as the capture stacks point into it until leaveCapture and its content is written after
// that.
PL_ERROR C_Pdf::endForm(int32_t& formNumber)
{
    formNumber = 0;
    if (xobjects().openForms.empty())
        return raise(PL_ERR_EMPTY_FORM);
    std::unique_ptr<PdfFormCapture> form = std::move(xobjects().openForms.back());
    xobjects().openForms.pop_back();
    // An error of the flush is held back until the capture is left, so the stacks are unwound on
    // failure too.
    PL_ERROR e = PL_OK;
    // If another context is on top, the pending text is not this form's to flush.
    if (currentContext() == &form->context)
        e = flushPendingText(true);
    // The form's stream ends outside any text object or inline image.
    if (form->context.state == kPdfContentText)
        form->content += "ET\n";
    else if (form->context.state == kPdfContentImage)
        form->content += "EI\n";
    form->context.state = kPdfContentPage;
    leaveCapture(form->context, form->content, kFormCaptureBits);
    if (e)
        return e;

    PdfFormRef record;
    // The number is reserved before the object is written, so the enclosing stream can refer to
    // the form already.
    record.ref = PdfObjRef { newObjectNumber(), 0 };
    record.precision = form->precision;
    record.natural = form->natural;
    std::copy(form->box, form->box + 4, record.box);
    formNumber = ++xobjects().formCount;
    // By now the capture has been left, so the current context is the enclosing stream, and the
    // form is entered in that stream's resources. Registered before leaveCapture, it would be
    // listed in its own.
    registerForm(record, formNumber, false);
    return writeFormXObject(*form, form->context.pieceInfo, record.ref.number);
}

// Writes the dictionary entries and then the captured content. In the chains below, a step runs
// only if the one before it succeeded, so e ends up holding the first error.
PL_ERROR C_Pdf::writeFormXObject(PdfFormCapture& form, PdfPieceInfoRec& info, int32_t number)
{
    // A form may end while an outer one is still being captured. The suspension covers the whole
    // function, so the object does not land in the outer form's content.
    const PdfCaptureSuspension suspended(*this);
    PdfWriterState save;
    beginObject(kFormXObjectKind, number, save);
    PL_ERROR e = writePrintf("<</Type /XObject\n/Subtype /Form\n");
    // An empty application name means no piece info. The nesting is /PieceInfo, then the
    // application, then its /LastModified and /Private with one key and value. The second
    // /LastModified belongs to the form itself, which PDF requires beside /PieceInfo; both take
    // the same string so that they agree.
    if (!e && !info.application.empty()) {
        std::string date;
        PdfNowDate(date);
        info.lastModified += date;
        if (!(e = writeName("PieceInfo")) && !(e = writeToken("<<"))
            && !(e = writeName(info.application)) && !(e = writeToken("<<"))
            && !(e = writeName("LastModified")) && !(e = writeStringValue(info.lastModified))
            && !(e = writeName("Private")) && !(e = writeToken("<<")) && !(e = writeName(info.key))
            && !(e = writeStringValue(info.value)) && !(e = writeToken(">>"))
            && !(e = writeToken(">>")) && !(e = writeToken(">>"))
            && !(e = writeName("LastModified")))
            e = writeStringValue(info.lastModified);
    }
    if (!e && form.group) {
        // The group's colour space: soft masks by luminosity read colours,
        // and the drawing of this system is in RGB.
        if (!(e = writePrintf("/Group <</Type /Group /S /Transparency /CS /DeviceRGB"))
            && form.isolated)
            e = writePrintf(" /I true");
        // /I and /K default to false in PDF, so they are written only when set.
        if (!e && form.knockout)
            e = writePrintf(" /K true");
        if (!e)
            e = writePrintf(">>\n");
    }
    // The resources were collected while the content was captured, so the list can be written now,
    // ahead of the stream that uses it.
    if (!e && !(e = writeName("Resources")))
        e = writeResourceDict(form.context.resources);
    const float* b = form.box;
    if (!e && !(e = writeName("BBox")) && !(e = writeToken("["))
        && !(e = writeRealPrec(b[0], form.precision)) && !(e = writeRealPrec(b[1], form.precision))
        && !(e = writeRealPrec(b[2], form.precision)) && !(e = writeRealPrec(b[3], form.precision))
        && !(e = writeToken("]")) && !form.natural) {
        // Maps the box onto the unit square. The box 100 200 300 250 gives a = 1/200 = 0.005, d =
        // 1/50 = 0.02, e = -0.5 and f = -4, so the corner 300, 250 lands on 300 * 0.005 - 0.5 = 1
        // and 250 * 0.02 - 4 = 1.
        CmTD unit;
        unit.a = formUnitScale(b[0], b[2]);
        unit.d = formUnitScale(b[1], b[3]);
        // 0 - v, not -v: a box at the origin writes 0, not -0.
        unit.e = 0.0f - b[0] * unit.a;
        unit.f = 0.0f - b[1] * unit.d;
        // In the unit square a translation of 0.01 is a hundredth of the
        // box: written with the document's two or three decimals it would
        // move the drawing by points. All six numbers take six decimals.
        unit.precision = 0;
        e = writeMatrix(unit);
    }
    if (!e) {
        // The dictionary is still open when writeStream is called, so a new entry has to be
        // written before this point.
        const std::vector<int32_t> filters = documentFilters();
        e = writeStream(form.content, &filters);
    }
    // Runs after a failure as well, so that beginObject is matched by its end; the earlier error
    // is the one reported.
    const PL_ERROR ended = endObject(save);
    return e ? e : ended;
}

// An appearance form goes into the document's table alone; any other is also named in the
// resources of the current stream, if there is one.
void C_Pdf::registerForm(const PdfFormRef& form, int32_t formNumber, bool appearance)
{
    xobjects().forms[formNumber] = form;
    if (appearance)
        return;
    if (PdfContentContext* context = currentContext())
        context->resources.forms[formNumber] = form.ref;
}

// Hands out a pointer into the table, not a copy, so useForm can mark the stored record as used.
PL_ERROR C_Pdf::getFormBox(int32_t formNumber, PdfFormRef*& form)
{
    auto found = xobjects().forms.find(formNumber);
    if (found == xobjects().forms.end())
        return raise(PL_ERR_EMPTY_FORM);
    form = &found->second;
    return PL_OK;
}

// Content refers to a form by name, and the name is looked up in the resources of the stream that
// draws it. So the form is entered again in whichever stream is current, even if it was ended in
// another. The caller gets a copy; changes to it do not reach the table.
PL_ERROR C_Pdf::useForm(int32_t formNumber, bool appearance, PdfFormRef& out)
{
    PdfFormRef* form = nullptr;
    if (PL_ERROR e = getFormBox(formNumber, form))
        return e;
    form->used = true;
    out = *form;
    if (!appearance) {
        if (PdfContentContext* context = currentContext())
            context->resources.forms[formNumber] = form->ref;
    }
    return PL_OK;
}

// Expects y already converted; pl_PutForm does that.
PL_ERROR C_Pdf::putForm(int32_t formNumber, float x, float y, float w, float h)
{
    PdfFormRef form;
    if (PL_ERROR e = useForm(formNumber, false, form))
        return e;
    if (!currentGraphicsState())
        return PL_OK;
    const std::string name = "Fm" + std::to_string(formNumber);
    // A natural form keeps the coordinates it was drawn in, so x, y, w and h have no effect on it.
    if (form.natural) {
        PL_ERROR e;
        if ((e = writeOperator(PL_Op_q)) || (e = writeDoXObject(name)))
            return e;
        return writeOperator(PL_Op_Q);
    }
    // The form's own matrix has made its box the unit square, and this one stretches that square
    // over the target. For a box from 100 to 300 placed at x = 50 with w = 400, the middle at 200
    // becomes 0.5 and then 0.5 * 400 + 50 = 250. Without the surrounding q and Q the matrix would
    // stay in force for later drawing.
    CmTD placement;
    placement.a = w;
    placement.d = h;
    placement.e = x;
    placement.f = y;
    PL_ERROR e;
    if ((e = writeOperator(PL_Op_q)) || (e = writeConcatMatrix(placement))
        || (e = writeDoXObject(name)))
        return e;
    return writeOperator(PL_Op_Q);
}

// Sets the innermost open form's group and so must come before endForm. A second call replaces
// both settings.
PL_ERROR C_Pdf::setFormGroup(bool isolated, bool knockout)
{
    if (document.version < 4)
        return raiseUnsupported(u"transparency groups and soft masks below PDF 1.4");
    if (xobjects().openForms.empty())
        return raise(PL_ERR_EMPTY_FORM);
    PdfFormCapture& form = *xobjects().openForms.back();
    form.group = true;
    form.isolated = isolated;
    form.knockout = knockout;
    return PL_OK;
}

// Form number 0 skips the group; writeSoftMaskValue turns a group number of 0 into /None, which
// ends masking.
PL_ERROR C_Pdf::setSoftMask(int32_t formNumber, bool luminosity, float x, float y, float w, float h)
{
    if (document.version < 4)
        return raiseUnsupported(u"transparency groups and soft masks below PDF 1.4");
    PdfExtGState state;
    state.precision = precision;
    state.flags = kPdfGsSoftMask;
    state.softMaskLuminosity = luminosity;
    if (formNumber != 0) {
        PdfFormRef form;
        // Passed as an appearance so that the current stream's resources stay free of the form: it
        // is drawn by the group, which names it in its own /Resources.
        if (PL_ERROR e = useForm(formNumber, true, form))
            return e;
        // A form maps its box onto the unit square; the mask is that form
        // placed into the rectangle, as a group of its own whose space is
        // the stream's at the time the mask is set.
        const auto key = std::make_tuple(formNumber, x, y, w, h);
        // The same form in exactly the same rectangle reuses its group; any difference in a number
        // writes another one. A group is remembered after it was written without error, so a
        // failed one is tried again.
        auto known = xobjects().softMaskGroups.find(key);
        if (known == xobjects().softMaskGroups.end()) {
            const int32_t number = newObjectNumber();
            if (PL_ERROR e = writeSoftMaskGroup(number, form, formNumber, x, y, w, h))
                return e;
            known = xobjects().softMaskGroups.emplace(key, number).first;
        }
        state.softMaskGroup = known->second;
    }
    return setGraphState(state);
}

// Writes a small form whose content does nothing but place the given form.
PL_ERROR C_Pdf::writeSoftMaskGroup(
    int32_t number, const PdfFormRef& form, int32_t formNumber, float x, float y, float w, float h)
{
    const PdfCaptureSuspension suspended(*this);
    PdfWriterState save;
    beginObject(kFormXObjectKind, number, save);
    std::string content = "q ";
    PL_ERROR e = writePrintf("<</Type /XObject\n/Subtype /Form\n"
                             "/Group <</Type /Group /S /Transparency /CS /DeviceRGB>>\n");
    // A negative size is allowed: x = 100 with w = -40 gives a /BBox from 60 to 100, while the
    // placing matrix keeps the -40 and mirrors the form.
    if (!e && !(e = writeName("BBox")) && !(e = writeToken("["))
        && !(e = writeReal(std::min(x, x + w))) && !(e = writeReal(std::min(y, y + h)))
        && !(e = writeReal(std::max(x, x + w))) && !(e = writeReal(std::max(y, y + h)))
        && !(e = writeToken("]"))
        && !(e = writePrintf("/Resources <</XObject <</Fm%i", static_cast<int>(formNumber)))
        && !(e = writeObjectRef(form.ref.number, form.ref.generation))
        && !(e = writePrintf(">> >>\n"))) {
        // Fixed notation: an exponent is no PDF number. A form without a
        // matrix of its own is drawn as it is.
        for (float v : { w, 0.0f, 0.0f, h, x, y }) {
            if (form.natural)
                break;
            char number[64];
            // Four decimals, then trailing zeros and a bare point are cut: 0.5000 becomes 0.5, and
            // 100.0000 becomes 100. A tiny negative value such as -0.00001 shrinks to -0 and is
            // written as 0.
            std::snprintf(number, sizeof number, "%.4f", double(v));
            std::string text = number;
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.')
                text.pop_back();
            content += (text == "-0" ? "0" : text) + " ";
        }
        // Form 3 at 100, 700 with size 200 by 50 gives "q 200 0 0 50 100 700 cm /Fm3 Do Q"; a
        // natural form 3 gives "q /Fm3 Do Q".
        content += (form.natural ? "/Fm" : "cm /Fm") + std::to_string(formNumber) + " Do Q";
        const std::vector<int32_t> filters = documentFilters();
        e = writeStream(content, &filters);
    }
    const PL_ERROR ended = endObject(save);
    return e ? e : ended;
}

PL_ERROR C_Pdf::writeSoftMaskValue(const PdfExtGState& state)
{
    if (state.softMaskGroup == 0)
        return writeName("None");
    PL_ERROR e;
    if ((e = writePrintf(
             " <</Type /Mask /S /%s /G", state.softMaskLuminosity ? "Luminosity" : "Alpha"))
        || (e = writeObjectRef(state.softMaskGroup, 0)))
        return e;
    return writeToken(">>");
}

// Here the box is a corner with width and height, not two corners as in beginForm. The resources
// are written as they come, so the text must be a complete PDF value.
PL_ERROR C_Pdf::writeImportedPageForm(
    int32_t number, const float box[4], std::string_view resources, std::string_view content)
{
    const PdfCaptureSuspension suspended(*this);
    PdfWriterState save;
    beginObject(kImportedPageFormKind, number, save);
    const float x = box[0], y = box[1];
    PL_ERROR e = writePrintf("<</Type /XObject\r\n/Subtype /Form\r\n/BBox");
    if (!e && !(e = writeToken("[")) && !(e = writeReal(x)) && !(e = writeReal(y))
        && !(e = writeReal(x + box[2])) && !(e = writeReal(y + box[3])) && !(e = writeToken("]"))
        && (x != 0.0f || y != 0.0f)) {
        // Moves the box's lower left corner to 0, 0. The box 10 20 595 842 has the /BBox 10 20 605
        // 862 and is shifted by -10 and -20. At the origin no matrix is needed, as PDF takes the
        // identity by default.
        CmTD shift;
        shift.e = -x;
        shift.f = -y;
        e = writeMatrix(shift);
    }
    if (!e && !(e = writeName("Resources")) && !(e = writeSeparator())
        && !(e = writeRaw(resources)))
        e = writeLineFeed();
    if (!e) {
        const std::vector<int32_t> filters = documentFilters();
        e = writeStream(content, &filters);
    }
    const PL_ERROR ended = endObject(save);
    return e ? e : ended;
}

// The exported functions.

PL_ERROR pl_BgnForm(C_Pdf* doc, const PL_RectangleTD& box)
{
    return PdfGuarded(doc, [&] {
        // These corners are taken as given; unlike pl_BgnFormAt, y is not converted here.
        const float corners[4] = { box.x1, box.y1, box.x2, box.y2 };
        return doc->beginForm(corners);
    });
}

PL_ERROR pl_SetFormNatural(C_Pdf* doc)
{
    return PdfGuarded(doc, [&] { return doc->markFormNatural(); });
}

PL_ERROR pl_BgnFormAt(C_Pdf* doc, float x, float y, float w, float h)
{
    return PdfGuarded(doc, [&] { return doc->beginFormInPlace(x, y, w, h); });
}

PL_ERROR pl_EndForm(C_Pdf* doc, int& formNumber)
{
    return PdfGuarded(doc, [&] {
        int32_t number = 0;
        // The number is handed out on failure too: 0 if no form was open or its last text could
        // not be flushed, and the number already taken if writing the form failed.
        const PL_ERROR e = doc->endForm(number);
        formNumber = number;
        return e;
    });
}

PL_ERROR pl_PutForm(C_Pdf* doc, int formNumber, float x, float y, float w, float h)
{
    return PdfGuarded(doc, [&] {
        doc->flipY(y);
        return doc->putForm(formNumber, x, y, w, h);
    });
}

// Applies to the current stream, so inside an open form it sets what endForm writes for that form.
// A call replaces the whole record; null strings become empty, and an empty application name turns
// the entry off.
PL_ERROR pl_SetPieceInfo(C_Pdf* doc, const PL_PieceInfoTD& info)
{
    return PdfGuarded(doc, [&] {
        PdfContentContext* context = doc->currentContext();
        if (!context)
            return PL_OK;
        PdfPieceInfoRec record;
        record.application = info.application ? info.application : "";
        record.key = info.key ? info.key : "";
        record.value = info.value ? info.value : "";
        context->pieceInfo = std::move(record);
        return PL_OK;
    });
}

PL_ERROR pl_SetFormGroup(C_Pdf* doc, bool isolated, bool knockout)
{
    return PdfGuarded(doc, [&] { return doc->setFormGroup(isolated, knockout); });
}

PL_ERROR pl_SetSoftMask(
    C_Pdf* doc, int formNumber, bool luminosity, float x, float y, float w, float h)
{
    return PdfGuarded(doc, [&] {
        doc->flipY(y);
        return doc->setSoftMask(formNumber, luminosity, x, y, w, h);
    });
}
