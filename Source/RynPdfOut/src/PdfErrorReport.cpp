// The fixed shapes in which error messages are composed.

#include "C_Pdf.h"
#include "PdfErrorTable.h"
#include "PdfErrors.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Each label ends in its own space and holds no separator before it: the comma or line break in
// front comes from the method that composes the message, so changing a label changes every message
// that uses it.
constexpr char16_t kFileNameIs[] = u"File name is : ";
constexpr char16_t kFontNameIs[] = u"Font name is : ";
constexpr char16_t kParameterIs[] = u"Parameter type is : ";

// A code without text yields an empty view, because building a string view from a null pointer is
// undefined.
std::u16string_view textOf(PL_ERROR code, int variant = 0)
{
    const char16_t* text = PdfErrorText(code, variant);
    return text ? std::u16string_view(text) : std::u16string_view();
}

std::u16string_view view(const UnicodeString& s)
{
    // The view borrows the string's buffer, so the string must outlive it; a null buffer is
    // replaced by an empty literal before the view is built.
    return std::u16string_view(s.getBuffer() ? s.getBuffer() : u"", static_cast<size_t>(s.length()));
}

template <class... Parts> std::u16string cat(Parts... parts)
{
    std::u16string out;
    (out.append(parts), ...);
    return out;
}

std::u16string number(int value)
{
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 suffice
    // and n is the full length.
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", value);
    return std::u16string(digits, digits + n);
}

} // namespace

PL_ERROR C_Pdf::raise(PL_ERROR code, int variant)
{
    return fail(code, textOf(code, variant));
}

PL_ERROR C_Pdf::raiseLine(PL_ERROR code, int variant)
{
    return fail(code, cat(textOf(code, variant), u"\n"));
}

PL_ERROR C_Pdf::raiseFont(PL_ERROR code, const UnicodeString& font)
{
    return fail(code, cat(textOf(code), u"\n", kFontNameIs, view(font)));
}

PL_ERROR C_Pdf::raiseFontReason(PL_ERROR code, int reason, const UnicodeString& font)
{
    // The string made by number lives until this whole statement ends, so the view of it stays
    // valid while cat copies it. Reason 5 gives the text, then " (5)", a line break and the font
    // label with the name.
    return fail(code,
        cat(textOf(code), u" (", std::u16string_view(number(reason)), u")\n", kFontNameIs, view(font)));
}

PL_ERROR C_Pdf::raiseGlyphNotFound(char16_t character, const UnicodeString& font)
{
    char code[8];
    std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(character));
    // A char16_t is at most FFFF, so "%04X" gives exactly four digits: the letter A becomes 0041.
    const std::u16string hex(code, code + 4);
    return fail(PL_ERR_GLYPH_NOT_FOUND,
        cat(textOf(PL_ERR_GLYPH_NOT_FOUND), u" U+", std::u16string_view(hex), u"\n", kFontNameIs,
            view(font)));
}

PL_ERROR C_Pdf::raiseFile(PL_ERROR code, const UnicodeString& file)
{
    if (file.isEmpty())
        return raise(code);
    return fail(code, cat(textOf(code), u",", kFileNameIs, view(file)));
}

PL_ERROR C_Pdf::raiseFileWrite()
{
    std::u16string text(textOf(PL_ERR_FILE_WRITE));
    if (!outputPath.isEmpty())
        text = cat(std::u16string_view(text), u",", kFileNameIs, view(outputPath));
    if (writeFailure != 0) {
        // The converted text needs a named variable, since view(reason) points into it.
        const UnicodeString reason = UnicodeString::fromUTF8(std::strerror(writeFailure));
        text = cat(std::u16string_view(text), u" (", view(reason), u")");
    }
    return fail(PL_ERR_FILE_WRITE, text);
}

PL_ERROR C_Pdf::raiseFileLine(PL_ERROR code, const UnicodeString& file, bool check)
{
    // The check flag matters when there is no file name: it picks a full stop over a line break.
    if (file.isEmpty())
        return fail(code, cat(textOf(code), check ? u"." : u"\n"));
    return fail(code, cat(textOf(code), u",", kFileNameIs, view(file), u"\n"));
}

PL_ERROR C_Pdf::raiseFileAfterLine(
    PL_ERROR code, const UnicodeString& file, std::u16string_view detail)
{
    std::u16string main(textOf(code));
    if (!detail.empty())
        main = cat(std::u16string_view(main), u" : ", detail);
    if (file.isEmpty())
        return fail(code, main);
    return fail(code, cat(std::u16string_view(main), u"\n", kFileNameIs, view(file)));
}

PL_ERROR C_Pdf::raiseImported(PL_ERROR code, const UnicodeString& file, bool record)
{
    // The message is set directly so that lastError is assigned here just when record is true; the
    // code is returned in both cases.
    if (file.isEmpty())
        setErrorMessage(cat(textOf(code), u"."));
    else
        setErrorMessage(cat(textOf(code), u",", kFileNameIs, view(file), u"."));
    if (record)
        lastError = code;
    return code;
}

PL_ERROR C_Pdf::raiseParameter(PL_ERROR code, std::u16string_view word)
{
    return fail(code, cat(textOf(code), u"\n", kParameterIs, word));
}

PL_ERROR C_Pdf::raiseNamed(PL_ERROR code, const UnicodeString& name, bool fullStop)
{
    return fail(code, cat(textOf(code), view(name), fullStop ? u"." : u""));
}

PL_ERROR C_Pdf::raiseUnsupported(std::u16string_view feature)
{
    return fail(PL_ERR_UNSUPPORTED, cat(textOf(PL_ERR_UNSUPPORTED), feature));
}

void C_Pdf::setOutOfMemory(PL_ERROR result)
{
    // Other results leave the message alone. The caller keeps its own result, so the one from
    // raise is dropped.
    if (result == PL_ERR_OUT_OF_MEMORY)
        raise(PL_ERR_OUT_OF_MEMORY);
}
