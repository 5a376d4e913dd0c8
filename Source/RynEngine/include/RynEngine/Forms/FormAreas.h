#pragma once

// The areas of forms: the form block and its fields.

#include <RynEngine/AreaTree/AreaClasses.h>

#include <KwCommon/KwLength.h>

namespace RynGraphic {
class RyGraphicImage;
}

namespace RynEngine {

class RYNENGINE_API FormArea : public BlockArea {
    RY_AREA(FormArea, BlockArea)

public:
    // The submit target, method and empty-field choice, kept and written
    // into the area-tree file for the form writer.
    void keepForDrawing() override;
    void writeOwnClassAttributes() override;
    // The file writes the form's field names as one text, separated by
    // spaces: read back, they are the list again.
    void loadOwnClassAttributes() override;
};

class RYNENGINE_API FormFieldArea : public InlineArea {
    RY_AREA(FormFieldArea, InlineArea)

public:
    // A push button's icon faces (kwr:field-icon, the rollover and the
    // down icon), loaded and sized when the page is finished so that
    // drawing only reads them.
    void keepForDrawing() override;
    // The face the property names as kept: the image (null for none or one
    // that could not be loaded) and its intrinsic size.
    struct Icon {
        RynGraphic::RyGraphicImage* graphic = nullptr;
        KwLength width = KwLength::getAuto();
        KwLength height = KwLength::getAuto();
    };
    Icon getKeptIcon(FPName property) const;
    // The field's traits the form writer reads (type, name, values, flags,
    // captions, icons), kept as attributes and written into the file.
    void writeOwnClassAttributes() override;

private:
    void keepFieldTraits();
    struct KeptIcon {
        KwPtr<KwCommonNS::KwRCObject> graphic;
        KwLength width = KwLength::getAuto();
        KwLength height = KwLength::getAuto();
    };
    KeptIcon icons_[3];
    bool iconsKept_ = false;
};

} // namespace RynEngine
