/*
 * Copies the font used for a loaded formula from its load parameters onto the area as traits, then
 * reports the layout names its document lists as unbuilt. A null area or a graphic of another type
 * ends the work before anything is set.
 */
#include "MathMLGraphics.h"

#include "GraphicKinds.h"
#include "../FOTree/UnbuiltFeatures.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>

#include <RynGraphic/MathMLDocument.h>
#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicMathML.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine::MathMLGraphics {

void noteLoaded(Area* area, const RynGraphic::RyGraphicImage* graphic, const FObject* setup,
    const icu::UnicodeString& source, const RynGraphic::RYNParameters& params)
{
    const auto* formula = kw_cast<RynGraphic::RyGraphicMathML>(graphic);
    if (!area || !formula)
        return;
    area->setTrait(FPName(KN_font_size), KwValue(params.fontSize));
    if (!params.fontStyle.isEmpty() && params.fontStyle != KwName(KN_normal))
        area->setTrait(FPName(KN_font_style), KwValue(params.fontStyle));
    // A weight of 0 is treated like 400, so a missing trait covers both.
    if (params.fontWeight != 0 && params.fontWeight != 400)
        area->setTrait(FPName(KN_font_weight), KwValue(int32_t(params.fontWeight)));
    area->setTrait(FPName(KN_font_family), KwValue(params.fontFamily, KW_UNIT_TEXT));

    // The traits above stay even without a document; only the reports need one.
    const RynGraphicMathML::MathMLDocument* document = formula->getDocument();
    if (!document)
        return;
    // One outcome serves all names, so it is fetched once before the loop.
    const UnbuiltNote note = UnbuiltFeatures::ofMathMLElement();
    for (const icu::UnicodeString& name : document->getUnbuiltLayoutNames())
        GraphicKinds::reportUnbuiltFeature(area->getFOTree(), u"MathML " + name, note.outcome, setup, source);
}

} // namespace RynEngine::MathMLGraphics
