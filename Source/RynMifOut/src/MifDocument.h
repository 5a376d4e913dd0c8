#pragma once

// The MIF document kept in memory until it is saved: a tree of MIF elements
// on the common library's XML tree. Its only child is the document element
// ("MIFFile").

#include "MifAttributeGenericObject.h"

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwError.h>
#include <KwCommon/KwUnitType.h>

#include <iosfwd>
#include <vector>

namespace RynEngine {
class Formatter;
}

namespace RynMifOut {

using KwCommonNS::KwError;
using KwCommonNS::KwPtr;

// The errors raised while the document is built, in the order raised.
class MifError {
public:
    virtual ~MifError();

    // The writer's error 16411 ("Lack of memory." for reason 3, an empty
    // message for other reasons): thrown when its level is fatal, else kept
    // for the formatter.
    void add(int32_t reason);
    void append(const KwError& error) { errors_.push_back(error); }
    const std::vector<KwError>& getErrors() const { return errors_; }
    void clear() { errors_.clear(); }

private:
    std::vector<KwError> errors_;
};

class MifDocument : public KwCommonNS::KwDocument {
    KW_DECLARE_TYPE(MifDocument, KwDocument, 0x73CA1B46u)

public:
    MifDocument();

    // Records the formatter, creates the document element, appends it and
    // sets it up with the caller's output name and settings.
    void open(RynEngine::Formatter* formatter, const UnicodeString& name, int32_t layoutMode,
              KwCommonNS::KwUnitType units, KwCommonNS::KwUnitType charUnits, int32_t imageMode);
    // Hands the collected errors to the formatter (none without one) and
    // forgets them.
    void close();
    // Writes the whole file to the stream; nothing when the document has no
    // document element.
    void save(std::ostream& out) const;

    RynEngine::Formatter* getFormatter() const { return formatter_; }
    // The sources of the "Unique" numbers (163841 first) and of the drawn
    // objects' IDs (1 first).
    MifObjectCounters& getCounters() { return counters_; }
    // Takes the next unique number.
    int32_t nextUnique() { return ++counters_.unique; }
    MifError& getErrors() { return errors_; }

protected:
    ~MifDocument() override;

private:
    RynEngine::Formatter* formatter_ = nullptr;
    MifObjectCounters counters_;
    MifError errors_;
};

} // namespace RynMifOut
