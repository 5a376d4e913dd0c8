/*
 * Collects the entries of a CFF Private DICT in a map from key id to operands. fsParseCffPrivate
 * walks the DICT and passes each operator to cffPrivateStore, which finds its row in
 * kCffPrivateKeys and stores the operands in the form given there. An operator without a row is
 * dropped. When the walk fails midway, the entries stored before that point stay in out.
 */
#include "sfnt/FS_CffPrivate.h"

namespace KwFontService_NS {

int32_t FS_CffPrivate::intValue(int key) const
{
    auto it = values.find(key);
    return it == values.end() || it->second.empty() ? 0 : it->second.back().intValue();
}

namespace {

enum class CffPrivateForm { kLast, kDeltas, kBool };

struct CffPrivateKeyForm {
    int op; // operator byte, or 1200 + second byte of an escaped one
    int key;
    CffPrivateForm form;
};

constexpr CffPrivateKeyForm kCffPrivateKeys[] = {
    { 6, kCffBlueValues, CffPrivateForm::kDeltas },
    { 7, kCffOtherBlues, CffPrivateForm::kDeltas },
    { 8, kCffFamilyBlues, CffPrivateForm::kDeltas },
    { 9, kCffFamilyOtherBlues, CffPrivateForm::kDeltas },
    { 10, kCffStdHW, CffPrivateForm::kLast },
    { 11, kCffStdVW, CffPrivateForm::kLast },
    { 1209, kCffBlueScale, CffPrivateForm::kLast },
    { 1210, kCffBlueShift, CffPrivateForm::kLast },
    { 1211, kCffBlueFuzz, CffPrivateForm::kLast },
    { 1212, kCffStemSnapH, CffPrivateForm::kDeltas },
    { 1213, kCffStemSnapV, CffPrivateForm::kDeltas },
    { 1214, kCffForceBold, CffPrivateForm::kBool },
    { 1217, kCffLanguageGroup, CffPrivateForm::kLast },
    { 1218, kCffExpansionFactor, CffPrivateForm::kLast },
    { 1219, kCffInitialRandomSeed, CffPrivateForm::kLast },
    { 19, kCffSubrs, CffPrivateForm::kLast },
    { 20, kCffDefaultWidthX, CffPrivateForm::kLast },
    { 21, kCffNominalWidthX, CffPrivateForm::kLast },
};

void cffPrivateStore(int op, const std::vector<FS_CffOperand>& operands, FS_CffPrivate& out)
{
    for (const CffPrivateKeyForm& k : kCffPrivateKeys) {
        if (k.op != op)
            continue;
        // Tested before values[k.key] is touched, because that lookup would create an entry and
        // make has() true for a key without a value.
        if (operands.empty())
            return;
        std::vector<FS_CffOperand>& v = out.values[k.key];
        switch (k.form) {
        case CffPrivateForm::kLast:
            // A repeated operator replaces the earlier value.
            v.assign(1, operands.back());
            break;
        case CffPrivateForm::kBool:
            v.assign(1, FS_CffOperand { operands.back().value != 0 ? 1.0 : 0.0, false });
            break;
        case CffPrivateForm::kDeltas: {
            v = operands;
            // Runs upward because v[i - 1] must already be absolute: 10 5 20 becomes 10 15 35.
            for (size_t i = 1; i < v.size(); ++i) {
                v[i].value += v[i - 1].value;
                // One real delta makes each later sum real too, so intValue truncates and clamps
                // those sums instead of casting them directly.
                v[i].isReal = v[i].isReal || v[i - 1].isReal;
            }
            break;
        }
        }
        return;
    }
}

} // namespace

bool fsParseCffPrivate(std::span<const uint8_t> dict, FS_CffPrivate& out)
{
    return fsWalkCffDict(
        dict.data(), dict.size(), [&out](int op, const std::vector<FS_CffOperand>& operands) {
            cffPrivateStore(op, operands, out);
        });
}

} // namespace KwFontService_NS
