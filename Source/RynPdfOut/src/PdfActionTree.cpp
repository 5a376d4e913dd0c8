/*
 * Stores actions under handles from a running counter, joins them into trees by copying, and turns
 * used trees into PDF objects linked through /Next. Object numbers are handed out lazily, by
 * rootReference or by writeNode, and whichever comes first fixes the number for both.
 * rootReference does not mark anything used, so markUsed must also run before writeAll, which
 * skips a tree whose root is unmarked.
 */
#include "PdfActionTree.h"

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfBasicException.h"

#include <string>

namespace {

constexpr PL_ERROR kInvalidChild = 3220;
constexpr PL_ERROR kEmptyAction = 3221;
// Action objects are written directly, never into an object stream.
constexpr int32_t kActionKind = 6;

} // namespace

// Only the pointer to the constant content is duplicated, so both occurrences share one record.
std::unique_ptr<PdfActionNode> PdfActionNode::copy() const
{
    auto node = std::make_unique<PdfActionNode>();
    node->data = data;
    node->children.reserve(children.size());
    for (const auto& child : children)
        node->children.push_back(child->copy());
    return node;
}

PdfActionNode* PdfActionNode::find(uint32_t handle)
{
    // The same handle can occur more than once in a tree: if root 1 has children 2 (with its own
    // child 3) and 3, a search for 3 answers the one under 2.
    if (data->handle == handle)
        return this;
    for (const auto& child : children) {
        if (PdfActionNode* found = child->find(handle))
            return found;
    }
    return nullptr;
}

uint32_t PdfActionTree::create(PdfActionRecord record)
{
    // Incrementing first makes 1 the first handle.
    const uint32_t handle = static_cast<uint32_t>(++counter);
    auto node = std::make_unique<PdfActionNode>();
    node->data = std::make_shared<const PdfActionData>(PdfActionData {handle, std::move(record)});
    actions[handle] = std::move(node);
    return handle;
}

PdfActionNode* PdfActionTree::root(uint32_t handle)
{
    const auto found = actions.find(handle);
    return found == actions.end() ? nullptr : found->second.get();
}

PL_ERROR PdfActionTree::chain(uint32_t rootHandle, uint32_t parentHandle, uint32_t childHandle)
{
    PdfActionNode* top = root(rootHandle);
    if (!top)
        return owner->raise(kEmptyAction);
    PdfActionNode* source = root(childHandle);
    // A chain appended to itself would copy a tree into itself.
    if (!source || childHandle == rootHandle)
        return owner->raise(kInvalidChild);
    PdfActionNode* parent = top->find(parentHandle);
    if (!parent)
        parent = top;
    // The copy is a snapshot: after chaining 2 under 1 and then 3 under 2, tree 1 still ends at
    // its copy of 2.
    parent->children.push_back(source->copy());
    return PL_OK;
}

namespace {

void markTree(PdfActionNode& node)
{
    node.used = true;
    for (const auto& child : node.children)
        markTree(*child);
}

} // namespace

bool PdfActionTree::markUsed(uint32_t handle)
{
    PdfActionNode* top = root(handle);
    if (!top)
        return false;
    markTree(*top);
    return true;
}

int32_t PdfActionTree::rootReference(uint32_t handle)
{
    PdfActionNode* top = root(handle);
    if (!top) {
        throw BasicException("Action Tree not exist. root handle= " + std::string(" error value: ")
            + std::to_string(handle));
    }
    if (top->objectNumber == 0)
        top->objectNumber = owner->newObjectNumber();
    return top->objectNumber;
}

// Numbers the children before this node's object begins, because /Next must name objects that
// follow later. The children are written only after endObject, so their objects do not nest in
// this one.
PL_ERROR PdfActionTree::writeNode(PdfActionNode& node)
{
    C_Pdf& doc = *owner;
    std::vector<PdfObjRef> next;
    next.reserve(node.children.size());
    for (const auto& child : node.children) {
        // A successor of a used action runs with it and is written too.
        child->used = true;
        if (child->objectNumber == 0)
            child->objectNumber = doc.newObjectNumber();
        next.push_back(PdfObjRef {child->objectNumber, 0});
    }
    if (node.objectNumber == 0)
        node.objectNumber = doc.newObjectNumber();
    PdfWriterState save;
    doc.beginObject(kActionKind, node.objectNumber, save);
    PL_ERROR e = doc.writeToken("<<");
    if (!e)
        e = PdfWriteActionEntries(doc, node.data->record);
    if (!e && !next.empty()) {
        // One successor by reference, several as an array.
        e = doc.writeName("Next");
        if (!e && next.size() > 1)
            e = doc.writeToken("[");
        for (const PdfObjRef& ref : next) {
            if (!e)
                e = doc.writeObjectRef(ref.number, ref.generation);
        }
        if (!e && next.size() > 1)
            e = doc.writeToken("]");
    }
    if (!e)
        e = doc.writeToken(">>", 'r');
    // Runs even after a failed write, so that every beginObject is matched; the earlier error is
    // still the one reported.
    const PL_ERROR ended = doc.endObject(save);
    if (e)
        return e;
    if (ended)
        return ended;
    for (const auto& child : node.children) {
        if (PL_ERROR c = writeNode(*child))
            return c;
    }
    return PL_OK;
}

PL_ERROR PdfActionTree::writeAll()
{
    for (auto& [handle, top] : actions) {
        // Only the root's flag is tested, since writeNode marks and writes whatever hangs below.
        if (!top->used)
            continue;
        if (PL_ERROR e = writeNode(*top))
            return e;
    }
    return PL_OK;
}
