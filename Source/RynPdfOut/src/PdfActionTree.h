#pragma once

#include <cstdint>
#include <map>

class C_Pdf;

// One action of the tree; its content comes with the action writer.
struct PdfActionNode {};

// The actions of a document by handle. Created empty with its document and
// emptied before it is freed.
struct PdfActionTree {
    explicit PdfActionTree(C_Pdf* owner) : owner(owner) {}

    C_Pdf* owner; // not owned
    std::map<uint32_t, PdfActionNode> actions;
    int32_t counter = 0;
};
