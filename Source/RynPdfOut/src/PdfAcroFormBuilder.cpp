/*
 * Turns a widget's data and the look of its field kind into one drawn appearance. A constructor
 * first stores both as typed values in a property map; build() reads them back as parameters for
 * border, text and icon and hands these to a type setter that draws them. The three parts share
 * one painter over the document, so their output lands in the same content. The buildAppearance
 * functions run construction and drawing under one guard, which records a standard exception as
 * the document's error.
 */
#include "PdfAcroFormBuilder.h"

#include "C_Pdf.h"
#include "PdfAcroFormProperties.h"
#include "PdfAcroFormTypeSetter.h"
#include "PdfErrors.h"

#include <exception>
#include <new>

namespace PDFAcroForm {

namespace {

// The properties every field stores, in this order.
std::unique_ptr<CPropertyMap> builderCommon(const PdfWidgetData& data)
{
    auto map = std::make_unique<CPropertyMap>();
    map->set(key::kBorderWidth, data.borderWidth);
    // The plain integer is stored as its enum type because a reader names a type along with the
    // key; a value of another type would give it the default instead.
    map->set(key::kFieldType, PL_FieldTypeE(data.fieldType));
    map->set(key::kBox, data.box);
    map->set(key::kMatrix, data.matrix);
    map->set(key::kTextFont, data.font);
    map->set(key::kBorderStyle, data.border);
    map->set(key::kBackgroundColor, data.look.background);
    map->set(key::kBoxColor, data.look.borderColor);
    map->set(key::kFieldFlag, static_cast<int32_t>(data.fieldFlags));
    return map;
}

// Runs one build and turns what it throws into the document's error.
template <class Make> PL_ERROR builderGuard(C_Pdf& doc, Make make)
{
    try {
        // The map is filled inside the try as well, so a failed allocation there is reported like
        // a failed drawing.
        make().build();
    } catch (const std::bad_alloc&) {
        // This handler must stand before the one for std::exception, the base class, which would
        // otherwise take the error.
        return doc.fail(kAppearanceBuildError, u"bad allocation");
    } catch (const std::exception& failure) {
        return doc.fail(
            kAppearanceBuildError, UnicodeString::fromUTF8(failure.what()).getTerminatedBuffer());
    }
    return PL_OK;
}

template <class Look> PL_ERROR builderRun(C_Pdf& doc, const PdfWidgetData& data, const Look& look)
{
    return builderGuard(doc, [&] { return CAppearance(doc, data, look); });
}

} // namespace

CAppearance::CAppearance(C_Pdf& doc, const PdfWidgetData& data, const TextLook& look)
    : doc_(doc), map_(builderCommon(data))
{
    map_->set(key::kApState, ApState(look.state));
    map_->set(key::kTextAlign, PL_FTAlignmentE(look.alignment));
    map_->set(key::kTextValue, look.value);
}

CAppearance::CAppearance(C_Pdf& doc, const PdfWidgetData& data, const ButtonLook& look)
    : doc_(doc), map_(builderCommon(data))
{
    map_->set(key::kApState, ApState(look.state));
    map_->set(key::kButtonStyle, PL_ButtonStyleE(look.style));
}

CAppearance::CAppearance(C_Pdf& doc, const PdfWidgetData& data, const ChoiceLook& look)
    : doc_(doc), map_(builderCommon(data))
{
    map_->set(key::kApState, ApState(look.state));
    map_->set(key::kChoiceItems, look.items);
}

CAppearance::CAppearance(C_Pdf& doc, const PdfWidgetData& data, const PushButtonLook& look)
    : doc_(doc), map_(builderCommon(data))
{
    map_->set(key::kApState, ApState(look.state));
    map_->set(key::kCaption, look.caption);
    map_->set(key::kCaptionPosition, PL_IconTextPosE(look.textPosition));
    map_->set(key::kIconFit, look.iconFit);
    map_->set(key::kFormIndex, look.formNumber);
}

// A null map is replaced by an empty one, so build() and properties() can dereference map_ without
// a test.
CAppearance::CAppearance(C_Pdf& doc, std::unique_ptr<CPropertyMap> properties)
    : doc_(doc), map_(properties ? std::move(properties) : std::make_unique<CPropertyMap>())
{
}

CAppearance::~CAppearance() = default;

void CAppearance::build()
{
    const CPropertyMap& map = *map_;
    CTypeSetterParam setter = CTypeSetterParam::read(map);
    // The painter comes first because the border, the text and the icon each receive a share of
    // it.
    setter.painter = std::make_shared<CPainter>(doc_);
    setter.border = makeBorder(CBorderParam::read(map), setter.painter);
    CTextParam text = CTextParam::read(map);
    // Items select the list drawing; a choice look without items goes through CText like a text
    // field. The test must precede the move, which may leave text empty.
    if (!text.items.empty())
        setter.text = std::make_shared<CTextEx>(std::move(text), setter.painter);
    else
        setter.text = std::make_shared<CText>(std::move(text), setter.painter);
    IconParam icon;
    icon.caption = map.read<UnicodeString>(key::kCaption, {});
    icon.captionPosition = map.read<PL_IconTextPosE>(key::kCaptionPosition, PL_IconText_CaptionOnly);
    icon.fit = map.read<PF_IconFitTD>(key::kIconFit, icon.fit);
    icon.form = map.read<int32_t>(key::kFormIndex, 0);
    // Form number 0 means no icon, and setter.icon then stays unset.
    if (icon.form != 0)
        setter.icon = std::make_shared<CIconForm>(std::move(icon), setter.painter);
    CTypeSetter(std::move(setter)).draw();
}

PL_ERROR buildAppearance(C_Pdf& doc, const PdfWidgetData& data, const TextLook& look)
{
    return builderRun(doc, data, look);
}

PL_ERROR buildAppearance(C_Pdf& doc, const PdfWidgetData& data, const ButtonLook& look)
{
    return builderRun(doc, data, look);
}

PL_ERROR buildAppearance(C_Pdf& doc, const PdfWidgetData& data, const ChoiceLook& look)
{
    return builderRun(doc, data, look);
}

PL_ERROR buildAppearance(C_Pdf& doc, const PdfWidgetData& data, const PushButtonLook& look)
{
    return builderRun(doc, data, look);
}

PL_ERROR buildAppearance(C_Pdf& doc, std::unique_ptr<CPropertyMap> properties)
{
    // The map is moved into the builder, so the lambda can serve one call only, which is what
    // builderGuard makes. The caller's map is used up whether or not the build succeeds.
    return builderGuard(doc, [&] { return CAppearance(doc, std::move(properties)); });
}

} // namespace PDFAcroForm
