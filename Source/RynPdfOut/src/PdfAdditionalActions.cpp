/*
 * Keeps at most one action handle per trigger and, on writing, resolves each to its action's
 * object number and pairs it with the trigger's key.
 */
#include "PdfAdditionalActions.h"

#include "C_Pdf.h"
#include "PdfErrors.h"

#include <utility>
#include <vector>

namespace {

// The trigger number is the index, so the order is fixed; the range check in set keeps the lookup
// in write within the table.
constexpr const char* kTriggerKeys[PdfAdditionalActions::kTriggerCount]
    = {"U", "D", "E", "X", "Fo", "Bl", "K", "F", "V", "C"};

} // namespace

bool PdfAdditionalActions::set(int32_t trigger, uint32_t handle)
{
    if (trigger < 0 || trigger >= kTriggerCount)
        return false;
    handles_[trigger] = handle;
    return true;
}

PL_ERROR PdfAdditionalActions::write(C_Pdf& doc) const
{
    std::vector<std::pair<int32_t, int32_t>> refs; // trigger, object number
    refs.reserve(handles_.size());
    for (const auto& [trigger, handle] : handles_)
        refs.emplace_back(trigger, doc.actionTree->rootReference(handle));
    if (refs.empty())
        return PL_OK;
    PL_ERROR e;
    if ((e = doc.writeName("AA")) || (e = doc.writeToken("<<")))
        return e;
    for (const auto& [trigger, number] : refs) {
        if ((e = doc.writeName(kTriggerKeys[trigger])) || (e = doc.writeObjectRef(number, 0)))
            return e;
    }
    return doc.writeToken(">>", 'r');
}
