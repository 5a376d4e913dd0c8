// The content layer: operator codes, the state machine of a content stream,
// the stacks of content contexts and capture buffers, and graphics-state
// levels.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"

#include <RynPdfOut/PdfPageLib.h>

namespace {

// Operator texts by class, in code order within each group of 100.
constexpr const char* kClass1[] = {"d", "gs", "i", "j", "J", "M", "ri", "w", "g", "G", "k", "K",
    "rg", "RG", "sc", "SC", "scn", "SCN", "cs", "CS", "BMC", "BDC", "EMC", "MP", "DP"};
// The last two digits of an operator code are its position in its table, so 107 is "Tj"; inserting
// or moving an entry shifts the codes behind it.
constexpr const char* kClass2[]
    = {"Tc", "Tf", "TL", "Tr", "Ts", "Tw", "Tz", "Tj", "TJ", "'", "\"", "Td", "TD", "Tm", "T*"};
constexpr const char* kClass3[] = {"q", "Q", "cm", "sh", "Do", "PS"};
constexpr const char* kClass4[] = {"c", "h", "l", "m", "re", "v", "y"};
constexpr const char* kClass5[] = {"f", "F", "f*", "n", "s", "S", "b", "b*", "B", "B*"};
constexpr const char* kClass6[] = {"W", "W*"};
constexpr const char* kClass7[] = {"ID"};

struct OperatorGroup {
    const char* const* texts;
    int32_t count;
    uint32_t procSet;
};

template <size_t N> constexpr OperatorGroup group(const char* const (&texts)[N], uint32_t procSet)
{
    return OperatorGroup {texts, static_cast<int32_t>(N), procSet};
}

constexpr OperatorGroup kGroups[] = {
    group(kClass1, kPdfProcText),
    group(kClass2, kPdfProcText),
    group(kClass3, kPdfProcImageC),
    group(kClass4, kPdfProcPDF),
    group(kClass5, kPdfProcPDF),
    group(kClass6, kPdfProcPDF),
    group(kClass7, kPdfProcImageC),
};

} // namespace

// Splits a code into group and position: 203 gives group index 2 and position 3, hence "sh", and
// the returned class is 3. Negative codes fall into the first group and codes from 700 on into the
// last, where the bounds test gives them an empty text.
int C_Pdf::getOperator(int32_t code, const char*& text)
{
    const int index = code < 0 ? 0 : code >= 600 ? 6 : code / 100;
    const OperatorGroup& g = kGroups[index];
    const int32_t within = code - index * 100;
    // Callers pass listed codes only; anything else gets no text rather
    // than a read outside the table.
    text = within >= 0 && within < g.count ? g.texts[within] : "";
    if (PdfContentContext* context = currentContext())
        context->resources.procSets |= g.procSet;
    return index + 1;
}

// Null when no content stream is open or its stack of levels is empty; the operator writers below
// then write nothing and return PL_OK.
PdfGraphicsState* C_Pdf::currentGraphicsState()
{
    PdfContentContext* context = currentContext();
    return context ? context->current() : nullptr;
}

// Operators emitted while the run or its matrices are being written can come back here through
// enterContentState. With always false, the two flags stop that inner call from starting the same
// run again.
PL_ERROR C_Pdf::flushPendingText(bool always)
{
    PdfGraphicsState* gs = currentGraphicsState();
    PdfTextRun* run = textRun();
    if (!gs || !run)
        return PL_OK;
    if (!always && (gs->flags & (kPdfGsWritingRun | kPdfGsWritingMatrices)))
        return PL_OK;
    return writePendingRun(*run);
}

// Moves the stream to a state that allows the operator class, one transition per pass. A path
// operator (4) inside a text object takes two passes: the first ends the text object and falls
// back to the page state, the second enters the path state. A failed step leaves the state as it
// was.
PL_ERROR C_Pdf::enterContentState(int operatorClass)
{
    PdfContentContext* context = currentContext();
    if (!context || !context->current())
        return PL_OK;
    // Queued text has to reach the stream before an operator of another class, or it would be
    // shown under settings made after it.
    if (operatorClass != 2) {
        if (PL_ERROR e = flushPendingText(false))
            return e;
    }
    for (;;) {
        switch (context->state) {
        case kPdfContentPage:
            if (operatorClass == 2) {
                if (PL_ERROR e = beginTextObject())
                    return e;
                context->state = kPdfContentText;
            } else if (operatorClass == 4) {
                context->state = kPdfContentPath;
            } else if (operatorClass == 7) {
                if (PL_ERROR e = writeToken("BI", 'r'))
                    return e;
                context->state = kPdfContentImage;
            }
            return PL_OK;
        case kPdfContentText:
            if (operatorClass == 1 || operatorClass == 2)
                return PL_OK;
            if (PL_ERROR e = writeTextBoundary(false))
                return e;
            context->state = kPdfContentPage;
            continue;
        case kPdfContentPath:
            // Clipping (6) keeps the path open because a painting operator still has to end it.
            // Painting (5) drops to the page state, where the next pass returns.
            if (operatorClass == 4 || operatorClass == 6)
                return PL_OK;
            if (operatorClass == 5) {
                context->state = kPdfContentPage;
                continue;
            }
            return raiseParameter(PL_ERR_PATH_STATE, u"(InsState)");
        case kPdfContentImage:
            if (operatorClass == 7)
                return PL_OK;
            if (PL_ERROR e = writeToken("EI", 'r'))
                return e;
            context->state = kPdfContentPage;
            continue;
        default:
            context->state = kPdfContentPage;
            continue;
        }
    }
}

