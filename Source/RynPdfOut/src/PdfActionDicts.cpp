// The dictionaries of the thirteen action kinds: the entries in the order
// written, without the delimiters and the /Next entry, which the action
// store adds.

#include "PdfActionTree.h"

#include "C_Pdf.h"
#include "PdfErrors.h"

#include <string>
#include <type_traits>

namespace {

// toUTF8String() appends to its argument, so the string starts out empty.
std::string utf8(const UnicodeString& text)
{
    std::string bytes;
    text.toUTF8String(bytes);
    return bytes;
}

// Each call writes one token; the first failure stops the rest.
class EntryWriter {
public:
    // Keeps only a reference, so the document must outlive the writer.
    explicit EntryWriter(C_Pdf& doc) : doc_(doc) {}

    EntryWriter& name(const char* key, std::string_view value)
    {
        // Relies on PL_OK being zero. The key is written only if nothing has failed so far, and
        // the value only if the key succeeded; the code of the first failure stays in e_. The
        // other value methods follow the same pattern.
        if (!e_ && !(e_ = doc_.writeName(key)))
            e_ = doc_.writeName(value);
        return *this;
    }
    // The value goes out as a string of its UTF-8 bytes, unlike text(), which leaves the encoding
    // to writeTextString().
    EntryWriter& bytes(const char* key, const UnicodeString& value)
    {
        if (!e_ && !(e_ = doc_.writeName(key)))
            e_ = doc_.writeStringValue(utf8(value));
        return *this;
    }
    EntryWriter& text(const char* key, const UnicodeString& value)
    {
        // The key is handed over together with the value, so there is no writeName() call first.
        if (!e_)
            e_ = doc_.writeTextString(value, key, 's');
        return *this;
    }
    EntryWriter& boolean(const char* key, bool value)
    {
        if (!e_ && !(e_ = doc_.writeName(key)))
            e_ = doc_.writeBool(value);
        return *this;
    }
    EntryWriter& integer(const char* key, int32_t value)
    {
        if (!e_ && !(e_ = doc_.writeName(key)))
            e_ = doc_.writeInt(value);
        return *this;
    }
    EntryWriter& real(const char* key, float value)
    {
        if (!e_ && !(e_ = doc_.writeName(key)))
            e_ = doc_.writeReal(value);
        return *this;
    }
    // A named destination as a text string, else the explicit one.
    EntryWriter& dest(const UnicodeString& destName, const PF_DestTD& dest)
    {
        // A name wins and the explicit destination is then not looked at. This matches the
        // creation calls, which convert the explicit one only when the name is empty.
        if (!destName.isEmpty())
            return text("D", destName);
        if (!e_ && !(e_ = doc_.writeName("D")))
            e_ = doc_.writeDestArray(dest);
        return *this;
    }
    EntryWriter& fields(const std::vector<UnicodeString>& names)
    {
        if (!e_ && !(e_ = doc_.writeName("Fields")))
            e_ = doc_.writeToken("[");
        // After a failure the loop runs on without writing. An empty list still gives the two
        // brackets.
        for (const UnicodeString& field : names) {
            if (!e_)
                e_ = doc_.writeStringValue(utf8(field));
        }
        if (!e_)
            e_ = doc_.writeToken("]");
        return *this;
    }
    // Writes the value with no key, so the caller has to pair opening and closing delimiters.
    EntryWriter& token(std::string_view value)
    {
        if (!e_)
            e_ = doc_.writeToken(value);
        return *this;
    }
    // PL_OK when every token of the chain was written, otherwise the first error.
    PL_ERROR result() const { return e_; }

private:
    C_Pdf& doc_;
    PL_ERROR e_ = PL_OK;
};

// One overload for each record type; the visitor at the end selects among them by the type held,
// so a new kind of action needs an overload here. The order of the chained calls is the order of
// the entries.
PL_ERROR writeEntries(EntryWriter& w, const PF_ActionUriTD& a)
{
    return w.name("S", "URI").bytes("URI", a.uri).boolean("IsMap", a.isMap != 0).result();
}

PL_ERROR writeEntries(EntryWriter& w, const PF_ActionGotoTD& a)
{
    return w.name("S", "GoTo").dest(a.destName, a.dest).result();
}

PL_ERROR writeEntries(EntryWriter& w, const PF_ActionGotoRTD& a)
{
    // NewWindow is written even when it is false.
    return w.name("S", "GoToR")
        .bytes("F", a.file)
        .dest(a.destName, a.dest)
        .boolean("NewWindow", a.newWindow != 0)
        .result();
}

PL_ERROR writeEntries(EntryWriter& w, const PF_ActionNamedTD& a)
{
    // N is a PDF name rather than a string, which is why pl_Action_CreateNamed limits its escaped
    // length.
    return w.name("S", "Named").name("N", utf8(a.name)).result();
}

PL_ERROR writeEntries(EntryWriter& w, const PF_ActionJspTD& a)
{
    // The script goes through text(), not bytes(), as named destinations do.
    return w.name("S", "JavaScript").text("JS", a.script).result();
}

PL_ERROR writeEntries(EntryWriter& w, const PF_ActionImpDataTD& a)
{
    return w.name("S", "ImportData").bytes("F", a.file).result();
}

PL_ERROR writeEntries(EntryWriter& w, const PF_ActionSoundTD& a)
{
    // The flags are stored as small integers; anything but zero is written as true.
    return w.name("S", "Sound")
        .real("Volume", a.volume)
        .bytes("Sound", a.sound)
        .boolean("Synchronous", a.synchronous != 0)
        .boolean("Repeat", a.repeat != 0)
        .boolean("Mix", a.mix != 0)
        .result();
}

PL_ERROR writeEntries(EntryWriter& w, const PF_ActionMovieTD& a)
{
    // The caller's operation number as a signed 32-bit integer.
    return w.name("S", "Movie")
        .bytes("T", a.title)
        .integer("Operation", static_cast<int32_t>(a.operation))
        .result();
}

PL_ERROR writeEntries(EntryWriter& w, const PF_ActionLaunchTD& a)
{
    return w.name("S", "Launch").bytes("F", a.file).result();
}

PL_ERROR writeEntries(EntryWriter& w, const PF_ActionSHFieldTD& a)
{
    return w.name("S", "Hide").bytes("T", a.fieldName).boolean("H", a.hide != 0).result();
}

// F occurs at two levels: the outer key's value is a dictionary, and the URL is the F entry inside
// it. The closing token has to come before Flags and Fields, or these would land in the inner
// dictionary.
PL_ERROR writeEntries(EntryWriter& w, const PF_ActionSubmitFormTD& a)
{
    // The target is a URL file specification even when it is empty.
    return w.name("S", "SubmitForm")
        .token("/F")
        .token("<<")
        .name("FS", "URL")
        .bytes("F", a.url)
        .token(">>")
        .integer("Flags", a.flags)
        .fields(a.fields)
        .result();
}

PL_ERROR writeEntries(EntryWriter& w, const PF_ActionResetFormTD& a)
{
    // The flags are written as the caller gave them, with no check against the field list.
    return w.name("S", "ResetForm").integer("Flags", a.flags).fields(a.fields).result();
}

PL_ERROR writeEntries(EntryWriter& w, const PF_ActionThreadTD& a)
{
    return w.name("S", "Thread")
        .bytes("F", a.file)
        .integer("D", a.thread)
        .integer("B", a.bead)
        .result();
}

} // namespace

// The writer is made afresh for each record, so an error from one action does not silence the
// next. The visitor passes the record's active alternative to its overload.
PL_ERROR PdfWriteActionEntries(C_Pdf& doc, const PdfActionRecord& record)
{
    EntryWriter writer(doc);
    return std::visit([&](const auto& action) { return writeEntries(writer, action); }, record);
}
