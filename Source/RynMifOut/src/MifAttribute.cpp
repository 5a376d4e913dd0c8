/*
 * Writes attributes as MIF statements. The named and the numbered forms put their tag or ID first
 * and then rely on the base class for the rest, while the document form encloses its statements
 * between open and close, which must be paired on the same name.
 */
#include "MifAttribute.h"

#include "MifWriter.h"

namespace RynMifOut {

MifAttribute::~MifAttribute() = default;

UnicodeString MifAttribute::getName() const { return UnicodeString(); }

bool MifAttribute::hasFeature(int32_t) const { return false; }

void MifAttribute::write(MifWriter& writer) const
{
    for (const MifStatement& s : statements_)
        writer.writeStatement(s);
}

void MifAttribute::open(MifWriter& writer, MifNameId name)
{
    writer.beginStatement(name, UnicodeString(), MN_Yes);
    writer.indent();
}

void MifAttribute::close(MifWriter& writer, MifNameId name)
{
    // The level goes back before the end is written, so the end stands at the depth where the
    // statement was opened.
    writer.outdent();
    writer.endStatement(name, UnicodeString());
}

void MifAttributeName::write(MifWriter& writer) const
{
    // A local statement, so writing leaves the stored set unchanged.
    MifStatement tag(MN_Tag);
    tag.setValue(MN_string, KwValue(name_, KwCommonNS::KW_UNIT_NONE));
    writer.writeStatement(tag);
    MifAttribute::write(writer);
}

void MifAttributeId::write(MifWriter& writer) const
{
    MifStatement id(MN_ID);
    id.setValue(MN_integer, KwValue(id_));
    writer.writeStatement(id);
    MifAttribute::write(writer);
}

void MifAttributeDashPattern::write(MifWriter&) const {}

MifAttributeDocument::MifAttributeDocument()
{
    statements_.setStatement(MN_DViewScale, MN_percentage, KwValue(100));
}

void MifAttributeDocument::write(MifWriter& writer) const
{
    static constexpr MifNameId kOrder[] = { MN_DViewScale, MN_DNextUnique, MN_DPageSize };
    open(writer, MN_Document);
    writer.writeStatements(statements_, kOrder, static_cast<int32_t>(std::size(kOrder)));
    close(writer, MN_Document);
}

} // namespace RynMifOut
