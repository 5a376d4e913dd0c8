#pragma once

#include <KwCommon/KwColor.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwValue.h>

#include <cstdint>
#include <vector>

namespace RynGraphicMathML {

class MathMLOptionValue;

// Converts MathML lengths, named sizes and named spaces into ems of the
// current font size, and keeps the script-level state that mstyle,
// scripts and fractions push before laying out their children and pop
// after them. One per document; used by one thread at a time.
//
// Every converted length is finite and within the bounds of
// MathMLLimits.h, whatever the text it came from; the script level and
// multiplier are held within theirs.
class MathMLLength : public KwCommonNS::KwRCObject {
    KW_DECLARE_TYPE(MathMLLength, KwCommonNS::KwRCObject, 0x500F8122u)

public:
    // The size state: script level, its size factor, the multiplier, the
    // minimum size, and the widths of the seven named spaces, in ems.
    // Copied by value.
    struct MstyleSize {
        int32_t scriptlevel = 0;
        // scriptsizemultiplier to the power of scriptlevel (derived).
        double sizeFactor = 1.0;
        double scriptsizemultiplier = 0.71;
        // scriptminsize in ems (derived).
        double minSize = 8.0;
        KwCommonNS::KwValue scriptminsize { 8.0f, KwCommonNS::KW_UNIT_PT };
        KwCommonNS::KwColor color;
        double veryverythinmathspace = 0.0555556;
        double verythinmathspace = 0.111111;
        double thinmathspace = 0.166667;
        double mediummathspace = 0.222222;
        double thickmathspace = 0.277778;
        double verythickmathspace = 0.333333;
        double veryverythickmathspace = 0.388889;
    };

    MathMLLength() = default;

    // The document's em in points; set before any length is converted.
    void setEmUnitSize(const KwCommonNS::KwLength& size) { emUnitSize_ = size.getValue(); }
    double getEmUnitSize() const { return emUnitSize_; }
    // Pixels per inch, given as a length whose points are the count.
    void setDpoLength(const KwCommonNS::KwLength& dpi) { pixelsPerInch_ = dpi.getValue(); }
    void setMathSizeNormalRatio(double r) { normalRatio_ = r; }
    void setMathSizeBigRatio(double r) { bigRatio_ = r; }
    void setEmVeryverythinmathspace(double w) { current_.veryverythinmathspace = w; }
    void setEmVerythinmathspace(double w) { current_.verythinmathspace = w; }
    void setEmEmThinmathspace(double w) { current_.thinmathspace = w; }
    void setMediummathspace(double w) { current_.mediummathspace = w; }
    void setEmThickmathspace(double w) { current_.thickmathspace = w; }
    void setEmVerythickmathspace(double w) { current_.verythickmathspace = w; }
    void setEmVeryverythickmathspace(double w) { current_.veryverythickmathspace = w; }

    // Takes the size ratios, the script level, multiplier, minimum size and
    // named spaces from the settings, and starts the stack afresh with the
    // resulting state at its bottom.
    void setMathMLOptionValue(const MathMLOptionValue& options);

    // The value in ems times factor; with applyScriptLevel also times the
    // size factor and raised to the minimum size. Numbers are ems, names
    // of sizes and spaces give their widths, anything else 1.
    double getEffectiveEmSize(const KwCommonNS::KwValue& value, double factor, bool applyScriptLevel) const;
    // The value in points, with size points to the em; 0 for a value that
    // is no number. Never applies the script level.
    double getPointLength(const KwCommonNS::KwValue& value, double size) const;
    // False only for a number in px, cm, mm, in, pt or pc.
    static bool isRelative(const KwCommonNS::KwValue& value);

    const MstyleSize& getMstyleSize() const { return current_; }
    // Saves the current state, then makes the given one (or the current
    // one at another level) current.
    void pushMstyleSize(const MstyleSize& state);
    void pushScriptlevel(int level, bool relative);
    // Back to the state saved last; nothing when none is saved.
    void popScriptlevel();
    void popMstyleSize() { popScriptlevel(); }

protected:
    ~MathMLLength() override = default;

private:
    // Holds the level and multiplier within their bounds, and derives the
    // size factor and the minimum size.
    void recompute();
    // The factor in ems of a value, before factor and script level.
    double emsOf(const KwCommonNS::KwValue& value) const;

    double emUnitSize_ = 0;
    double pixelsPerInch_ = 96;
    double smallRatio_ = 0;
    double normalRatio_ = 0;
    double bigRatio_ = 0;
    MstyleSize current_;
    std::vector<MstyleSize> saved_;
};

} // namespace RynGraphicMathML
