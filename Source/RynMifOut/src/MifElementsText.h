#pragma once

// The elements of pages, text frames, text flows, paragraphs, lines and
// drawn objects.

#include "MifAttributeFont.h"
#include "MifAttributeGenericObject.h"
#include "MifAttributePgf.h"
#include "MifElement.h"

#include <RynCommon/RyUri.h>

#include <KwCommon/KwCStr.h>

#include <vector>

namespace RynMifOut {

// An element whose statement holds every statement of its set in name
// order, then its children.
class MifElementStatement : public MifElement {
public:
    using MifElement::MifElement;
    void write(MifWriter& writer) const override;
};

class MifElementFNote : public MifElementStatement {
    KW_DECLARE_TYPE(MifElementFNote, MifElement, 0xCC6CB025u)

public:
    using MifElementStatement::MifElementStatement;
};

// An empty statement.
class MifElementNotes : public MifElement {
    KW_DECLARE_TYPE(MifElementNotes, MifElement, 0xAF00CC44u)

public:
    using MifElement::MifElement;
    void write(MifWriter& writer) const override;
};

// A text flow: its notes container, then its paragraph container.
class MifElementTextFlow : public MifElement {
    KW_DECLARE_TYPE(MifElementTextFlow, MifElement, 0x213CA863u)

public:
    MifElementTextFlow(MifDocument* owner, MifNameId name);
    void write(MifWriter& writer) const override;
};

// A page with its graphic-object, text-frame and imported-object
// containers.
class MifElementPage : public MifElement {
    KW_DECLARE_TYPE(MifElementPage, MifElement, 0xD1597BCFu)

public:
    MifElementPage(MifDocument* owner, MifNameId name);
    void write(MifWriter& writer) const override;

    MifElement* getGraphicObjects() const { return graphicObjects_; }
    MifElement* getTextRects() const { return textRects_; }
    MifElement* getImportObjects() const { return importObjects_; }

private:
    MifElement* graphicObjects_ = nullptr;
    MifElement* textRects_ = nullptr;
    MifElement* importObjects_ = nullptr;
};

// A drawn object: its ID and unique number are the document's next ones,
// and its ID is its order key.
class MifElementGraphicObject : public MifElementStatement {
    KW_DECLARE_TYPE(MifElementGraphicObject, MifElement, 0xF2CA197Eu)

public:
    MifElementGraphicObject(MifDocument* owner, MifNameId name);
    MifAttributeGenericObject& getGenericObject() { return genericObject_; }
    const MifAttributeGenericObject& getGenericObject() const { return genericObject_; }
    void write(MifWriter& writer) const override;

protected:
    MifAttributeGenericObject genericObject_;
};

class MifElementRectangle : public MifElementGraphicObject {
    KW_DECLARE_TYPE(MifElementRectangle, MifElementGraphicObject, 0xCB703FEFu)

public:
    using MifElementGraphicObject::MifElementGraphicObject;
};

class MifElementRoundRect : public MifElementGraphicObject {
    KW_DECLARE_TYPE(MifElementRoundRect, MifElementGraphicObject, 0x5C97CE62u)

public:
    using MifElementGraphicObject::MifElementGraphicObject;
};

class MifElementPolyLine : public MifElementGraphicObject {
    KW_DECLARE_TYPE(MifElementPolyLine, MifElementGraphicObject, 0xB00841C4u)

public:
    using MifElementGraphicObject::MifElementGraphicObject;
    std::vector<KwValue>& getPoints() { return points_; }

private:
    std::vector<KwValue> points_;
};

// A text frame on a page.
class MifElementTextRect : public MifElementGraphicObject {
    KW_DECLARE_TYPE(MifElementTextRect, MifElementGraphicObject, 0x419FF353u)

public:
    using MifElementGraphicObject::MifElementGraphicObject;
    void write(MifWriter& writer) const override;

    float firstIndent = 0;
    float lineGap = 0;
};

// An imported graphic.
class MifElementImportObject : public MifElementGraphicObject {
    KW_DECLARE_TYPE(MifElementImportObject, MifElementGraphicObject, 0xEB898280u)

public:
    using MifElementGraphicObject::MifElementGraphicObject;

    MifNameId facetFormat = 0;
    RynCommon::RyUri uri;
    KwCommonNS::KwCStr fileName;
    bool embed = true;
    const void* graphic = nullptr;
    int32_t dataLength = 0;
    int32_t resolution = 192;
    bool converted = false;
    const void* source = nullptr;
};

// A paragraph: its formats, its current font and its line container.
class MifElementPara : public MifElementStatement {
    KW_DECLARE_TYPE(MifElementPara, MifElement, 0xF5ACFF50u)

public:
    MifElementPara(MifDocument* owner, MifNameId name);

    std::vector<MifAttributePgf>& getPgfs() { return pgfs_; }
    MifAttributeFont& getFont() { return font_; }

    float left = 0, top = 0, right = 0, bottom = 0;
    KwName areaName;

private:
    std::vector<MifAttributePgf> pgfs_;
    MifAttributeFont font_;
};

class MifElementParaLine : public MifElementStatement {
    KW_DECLARE_TYPE(MifElementParaLine, MifElement, 0x5080BEEFu)

public:
    using MifElementStatement::MifElementStatement;

    float left = 0, top = 0, right = 0, bottom = 0;
    bool lineFeed = false;
};

// An item of a line: a string, a font change or a marker.
class MifElementParaLineSub : public MifElementStatement {
    KW_DECLARE_TYPE(MifElementParaLineSub, MifElement, 0x7DE15110u)

public:
    using MifElementStatement::MifElementStatement;
};

class MifElementString : public MifElementParaLineSub {
    KW_DECLARE_TYPE(MifElementString, MifElementParaLineSub, 0x40A63005u)

public:
    using MifElementParaLineSub::MifElementParaLineSub;
};

class MifElementFont : public MifElementParaLineSub {
    KW_DECLARE_TYPE(MifElementFont, MifElementParaLineSub, 0x747026DBu)

public:
    using MifElementParaLineSub::MifElementParaLineSub;
    MifAttributeFont& getFont() { return font_; }
    void write(MifWriter& writer) const override;

private:
    MifAttributeFont font_;
};

class MifElementMarker : public MifElementParaLineSub {
    KW_DECLARE_TYPE(MifElementMarker, MifElementParaLineSub, 0x66E8FEBEu)

public:
    MifElementMarker(MifDocument* owner, MifNameId name);
};

} // namespace RynMifOut
