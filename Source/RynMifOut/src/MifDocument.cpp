/*
 * Carries a document from set-up to saving: open builds the root element, errors gather in
 * errors_, close passes them to the formatter and save writes the tree. The formatter is held by a
 * plain pointer and has to live until close has run.
 */
#include "MifDocument.h"

#include "MifElementFactory.h"
#include "MifElementMiffile.h"
#include "MifWriter.h"

#include <RynEngine/Formatter/Formatter.h>

namespace RynMifOut {

using namespace KwCommonNS;

namespace {

constexpr int32_t kLackOfMemory = 16411;

} // namespace

MifError::~MifError() = default;

void MifError::add(int32_t reason)
{
    const KwError error(kLackOfMemory, reason == 3 ? UnicodeString(u"Lack of memory.") : UnicodeString());
    // The level comes from the KwError itself. A thrown error is not kept, so close does not pass
    // it on.
    const int32_t level = error.getErrorLevel();
    if (level == KW_ERRLEVEL_WARNING || level == KW_ERRLEVEL_RECOVERABLE || level == KW_ERRLEVEL_INFO)
        errors_.push_back(error);
    else
        throw error;
}

MifDocument::MifDocument() = default;

MifDocument::~MifDocument() = default;

void MifDocument::open(RynEngine::Formatter* formatter, const UnicodeString& name, int32_t layoutMode,
                       KwUnitType units, KwUnitType charUnits, int32_t imageMode)
{
    formatter_ = formatter;
    KwPtr<MifElement> element = createMifElement(this, MN_MIFFile);
    auto* miffile = kw_cast<MifElementMiffile>(element.get());
    // When no element of this type is made, nothing is appended, and save on a new document then
    // writes nothing.
    if (!miffile)
        return;
    appendChild(miffile);
    miffile->setUpDocument(name, layoutMode, units, charUnits, imageMode);
}

void MifDocument::close()
{
    if (formatter_)
        for (const KwError& e : errors_.getErrors())
            formatter_->pushError(e);
    errors_.clear();
}

void MifDocument::save(std::ostream& out) const
{
    const MifElement* element = kw_cast<MifElement>(getFirstChild());
    if (!element)
        return;
    MifWriter writer(out);
    element->write(writer);
}

} // namespace RynMifOut
