// Form fields at document close: each placed field as one object (a group
// as a field dictionary with kids, every other field as field and widget
// annotation in one), with the appearance streams its widget states need,
// and the form dictionary the catalog names.

#include "C_Pdf.h"
#include "PdfAnnotations.h"
#include "PdfErrors.h"
#include "PdfAdditionalActions.h"
#include "PdfBasicException.h"
#include "PdfImages.h"
#include "PdfTolerance.h"
#include "PdfVersion.h"
#include "PdfConformance.h"

#include <string>

namespace {

// Object kinds by field kind, and of the form's default resources.
constexpr int32_t kGroupKind = 1222;
// The kind is handed to beginObject by fieldWriteSet, one for each set of fields; check boxes and
// radio buttons share kButtonKind.
constexpr int32_t kTextFieldKind = 1218;
constexpr int32_t kButtonKind = 1219;
constexpr int32_t kPushButtonKind = 1220;
constexpr int32_t kChoiceKind = 1221;
constexpr int32_t kFormResourcesKind = 1215;

// Null means that the type has no /FT name. Callers test for it before they write the key, so such
// a field gets no /FT at all rather than a key without a value.
const char* fieldTypeName(int32_t type)
{
    switch (type) {
    case PL_Field_PushButton:
    case PL_Field_RadioButton:
    case PL_Field_CheckBox:
        return "Btn";
    case PL_Field_ListBox:
    case PL_Field_ComboBox:
        return "Ch";
    case PL_Field_Text:
        return "Tx";
    default:
        return nullptr;
    }
}

std::string fieldUtf8(const UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Writes every placed field of one set, in the set's order.
template <class T, class Writer>
PL_ERROR fieldWriteSet(C_Pdf& doc, PdfFormFields::Set<T>& set, int32_t kind, Writer&& write)
{
    // Handles are the set's bit plus a one-based position, so bit + 3 stands for byIndex[2]. The
    // map decides the order of the objects in the file, not the order of byIndex.
    for (const auto& [key, handle] : set.byContent) {
        T& field = set.byIndex[handle - set.bit - 1];
        if (!field.placed)
            continue;
        PdfWriterState save;
        doc.beginObject(kind, static_cast<int32_t>(field.objectNumber), save);
        const PL_ERROR e = write(field);
        // The object is ended even when its writer failed, so that the saved writer state is dealt
        // with on both paths. The writer's error comes first, and the first failure stops the set.
        const PL_ERROR ended = doc.endObject(save);
        if (e || ended)
            return e ? e : ended;
    }
    return PL_OK;
}

} // namespace

// Writes the sets one after another and stops at the first error. The groups' pass changes their
// kids (write flags, values, state names), and the later passes read those changes, so the order
// of the sets must stay. Writing the fields also collects the fonts and the first appearance font
// that writeAcroForm needs, so it has to run before that.
PL_ERROR C_Pdf::writeFormFields()
{
    if (annotations().formFields.count() == 0)
        return PL_OK;
    PL_ERROR e;
    // Groups first: their writer decides which entries their kids leave
    // out.
    if ((e = fieldWriteSet(*this, annotations().formFields.groups, kGroupKind, [this](C_FormGroup& group) {
            PL_ERROR failed = writeToken("<<");
            // A group without kids becomes an empty dictionary; the code below takes the first kid
            // for granted.
            if (failed || group.kids.empty())
                return failed ? failed : writeToken(">>", 'r');
            // The group takes the name, type and value of its first kid;
            // what its kids do not share, the kids write themselves.
            const C_WCommData& first = *group.kids.front();
            group.partialName = first.partialName;
            group.fieldType = first.fieldType;
            group.value = first.value;
            // A flag that has turned false stays false. With kids named "a", "a" and "b", writeT
            // ends false, the group writes no /T and each kid writes its own. The first kid is
            // compared with itself and changes nothing.
            for (const C_WCommData* kid : group.kids) {
                group.writeT = group.writeT && kid->partialName == group.partialName;
                group.writeFT = group.writeFT && kid->fieldType == group.fieldType;
                group.writeV = group.writeV && kid->value == group.value;
            }
            // Radio buttons of a group that are not on in unison are told
            // apart by their place: their values and on states become "0",
            // "1", ...; their former values are the group's options.
            std::vector<UnicodeString> options;
            const bool numbered
                = group.fieldType == PL_Field_RadioButton && !(group.fieldFlags & kPdfFfRadiosInUnison);
            // The group's value is the on state of the button that is on:
            // were each button to carry its own on state as its value,
            // viewers would take every button for on.
            std::string selected;
            for (size_t k = 0; k < group.kids.size(); ++k) {
                C_WCommData& kid = *group.kids[k];
                // The kid's flags are the reverse of the group's, so an entry stands in one of the
                // two places. This needs the final group flags, hence a second loop after the
                // comparison.
                kid.writeFT = !group.writeFT;
                kid.writeT = !group.writeT;
                kid.writeV = !group.writeV;
                // The flags word is written once, by the group, and kids inherit it.
                kid.writeFf = false;
                if (!numbered || kid.fieldType != PL_Field_RadioButton)
                    continue;
                // The cast rests on the test above: a kid whose fieldType is radio button must
                // really be a C_RadioChkBtn.
                auto& radio = static_cast<C_RadioChkBtn&>(kid);
                const UnicodeString place(std::to_string(k).c_str(), -1, US_INV);
                radio.value = place;
                radio.writeV = false;
                // The first checked button wins: with the buttons at places 1 and 2 checked,
                // selected stays "1".
                if (radio.checked && selected.empty())
                    selected = std::to_string(k);
                // The old name must be taken before the loop below overwrites it. Two buttons
                // "Visa" and "Cash" give /Opt with these two texts and on states "0" and "1". As
                // the kids are changed in place, a second run over them would list the numbers as
                // options.
                options.push_back(radio.states[0].name);
                const int last = PdfIsOneOrTwo(conformance().pdfaMode) ? 0 : 4;
                // Even indexes are the on states (normal, down, rollover) and odd ones the off
                // states, which keep their names. PDF/A modes one and two use the normal pair
                // alone, so just index 0 is renamed there.
                for (int s = 0; s <= last; s += 2)
                    radio.states[static_cast<size_t>(s)].name = place;
            }
            // Cleared after the kids have taken their flags from it: the value of a numbered group
            // is the on state written below, as a name and not as a text string.
            if (numbered)
                group.writeV = false;
            if (!options.empty()) {
                if ((failed = writeName("Opt")) || (failed = writeToken("[")))
                    return failed;
                for (const UnicodeString& option : options)
                    if ((failed = writeTextString(option, nullptr, 's')))
                        return failed;
                if ((failed = writeToken("]", 'r')))
                    return failed;
            }
            if (group.fieldFlags != 0 && (failed = writePrintf("/Ff %d\n", static_cast<int32_t>(group.fieldFlags))))
                return failed;
            if (group.annotFlags != 0 && (failed = writePrintf("/F %d\n", static_cast<int32_t>(group.annotFlags))))
                return failed;
            if (group.writeFT && fieldTypeName(group.fieldType)
                && ((failed = writeName("FT")) || (failed = writeName(fieldTypeName(group.fieldType)))))
                return failed;
            if (group.writeT && (failed = writeTextString(group.partialName, "T", 's')))
                return failed;
            // Kids that share one value leave it out, so the group holds
            // it: else the value would be written nowhere.
            if (group.writeV && (failed = writeTextString(group.value, "V", 's')))
                return failed;
            // The value must be a name equal to the chosen kid's on state, such as /1, or a viewer
            // can't match it to an appearance. With no button checked neither /DV nor /V is
            // written.
            if (!selected.empty()
                && ((failed = writeName("DV")) || (failed = writeName(selected)) || (failed = writeName("V"))
                    || (failed = writeName(selected)) || (failed = writeLineFeed())))
                return failed;
            if (!group.kidRefs.empty()) {
                if ((failed = writeRaw("/Kids[")))
                    return failed;
                for (const PdfObjRef& ref : group.kidRefs)
                    if ((failed = writeObjectRef(ref.number, ref.generation)))
                        return failed;
                if ((failed = writeRaw("]")))
                    return failed;
            }
            return writeToken(">>", 'r');
        })))
        return e;

    // The format scripts are added before writeWidgetEntries, which lays the field's own triggers
    // over them and writes the result.
    if ((e = fieldWriteSet(*this, annotations().formFields.texts, kTextFieldKind, [this](C_TextField& field) {
            PL_ERROR failed;
            if ((failed = writeToken("<<")) || (failed = addFormatScripts(field))
                || (failed = writeWidgetEntries(field)) || (failed = writeName("Q"))
                || (failed = writeInt(field.alignment)) || (failed = writeLineFeed()))
                return failed;
            if (field.maxLength > 0
                && ((failed = writeName("MaxLen")) || (failed = writeInt(field.maxLength)) || (failed = writeLineFeed())))
                return failed;
            // This must come before writeFieldAppearance, here and in the button writers: it sets
            // lastZapf, from which the appearance takes its symbol flag and the name of its mark
            // font.
            if ((failed = writeDefaultAppearance(field.font, false)))
                return failed;
            // The number is taken first, so the appearance can be written as an object of its own
            // while the field's object is still open, and /AP then refers to it.
            const int32_t number = newObjectNumber();
            PdfFieldFace face;
            face.alignment = field.appearanceAlignment;
            face.text = &field.textValue;
            if ((failed = writeFieldAppearance(number, field.appearance, face)))
                return failed;
            if ((failed = writeRaw("/AP <<")) || (failed = writeName("N")) || (failed = writeObjectRef(number, 0))
                || (failed = writeToken(">>", 'r')))
                return failed;
            return writeToken(">>", 'r');
        })))
        return e;

    // Goes through the six states in pairs, an on state followed by its off state. Each pair is
    // one inner dictionary of /AP, and each state one Form XObject. Checked buttons of numbered
    // groups arrive with their on state already renamed to their place.
    if ((e = fieldWriteSet(*this, annotations().formFields.buttons, kButtonKind, [this](C_RadioChkBtn& field) {
            PL_ERROR failed;
            if ((failed = writeToken("<<")) || (failed = writeWidgetEntries(field))
                || (failed = writeDefaultAppearance(field.font, true)) || (failed = writeName("AP"))
                || (failed = writeToken("<<")))
                return failed;
            // On and off appearances of the normal, down and rollover
            // states; PDF/A keeps the normal ones only (an unchecked box
            // still needs the appearance its /Off state names).
            const int last = PdfIsOneOrTwo(conformance().pdfaMode) ? 1 : 5;
            std::string onName;
            for (int s = 0; s <= last; ++s) {
                PdfButtonState& state = field.states[static_cast<size_t>(s)];
                const int32_t number = newObjectNumber();
                // An even s opens the inner dictionary and an odd s closes it: s = 0 writes /N <<
                // with the on state, s = 1 the off state and >>. The last index must therefore be
                // odd (1 or 5), or a dictionary would stay open.
                if (s % 2 == 0 && (failed = writeName(s == 0 ? "N" : s == 2 ? "D" : "R")))
                    return failed;
                if ((failed = (s % 2 == 0 ? writeToken("<<") : PL_OK)))
                    return failed;
                const std::string name = fieldUtf8(state.name);
                if (s == 0)
                    onName = name;
                if ((failed = writeName(name)) || (failed = writeObjectRef(number, 0)))
                    return failed;
                if (s % 2 == 1 && (failed = writeToken(">>")))
                    return failed;
                PdfFieldFace face;
                face.state = s;
                face.buttonStyle = state.style;
                if ((failed = writeFieldAppearance(number, state.widget, face)))
                    return failed;
            }
            // /AS has to repeat a key of the /N dictionary, so the on name is the one kept from
            // state 0, including a number given by the group.
            if ((failed = writeToken(">>", 'r')) || (failed = writeName("AS"))
                || (failed = writeName(field.checked ? onName : std::string("Off"))) || (failed = writeLineFeed()))
                return failed;
            return writeToken(">>", 'r');
        })))
        return e;

    if ((e = fieldWriteSet(*this, annotations().formFields.pushButtons, kPushButtonKind, [this](C_PushBtn& field) {
            PL_ERROR failed;
            if ((failed = writeToken("<<")) || (failed = writeWidgetEntries(field))
                || (failed = writeDefaultAppearance(field.font, false)) || (failed = writeName("AP"))
                || (failed = writeToken("<<")))
                return failed;
            // Down and rollover faces only where the highlight pushes or
            // toggles; the numbers of the faces left out stay unused.
            const int last = PdfIsOneOrTwo(conformance().pdfaMode) ? 0 : 5;
            for (int s = 0; s <= last; ++s) {
                const int32_t number = newObjectNumber();
                if (s % 2 == 1 || (s > 0 && field.highlight >= 0 && field.highlight <= 2))
                    continue;
                PdfButtonState& state = field.states[static_cast<size_t>(s)];
                // Unlike a check box, a push button has one face per state, so the key refers
                // straight to the stream, with no inner dictionary of state names.
                if ((failed = writeName(s == 0 ? "N" : s == 2 ? "D" : "R")) || (failed = writeObjectRef(number, 0)))
                    return failed;
                PdfFieldFace face;
                face.state = s;
                face.text = &state.caption;
                face.icon = state.icon;
                face.iconFit = state.iconFit;
                face.textPosition = state.textPosition;
                if ((failed = writeFieldAppearance(number, state.widget, face)))
                    return failed;
            }
            // The first closing token ends /AP, the one after it the field itself.
            if ((failed = writeToken(">>", 'r')))
                return failed;
            return writeToken(">>", 'r');
        })))
        return e;

    if ((e = fieldWriteSet(*this, annotations().formFields.choices, kChoiceKind,
             [this](C_ChoiceField& field) { return writeChoiceField(field); })))
        return e;
    return PL_OK;
}

// Writes the entries that widgets of different field types share into a dictionary the caller has
// opened, and leaves it open for the caller's own entries. The writeT, writeFT, writeV and writeFf
// flags must be settled by now, since they decide what a kid leaves to its group.
PL_ERROR C_Pdf::writeWidgetEntries(C_WCommData& field)
{
    PL_ERROR e;
    if ((e = writeName("Type")) || (e = writeName("Annot")) || (e = writeName("Subtype")) || (e = writeName("Widget")))
        return e;
    if (field.writeFT && fieldTypeName(field.fieldType)
        && ((e = writeName("FT")) || (e = writeName(fieldTypeName(field.fieldType)))))
        return e;
    if ((e = writeName("Rect")) || (e = writeAnnotRect(field.box)))
        return e;

    // The appearance characteristics.
    const PdfWidgetLook& look = field.look;
    if ((e = writeRaw("/MK <<")))
        return e;
    if (look.borderColor.kind != 0 && ((e = writeName("BC")) || (e = writeColorArray(look.borderColor))))
        return e;
    if (look.background.kind != 0 && ((e = writeName("BG")) || (e = writeColorArray(look.background))))
        return e;
    if ((e = writeTextString(look.caption, "CA", 's')) || (e = writeTextString(look.rolloverCaption, "RC", 's'))
        || (e = writeTextString(look.downCaption, "AC", 's')))
        return e;
    // Text position 0 is the format's default, a caption without icon, so icons, icon fit and /TP
    // are all left out for it.
    if (look.textPosition != 0) {
        const std::pair<const char*, uint32_t> icons[3]
            = { { "I", look.icon }, { "RI", look.rolloverIcon }, { "IX", look.downIcon } };
        for (const auto& [key, icon] : icons) {
            // The handle is tested as a signed number, so zero and values with the top bit set
            // count as no icon. A handle not found among the forms is passed over without an
            // error.
            if (static_cast<int32_t>(icon) <= 0)
                continue;
            const auto form = xobjects().forms.find(static_cast<int32_t>(icon));
            if (form != xobjects().forms.end()
                && ((e = writeName(key)) || (e = writeObjectRef(form->second.ref.number, form->second.ref.generation))))
                return e;
        }
        const PF_IconFitTD& fit = look.iconFit;
        // An alignment of 0.5 in both directions is the default in a viewer. /IF is written when
        // at least one of its settings differs from the defaults, and then holds just those that
        // differ.
        const bool centred = PdfNearlyEqual(fit.alignX, 0.5f, fit.precision)
            && PdfNearlyEqual(fit.alignY, 0.5f, fit.precision);
        if (fit.fitBounds || fit.scaleWhen != 0 || fit.scaleType != 0 || !centred) {
            if ((e = writeRaw("/IF <<")))
                return e;
            if (fit.fitBounds && ((e = writeName("FB")) || (e = writeBool(true))))
                return e;
            static constexpr const char* kScaleWhen[] = { "A", "B", "S", "N" };
            // The range test keeps the index inside the four names: 2 gives /S, while 7 or a
            // negative value falls back to /A.
            if (fit.scaleWhen != 0
                && ((e = writeName("SW"))
                    || (e = writeName(fit.scaleWhen > 0 && fit.scaleWhen < 4 ? kScaleWhen[fit.scaleWhen] : "A"))))
                return e;
            if (fit.scaleType != 0 && ((e = writeName("S")) || (e = writeName("A"))))
                return e;
            if (!centred
                && ((e = writeName("A")) || (e = writeToken("[")) || (e = writeReal(fit.alignX))
                    || (e = writeReal(fit.alignY)) || (e = writeToken("]"))))
                return e;
            if ((e = writeToken(">>")))
                return e;
        }
        if ((e = writeName("TP")) || (e = writeInt(look.textPosition)))
            return e;
    }
    // Viewers accept quarter turns alone here: 270 is written, 45 is left out, and 0 is the
    // default.
    if (look.rotation != 0 && look.rotation % 90 == 0 && ((e = writeName("R")) || (e = writeInt(look.rotation))))
        return e;
    if ((e = writeToken(">>")))
        return e;

    // The alternate and mapping names go with /T, so a kid whose group holds the name writes none
    // of the three.
    if (field.writeT
        && ((e = writeTextString(field.partialName, "T", 's')) || (e = writeTextString(field.alternateName, "TU", 's'))
            || (e = writeTextString(field.mappingName, "TM", 's'))))
        return e;
    // The branch on the type also makes the cast below valid. The state name is read after the
    // groups' pass, so it may be a number such as "1".
    if (field.fieldType == PL_Field_CheckBox || field.fieldType == PL_Field_RadioButton) {
        // A button's value is the name of its state: its on state when it
        // is on, else Off. Its export value names the on state; given as
        // the value of a button that is off, viewers would show it on.
        // A button of a group whose value the group holds writes neither.
        const auto& button = static_cast<const C_RadioChkBtn&>(field);
        std::string state = "Off";
        if (button.checked) {
            state.clear();
            button.states[0].name.toUTF8String(state);
        }
        if (field.writeV
            && ((e = writeName("DV")) || (e = writeName(state)) || (e = writeName("V")) || (e = writeName(state))))
            return e;
    } else if (!field.value.isEmpty()) {
        // The default value is written even when the group holds /V. An empty value writes neither
        // entry.
        if ((e = writeTextString(field.value, "DV", 's')))
            return e;
        if (field.writeV && (e = writeTextString(field.value, "V", 's')))
            return e;
    }
    if ((e = writeName("M")) || (e = writeStringValue(field.modDate)) || (e = writeLineFeed()))
        return e;
    // /F belongs to the annotation and is not inherited, so each widget writes its own; /Ff is
    // inherited, and a kid leaves it to its group.
    if (field.annotFlags != 0 && (e = writePrintf("/F %d\n", static_cast<int32_t>(field.annotFlags))))
        return e;
    if (field.fieldFlags != 0 && field.writeFf && (e = writePrintf("/Ff %d\n", static_cast<int32_t>(field.fieldFlags))))
        return e;
    static constexpr const char* kHighlights[] = { nullptr, "N", "O", "P", "A" };
    // The lower bound keeps the null at index 0 from reaching writeName. Highlight 4 gives /H /A;
    // a value outside 1 to 4 writes no /H, and the viewer's default applies.
    if (field.highlight > 0 && field.highlight <= 4
        && ((e = writeName("H")) || (e = writeName(kHighlights[field.highlight])) || (e = writeLineFeed())))
        return e;

    // The border: /BS unless it is the default, and /Border always.
    const At_BorderTD& border = field.border;
    if ((e = writeBorderStyle(border)))
        return e;
    // The width is compared with the border's own tolerance. For other widths the dash lengths
    // follow in an inner array: width 2 with lengths 3 and 1 gives 0 0 2 and then 3 1. Without
    // dash lengths the inner array is empty.
    if (PdfNearlyEqual(border.width, 1, border.precision)) {
        if ((e = writeRaw("/Border[ 0 0 1 ]\n")))
            return e;
    } else {
        if ((e = writeRaw("/Border [0 0 ")) || (e = writeReal(border.width)) || (e = writeRaw("[")))
            return e;
        for (float length : border.dash.values)
            if ((e = writeReal(length)))
                return e;
        if ((e = writeRaw("] ]\n")))
            return e;
    }
    // Object number 0 stands for no parent.
    if (field.parentRef.number != 0
        && ((e = writeName("Parent")) || (e = writeObjectRef(field.parentRef.number, field.parentRef.generation))))
        return e;
    if (document.tagged && ((e = writeName("StructParent")) || (e = writeInt(field.structParent))))
        return e;
    if (!field.kidRefs.empty()) {
        if ((e = writeRaw("/Kids[")))
            return e;
        for (const PdfObjRef& ref : field.kidRefs)
            if ((e = writeObjectRef(ref.number, ref.generation)))
                return e;
        if ((e = writeRaw("]")))
            return e;
    }

    // The field's trigger actions, after its format scripts (a trigger
    // action replaces the script of its trigger).
    for (size_t trigger = 0; trigger < field.triggers.size(); ++trigger)
        if (field.triggers[trigger] != 0)
            field.additionalActions[static_cast<int32_t>(trigger)] = field.triggers[trigger];
    PdfAdditionalActions actions;
    for (const auto& [trigger, handle] : field.additionalActions) {
        // Each action is passed to useAction before it goes into the set, and a failure there ends
        // the method before any of the actions is written.
        if ((e = useAction(handle)))
            return e;
        actions.set(trigger, handle);
    }
    // The exception is turned into an error code here because the callers close their objects with
    // plain endObject calls, which an exception passing through would skip.
    try {
        return actions.write(*this);
    } catch (const BasicException& failure) {
        // The temporary string lives until fail returns. The text is passed as a bare pointer, so
        // it needs the terminating zero to mark its end.
        return fail(PL_ERR_ACTION_REFERENCE, UnicodeString::fromUTF8(failure.what()).getTerminatedBuffer());
    }
}

// Writes the form dictionary at the writer's current place. It relies on the fields having been
// written: firstAppearanceFont and formFonts are filled while their appearances are made.
PL_ERROR C_Pdf::writeAcroForm()
{
    PL_ERROR e;
    if ((e = writeRaw("<<\n/Fields [")))
        return e;
    for (const PdfObjRef& ref : annotations().formFields.topFields)
        if ((e = writeObjectRef(ref.number, ref.generation)))
            return e;
    // With the form of imported pages: its fields join the document's in
    // one /Fields array, its other entries follow, and its resources and
    // default appearance stand for the form's.
    if (const std::string& imported = annotations().fieldWriting.importedForm; !imported.empty()) {
        // importedForm holds the entries of a dictionary without its outer brackets, since those
        // are written here.
        const size_t fields = imported.find("/Fields");
        const size_t open = fields == std::string::npos ? std::string::npos : imported.find('[', fields);
        if (open != std::string::npos) {
            // The imported text is put in the other way round: first what follows its "[", then
            // what stood before /Fields. From "/DA (x) /Fields [5 0 R] /Q 1" comes "5 0 R] /Q 1"
            // and then "/DA (x) ", so the imported "]" closes the joined array.
            if ((e = writeRaw(" ")) || (e = writeRaw(std::string_view(imported).substr(open + 1)))
                || (e = writeRaw(std::string_view(imported).substr(0, fields))))
                return e;
        } else if (fields != std::string::npos) {
            if ((e = writeRaw("]")) || (e = writeRaw(std::string_view(imported).substr(0, fields))))
                return e;
        } else if ((e = writeRaw("]")) || (e = writeRaw(imported))) {
            return e;
        }
        return writeRaw(">>\n");
    }
    // The number is taken first because the dictionary refers to the resources before their object
    // is written below.
    const int32_t resources = newObjectNumber();
    // A form of shape marks alone has no font for a default appearance.
    if ((e = writeRaw("]\n")) || (e = writeName("DR")) || (e = writeObjectRef(resources, 0))
        || (!annotations().firstAppearanceFont.empty() && (e = writePrintf("/DA (/%s 0 Tf 0 g)", annotations().firstAppearanceFont.c_str())))
        || (e = writeRaw(">>\n")))
        return e;
    PdfWriterState save;
    beginObject(kFormResourcesKind, resources, save);
    // These are the fonts gathered from the field appearances, each listed once, so the names used
    // in the fields' /DA strings can be found here. The object is ended also after an error, and
    // the earlier error is the one returned.
    e = writeResourceDict(annotations().fieldWriting.formFonts);
    const PL_ERROR ended = endObject(save);
    return e ? e : ended;
}
