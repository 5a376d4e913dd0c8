#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwUnitType.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace KwCommonNS {
class KwXmlParser;
class KwXmlSerializer;
} // namespace KwCommonNS
namespace RynCommon {
class RyOptionFileReport;
} // namespace RynCommon

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;

// The small sections of the text, PostScript, MIF and INX outputs and of
// the scaling of CGM pictures. Each stores what it is given (the writers
// that read them come later), and reads and writes its element of option
// setting files: `load` takes the parser on the section's start tag and
// reads only its attributes, telling unknown keys and refused values to
// the report; `save` writes the element. No lock: options are set before a
// run and only read while it runs.

class RYNENGINE_API TEXTSettings : public KwRCObject {
    KW_DECLARE_TYPE(TEXTSettings, KwRCObject, 0x5AECF5DDu)

public:
    TEXTSettings();
    TEXTSettings(const TEXTSettings& other);
    TEXTSettings& operator=(const TEXTSettings&) = delete;

    void init();

    // The character encoding; with stored false, "UTF-8" while none is set.
    void setEncoding(const UnicodeString& encoding) { encoding_ = encoding; }
    UnicodeString getEncoding(bool stored) const;
    // The end of line: "CR", "LF" or "CRLF" in any letter case, or the
    // empty text for none; any other text leaves the marker. With stored
    // false the marker in force: CRLF while none is set.
    void setEolMarker(UnicodeString marker);
    KwName getEolMarker(bool stored) const;

    void load(KwXmlParser* parser, RynCommon::RyOptionFileReport* report = nullptr);
    void save(KwXmlSerializer* serializer) const;

protected:
    ~TEXTSettings() override;

private:
    UnicodeString encoding_;
    KwName eolMarker_;
};

class RYNENGINE_API PSSettings : public KwRCObject {
    KW_DECLARE_TYPE(PSSettings, KwRCObject, 0xC5B522CFu)

public:
    // Whether a relative URI becomes a launch action: not said, no, yes.
    enum TriBool : int32_t { TRI_UNSPECIFIED = 0, TRI_FALSE = 1, TRI_TRUE = 2 };

    PSSettings();
    PSSettings(const PSSettings& other);
    PSSettings& operator=(const PSSettings&) = delete;

    void init();

    void setNoembedFont(bool on) { noembedFont_ = on; }
    bool getNoembedFont() const { return noembedFont_; }
    void setUseLaunchForRelativeURI(TriBool t) { useLaunch_ = t; }
    TriBool getUseLaunchForRelativeURI() const { return useLaunch_; }

    void load(KwXmlParser* parser, RynCommon::RyOptionFileReport* report = nullptr);
    void save(KwXmlSerializer* serializer) const;

protected:
    ~PSSettings() override;

private:
    TriBool useLaunch_ = TRI_UNSPECIFIED;
    bool noembedFont_ = false;
};

class RYNENGINE_API MIFSettings : public KwRCObject {
    KW_DECLARE_TYPE(MIFSettings, KwRCObject, 0x9CA3E19Cu)

public:
    enum OUTPUTMODE : int32_t { OUTPUT_TEXT = 0, OUTPUT_LINE = 1, OUTPUT_BLOCK = 2 };
    enum IMAGEPROCMODE : int32_t { IMAGE_EMBED = 0, IMAGE_LINK = 1 };

    MIFSettings();
    MIFSettings(const MIFSettings& other);
    MIFSettings& operator=(const MIFSettings&) = delete;

    void init();

    void setOutputMode(OUTPUTMODE mode) { outputMode_ = mode; }
    OUTPUTMODE getOutputMode() const { return outputMode_; }
    void setUnits(KwUnitType unit) { units_ = unit; }
    KwUnitType getUnits() const { return units_; }
    void setCharUnits(KwUnitType unit) { charUnits_ = unit; }
    KwUnitType getCharUnits() const { return charUnits_; }
    void setIpMode(IMAGEPROCMODE mode) { ipMode_ = mode; }
    IMAGEPROCMODE getIpMode() const { return ipMode_; }

    void load(KwXmlParser* parser, RynCommon::RyOptionFileReport* report = nullptr);
    void save(KwXmlSerializer* serializer) const;

protected:
    ~MIFSettings() override;

private:
    OUTPUTMODE outputMode_ = OUTPUT_TEXT;
    KwUnitType units_ = KW_UNIT_IN;
    KwUnitType charUnits_ = KW_UNIT_PT;
    IMAGEPROCMODE ipMode_ = IMAGE_EMBED;
};

class RYNENGINE_API INXSettings : public KwRCObject {
    KW_DECLARE_TYPE(INXSettings, KwRCObject, 0xEE0137DCu)

public:
    enum OUTPUTMODE : int32_t { OUTPUT_TEXT = 0, OUTPUT_LINE = 1, OUTPUT_BLOCK = 2 };

    INXSettings();
    INXSettings(const INXSettings& other);
    INXSettings& operator=(const INXSettings&) = delete;

    void init();

    void setOutputMode(OUTPUTMODE mode) { outputMode_ = mode; }
    OUTPUTMODE getOutputMode() const { return outputMode_; }
    void setBlockNewLine(bool on) { blockNewLine_ = on; }
    bool isBlockNewLine() const { return blockNewLine_; }

    void load(KwXmlParser* parser, RynCommon::RyOptionFileReport* report = nullptr);
    void save(KwXmlSerializer* serializer) const;

protected:
    ~INXSettings() override;

private:
    OUTPUTMODE outputMode_ = OUTPUT_TEXT;
    bool blockNewLine_ = true;
};

// The factor by which a CGM picture of scaling mode 0 is multiplied where
// it is shown as a document. The section is written only once a file has
// been read into it.
class RYNENGINE_API CgmSettings : public KwRCObject {
    KW_DECLARE_TYPE(CgmSettings, KwRCObject, 0xB877F5B4u)

public:
    CgmSettings();

    // The factor 1 and not read from a file.
    void init();

    // Does not count as read from a file.
    void setMetricScalingFactor(float factor) { factor_ = factor; }
    float getMetricScalingFactor() const { return factor_; }
    bool isReadFromFile() const { return readFromFile_; }

    void load(KwXmlParser* parser, RynCommon::RyOptionFileReport* report = nullptr);
    void save(KwXmlSerializer* serializer) const;

protected:
    ~CgmSettings() override;

private:
    bool readFromFile_ = false;
    float factor_ = 1.0f;
};

} // namespace RynEngine
