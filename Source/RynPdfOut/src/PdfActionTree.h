#pragma once

// The action store of a document: every action made through the interface
// is the root of a tree under its handle; the children of a node are the
// actions run after it (its /Next entries), in order. Chaining copies the
// child's chain into the parent's tree, so each tree stands alone. Nothing
// is written until the document closes, and then only the nodes that
// something uses, one object per node.

#include "PdfActionRecords.h"

#include <RynPdfOut/PdfTypes.h>

#include <cstdint>
#include <map>
#include <memory>
#include <variant>
#include <vector>

class C_Pdf;

// Action kinds, as the kind map of the document registers them.
enum PdfActionKind : int32_t {
    kPdfActionUri = 0,
    kPdfActionGoTo = 1,
    kPdfActionGoToR = 2,
    kPdfActionNamed = 3,
    kPdfActionJavaScript = 4,
    kPdfActionImportData = 5,
    kPdfActionSound = 6,
    kPdfActionMovie = 7,
    kPdfActionLaunch = 8,
    kPdfActionHide = 9,
    kPdfActionSubmitForm = 10,
    kPdfActionResetForm = 11,
    kPdfActionThread = 12,
};

// The content of one action, in the variant's order of the kinds above.
using PdfActionRecord = std::variant<PF_ActionUriTD, PF_ActionGotoTD, PF_ActionGotoRTD,
    PF_ActionNamedTD, PF_ActionJspTD, PF_ActionImpDataTD, PF_ActionSoundTD, PF_ActionMovieTD,
    PF_ActionLaunchTD, PF_ActionSHFieldTD, PF_ActionSubmitFormTD, PF_ActionResetFormTD,
    PF_ActionThreadTD>;

// What every occurrence of an action shares: its handle and its record.
struct PdfActionData {
    uint32_t handle = 0;
    PdfActionRecord record;
};

// One occurrence of an action in a tree. A copy is a fresh occurrence: no
// object number, not used, the same shared content, its children copied.
struct PdfActionNode {
    int32_t objectNumber = 0; // 0 until the node is referred to or written
    bool used = false;
    std::shared_ptr<const PdfActionData> data;
    std::vector<std::unique_ptr<PdfActionNode>> children;

    std::unique_ptr<PdfActionNode> copy() const;
    // The first node in pre-order whose action has handle, or null.
    PdfActionNode* find(uint32_t handle);
};

// The actions of a document by handle. Created with its document and freed
// with it; handles are never reused.
struct PdfActionTree {
    explicit PdfActionTree(C_Pdf* owner) : owner(owner) {}

    // A new action; answers its handle.
    uint32_t create(PdfActionRecord record);
    // The root of a handle's tree, or null.
    PdfActionNode* root(uint32_t handle);
    // Appends a copy of child's chain under the first node of root's tree
    // whose handle is parent (else under root). 3221 without root's tree,
    // 3220 without child's tree or when child is root itself (a chain
    // copied into itself).
    PL_ERROR chain(uint32_t rootHandle, uint32_t parentHandle, uint32_t childHandle);
    // Marks every node of the handle's tree used; false without a tree.
    bool markUsed(uint32_t handle);
    // The object number of the handle's root, taken now when it has none;
    // throws BasicException without a tree.
    int32_t rootReference(uint32_t handle);
    // Writes every used node (trees by handle, nodes in pre-order), each as
    // an object of its own; a used node's successors are written with it,
    // so that no /Next entry names an object that is never written.
    PL_ERROR writeAll();

    C_Pdf* owner; // not owned
    std::map<uint32_t, std::unique_ptr<PdfActionNode>> actions;
    int32_t counter = 0;

private:
    PL_ERROR writeNode(PdfActionNode& node);
};

// Writes the entries of one action's dictionary (without "<<" and ">>")
// into the object being written.
PL_ERROR PdfWriteActionEntries(C_Pdf& doc, const PdfActionRecord& record);
