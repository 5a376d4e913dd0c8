/*
 * Gives the MIF tree its shared writing pattern and its walks over element children. A statement
 * element opens its line, writes the listed statements it holds, lets its children write
 * themselves through the virtual write, and closes. The depth lives in the MifWriter, so every
 * indent here is matched by an outdent. The searches build on one another and pass over nodes of
 * other types.
 */
#include "MifElement.h"

#include "MifDocument.h"
#include "MifWriter.h"

namespace RynMifOut {

using namespace KwCommonNS;

MifElement::MifElement(MifDocument* owner, MifNameId name)
    : KwElement(owner, KwName(), KwName(), getMifKwName(name))
    , name_(name)
{
}

MifDocument* MifElement::getMifDocument() const { return kw_cast<MifDocument>(getOwnerDocument()); }

void MifElement::write(MifWriter& writer) const
{
    writer.indent();
    writeChildren(writer);
    writer.outdent();
}

void MifElement::writeChildren(MifWriter& writer) const
{
    for (const MifElement* child = firstChildElement(this); child; child = nextSiblingElement(child))
        child->write(writer);
}

// Returns with the writer one level deeper, so writeStatementClose must follow on the same
// element; without it the statement stays open and later output is indented too far. Callers pass
// null names together with a count of 0.
void MifElement::writeStatementOpen(MifWriter& writer, const MifNameId* names, int32_t count) const
{
    writer.beginStatement(name_, UnicodeString(), MN_Yes);
    writer.indent();
    writer.writeStatements(statements_, names, count);
}

void MifElement::writeStatementClose(MifWriter& writer) const
{
    writer.outdent();
    writer.endStatement(name_, UnicodeString());
}

void MifElement::writeStatementWithChildren(MifWriter& writer, const MifNameId* names,
                                            int32_t count) const
{
    writeStatementOpen(writer, names, count);
    writeChildren(writer);
    writeStatementClose(writer);
}

void MifElementContainer::write(MifWriter& writer) const { writeChildren(writer); }

namespace {

// The loops below use a null result as their test for skipping a node that is no MifElement.
MifElement* asElement(KwNode* n) { return kw_cast<MifElement>(n); }

} // namespace

MifElement* firstChildElement(const KwNode* node)
{
    if (!node)
        return nullptr;
    for (KwNode* n = node->getFirstChild(); n; n = n->getNextSibling())
        if (MifElement* e = asElement(n))
            return e;
    return nullptr;
}

MifElement* lastChildElement(const KwNode* node)
{
    if (!node)
        return nullptr;
    for (KwNode* n = node->getLastChild(); n; n = n->getPreviousSibling())
        if (MifElement* e = asElement(n))
            return e;
    return nullptr;
}

MifElement* nextSiblingElement(const MifElement* element)
{
    if (!element)
        return nullptr;
    for (KwNode* n = element->getNextSibling(); n; n = n->getNextSibling())
        if (MifElement* e = asElement(n))
            return e;
    return nullptr;
}

MifElement* findSiblingElement(const MifElement* element, MifNameId name)
{
    for (MifElement* e = nextSiblingElement(element); e; e = nextSiblingElement(e))
        if (e->getName() == name)
            return e;
    return nullptr;
}

MifElement* findChildElement(const KwNode* node, MifNameId name)
{
    MifElement* first = firstChildElement(node);
    // findSiblingElement starts after the element it is given, so the first child has to be tested
    // here.
    if (!first || first->getName() == name)
        return first;
    return findSiblingElement(first, name);
}

} // namespace RynMifOut
