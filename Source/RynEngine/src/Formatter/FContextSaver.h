#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwObject.h>

namespace RynEngine {

using namespace KwCommonNS;

class FContext;

// Brackets a nested formatting pass: keeps the context and a clone of its
// state, and puts the outer state back when the pass ends (a trial pass
// gets the whole context back, other passes the loop state).
class RYNENGINE_API FContextSaver {
public:
    // noBreak: page breaks are refused during the pass.
    FContextSaver(FContext* context, bool noBreak);
    // Restores the outer state when the pass is still held.
    ~FContextSaver();
    FContextSaver(const FContextSaver&) = delete;
    FContextSaver& operator=(const FContextSaver&) = delete;

    // Starts a pass on the context (keepValues: keep the context's values).
    void enter(FContext* context, bool keepValues);
    // The pass lays out content of its own (static content, another flow):
    // it opens its own lines, and a line the outer pass left open stays
    // with the outer pass, untouched, until restore puts it back.
    void leaveOuterLine();
    // Ends the pass and puts the saved state back.
    void restore();
    // Ends the pass keeping the tree position it reached.
    void keepPosition();

private:
    void putStateBack();

    KwPtr<FContext> context_;
    KwPtr<FContext> clone_;
    bool noBreak_;
};

} // namespace RynEngine
