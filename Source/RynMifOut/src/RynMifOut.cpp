/*
 * Forwards the calls of the output interface to one MifDocument, which document_ holds through its
 * base type and getDocument casts back. openDocument creates it; until then the area, close and
 * save calls do nothing. Area calls go past the document to its MifElementMiffile, found as the
 * first child.
 */
#include <RynMifOut/RynMifOut.h>

#include "MifDocument.h"
#include "MifElementMiffile.h"

namespace RynMifOut {

using namespace KwCommonNS;

namespace {

MifElementMiffile* documentElement(MifDocument* document)
{
    return document ? kw_cast<MifElementMiffile>(document->getFirstChild()) : nullptr;
}

} // namespace

RynMifOut::RynMifOut() = default;

RynMifOut::RynMifOut(const RynMifOut& other) = default;

RynMifOut& RynMifOut::operator=(const RynMifOut& other) = default;

RynMifOut::~RynMifOut() = default;

MifDocument* RynMifOut::getDocument() const { return kw_cast<MifDocument>(document_.get()); }

void RynMifOut::openDocument(RynEngine::Formatter* formatter, const UnicodeString& name,
                             MIF_LAYOUT_MODE layoutMode, KwUnitType units, KwUnitType charUnits,
                             MIF_IMAGE_PROCESS_MODE imageMode)
{
    // The local pointer keeps the document alive while it opens. document_ is set before open
    // runs, and a second call replaces the earlier document.
    KwPtr<MifDocument> document(new MifDocument());
    document_ = KwPtr<KwRCObject>(document.get());
    document->open(formatter, name, layoutMode, units, charUnits, imageMode);
}

void RynMifOut::setAreaInfo(const RynEngine::Area* area)
{
    if (MifElementMiffile* e = documentElement(getDocument()))
        e->enterArea(area);
}

void RynMifOut::setAreaEndInfo(const RynEngine::Area* area)
{
    if (MifElementMiffile* e = documentElement(getDocument()))
        e->leaveArea(area);
}

void RynMifOut::closeDocument()
{
    if (MifDocument* document = getDocument())
        document->close();
}

void RynMifOut::saveDocument(std::ostream& out)
{
    if (MifDocument* document = getDocument())
        document->save(out);
}

} // namespace RynMifOut
