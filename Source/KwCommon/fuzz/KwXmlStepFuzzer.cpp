// Reads outside XML twice, in one read step and in steps of a size the
// input chooses, and checks that both reads report the same events, or both
// refuse the input: what a document says must not depend on where the read
// steps fall.

#include "FuzzText.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwXmlParser.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace KwCommonNS;

namespace {

std::string text(const UnicodeString& s)
{
    std::string out;
    s.toUTF8String(out);
    return out;
}

// The events as text, or the error code after "!" when the input is
// refused. Adjacent text events are joined: a run may arrive in pieces.
std::string read(const uint8_t* data, size_t size, size_t step)
{
    FuzzInput buf(data, size);
    std::istream in(&buf);
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setReadStep(step);
    p->setInput(&in, false, u"fuzz.xml");
    std::string out;
    try {
        for (int32_t t = p->next(); t != KwXmlParser::END_DOCUMENT; t = p->next()) {
            if (t == KwXmlParser::TEXT) {
                out += "T" + text(p->getText()) + "\n";
                continue;
            }
            out += std::to_string(t) + " " + std::to_string(p->getDepth()) + " "
                 + std::to_string(p->getLineNumber()) + ":"
                 + std::to_string(p->getColumnNumber()) + " {" + p->getNamespaceUri().toUTF8()
                 + "}" + p->getLocalName().toUTF8() + " " + text(p->getText());
            for (int32_t i = 0; i < p->getAttributeCount(); ++i)
                out += " {" + p->getAttributeNamespace(i).toUTF8() + "}"
                     + p->getAttributeLocalName(i).toUTF8() + "=" + text(p->getAttributeValue(i));
            out += "\n";
        }
    } catch (const KwError& e) {
        return "!" + std::to_string(e.getErrorCode());
    }
    // Join the pieces of text runs.
    std::string joined;
    size_t pos = 0;
    bool inText = false;
    while (pos < out.size()) {
        size_t end = out.find('\n', pos);
        bool isText = out[pos] == 'T';
        if (isText && inText)
            joined.pop_back(), joined.append(out, pos + 1, end - pos - 1);
        else
            joined.append(out, pos, end - pos);
        joined += '\n';
        inText = isText;
        pos = end + 1;
    }
    return joined;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t step = 1 + ((size_t(data[0]) | size_t(data[1]) << 8) % 1024);
    data += 2;
    size -= 2;
    std::string whole = read(data, size, size + 1);
    std::string split = read(data, size, step);
    // Entity expansion is bounded against the input read so far, which
    // depends on the steps.
    std::string limit = "!" + std::to_string(KWERR_XML_ENTITY_LIMIT);
    if (whole == limit || split == limit)
        return 0;
    bool wholeRefused = !whole.empty() && whole[0] == '!';
    bool splitRefused = !split.empty() && split[0] == '!';
    if (wholeRefused != splitRefused || (!wholeRefused && whole != split)) {
        std::fprintf(stderr, "step %zu changes the events:\n--- one step\n%s\n--- steps\n%s\n",
                     step, whole.c_str(), split.c_str());
        std::abort();
    }
    return 0;
}