PL_ERROR C_Pdf::enterOperator(int32_t code, const char*& text)
{
    return enterContentState(getOperator(code, text));
}

PL_ERROR C_Pdf::writeOperator(int32_t code)
{
    if (!currentGraphicsState())
        return PL_OK;
    const char* text = nullptr;
    if (PL_ERROR e = enterOperator(code, text))
        return e;
    return writeToken(text);
}

// The state change comes before the operands: it may write queued text or end a text object, and
// that output must not fall between the numbers and "cm".
PL_ERROR C_Pdf::writeConcatMatrix(const CmTD& m)
{
    if (!currentGraphicsState())
        return PL_OK;
    const char* text = nullptr;
    PL_ERROR e;
    if ((e = enterOperator(PL_Op_cm, text)) || (e = writeRealPrec(m.a, 0))
        || (e = writeRealPrec(m.b, 0)) || (e = writeRealPrec(m.c, 0)) || (e = writeRealPrec(m.d, 0))
        || (e = writeReal(m.e)) || (e = writeReal(m.f)))
        return e;
    return writeToken(text);
}

void C_Pdf::pushContentContext(PdfContentContext* context)
{
    contextStack.push_back(context);
}

void C_Pdf::popContentContext()
{
    if (!contextStack.empty())
        contextStack.pop_back();
}

// Text queued so far belongs to the target in force before the call, so it is flushed before the
// buffer goes on the stack. The buffer must outlive the matching endCapture.
PL_ERROR C_Pdf::beginCapture(std::string* buffer)
{
    if (!currentGraphicsState())
        return PL_OK;
    if (PL_ERROR e = flushPendingText(true))
        return e;
    captureStack.push_back(buffer);
    return PL_OK;
}

PL_ERROR C_Pdf::endCapture()
{
    if (!currentGraphicsState())
        return PL_OK;
    PL_ERROR e;
    // The q and Q pair is there for its state change: as class 3 operators they end an open text
    // object while the buffer is still the target, and together they leave the levels unchanged.
    // An error here keeps the buffer on the stack.
    if ((e = flushPendingText(true)) || (e = saveGraphicsState()) || (e = restoreGraphicsState()))
        return e;
    if (!captureStack.empty())
        captureStack.pop_back();
    return PL_OK;
}

PL_ERROR C_Pdf::startPageContent()
{
    if (!currentGraphicsState())
        return PL_OK;
    fileStructure().writer.objectNumber = newObjectNumber();
    fileStructure().writer.generation = 0;
    fileStructure().writer.objectStreamGroup = 0;
    fileStructure().writer.lineLength = 0;
    queueObject();
    return PL_OK;
}

void C_Pdf::ensureGraphicsState(PdfContentContext& context)
{
    if (context.states.empty())
        context.states.emplace_back();
}

// The new level starts as a copy of the current one, as "q" does in a viewer, so unchanged values
// need no rewriting.
void C_Pdf::pushGraphicsState()
{
    PdfContentContext* context = currentContext();
    if (!context)
        return;
    if (context->states.empty())
        context->states.emplace_back();
    else
        context->states.push_back(context->states.back());
}

// The level is pushed after "q" is written, so queued text is flushed under the old level and a
// failed write adds no level.
PL_ERROR C_Pdf::saveGraphicsState()
{
    if (PL_ERROR e = writeOperator(PL_Op_q))
        return e;
    pushGraphicsState();
    return PL_OK;
}

void C_Pdf::popGraphicsState()
{
    PdfContentContext* context = currentContext();
    if (context && !context->states.empty())
        context->states.pop_back();
}

PL_ERROR C_Pdf::restoreGraphicsState()
{
    if (!currentGraphicsState())
        return PL_OK;
    if (PL_ERROR e = writeOperator(PL_Op_Q))
        return e;
    popGraphicsState();
    return PL_OK;
}
