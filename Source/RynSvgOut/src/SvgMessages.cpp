/*
 * Builds the writer's messages from a code and an optional inserted text, and delivers them as
 * errors. svgWriterMessage does the lookup for all the other functions. throwSvgError throws the
 * result, while svgWarning and svgInformation return an error object whose code also carries the
 * bits of its kind.
 */
#include <RynSvgOut/SvgMessages.h>

#include <algorithm>
#include <iterator>

namespace RynSvgOutNS {

namespace {

// A message in two halves; the inserted text goes between them. A message
// that takes no text has an empty tail and no insertion point.
struct MessageRow {
    int32_t code;
    const char* head;
    const char* tail; // nullptr: the message takes no text
};

// A head that takes text ends in a blank, so it joins its tail correctly with or without the
// insertion. The lookup stops at the first match, so a code should appear once; a code that has no
// row gets the general message.
constexpr MessageRow kMessages[] = {
    {16404, "Change font name to family name error.", nullptr},
    {16405, "Create an encoding buffer error.", nullptr},
    {16406, "Pop an empty stack.", nullptr},
    {16407, "Pop type is not same with push type.", nullptr},
    {16408, "Append an element to a NULL tree.", nullptr},
    {16410, "The svg output path ", "doesn't exist."},
    {16411, "It is necessary to specify the uri that copies image files.", nullptr},
    {16412, "It is necessary to specify the uri that copies image files absolutely.", nullptr},
    {16413, "Specified uri that copies image files ", "doesn't exist."},
    {16414, "Specified uri that svg output ", "couldn't create."},
    {16417, "The image ", "couldn't load."},
    {16418, "The image ", "couldn't read."},
    {16419, "The copy image ", "couldn't create."},
    {16420, "The image ", "isn't a raster image type."},
    {16421, "The image ", "isn't supported type."},
    {16423, "There is no alternative file for the maximum size error.", nullptr},
    {16424, "The size of the output file exceeded the limitation of a specified maximum.", nullptr},
    {16425, "The image size height exceeded the limitation of a specified maximum.", nullptr},
    {16426, "The number of pages exceeded the limitation of a specified maximum.", nullptr},
    {16428, "clipPath element is required. It is not supported with SVG Tiny.", nullptr},
    {16429, "linearGradient or radialGradient element is required. It is not supported with SVG Tiny.",
     nullptr},
    {16430, "mask element is required. It is not supported with SVG Tiny.", nullptr},
    {16431, "pattern element is required. It is not supported with SVG Tiny.", nullptr},
};

// Only builds the error; putting it into a queue is left to the caller.
KwCommonNS::KwError queued(int32_t code, int32_t bits, const UnicodeString& text)
{
    // The text is looked up by the plain code, because the table does not hold codes with the kind
    // bits added.
    return KwCommonNS::KwError(code + bits, svgWriterMessage(code, text));
}

} // namespace

UnicodeString svgWriterMessage(int32_t code, const UnicodeString& text)
{
    auto it = std::find_if(std::begin(kMessages), std::end(kMessages),
                           [code](const MessageRow& r) { return r.code == code; });
    if (it == std::end(kMessages))
        return UnicodeString(u"RynSvgOut error!");
    UnicodeString m = UnicodeString::fromUTF8(it->head);
    if (it->tail) {
        // Code 16417 with the text a.png gives "The image (a.png) couldn't load."; with empty text
        // it gives "The image couldn't load." without empty brackets. For a row without a tail the
        // text is ignored.
        if (!text.isEmpty())
            m.append(u'(').append(text).append(u") ");
        m.append(UnicodeString::fromUTF8(it->tail));
    }
    return m;
}

// Does not return to the caller: whatever throwFatalError does with the code, the throw after it
// ends the function.
void throwSvgError(int32_t code, const UnicodeString& text)
{
    KwCommonNS::KwError(code, svgWriterMessage(code, text)).throwFatalError();
    // Every code of the table is fatal; a code that is not still stops here.
    throw KwCommonNS::KwError(code, svgWriterMessage(code, text));
}

KwCommonNS::KwError svgWarning(int32_t code, const UnicodeString& text)
{
    return queued(code, SVG_WARNING_BITS, text);
}

KwCommonNS::KwError svgInformation(int32_t code, const UnicodeString& text)
{
    return queued(code, SVG_INFO_BITS, text);
}

} // namespace RynSvgOutNS
