// Loads outside XML into a document (whole and progressive), walks the
// tree, saves it and checks that what was saved from a well-formed input
// loads again and saves to the same text.

#include "FuzzText.h"

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwTreeIterator.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace KwCommonNS;

namespace {

// Visits every node; in progressive mode this reads the rest of the input.
void walk(KwDocument* doc)
{
    KwTreeIterator it(nullptr, doc, false);
    while (KwNode* node = it.nextNode()) {
        if (it.atPostVisit())
            continue;
        node->getNodeName();
        node->getNodeValue();
        if (node->isElementNode())
            node->getNamespaceUri();
    }
}

std::string save(KwDocument* doc)
{
    KwMemStream out;
    doc->save(out);
    std::string text;
    out.rdbuf()->appendToString(text);
    return text;
}

// Loads the bytes; answers whether the whole input was read without error.
bool load(KwDocument* doc, const uint8_t* data, size_t size, bool progressive)
{
    FuzzInput buf(data, size);
    std::istream in(&buf);
    doc->setProgressiveLoad(progressive);
    try {
        doc->load(&in, false, u"fuzz.xml");
        walk(doc);
        return true;
    } catch (const KwError&) {
        doc->abortLoading();
        return false;
    }
}

[[noreturn]] void fail(const char* what, const std::string& text)
{
    std::fprintf(stderr, "%s:\n%s\n", what, text.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (bool progressive : { false, true }) {
        KwPtr<KwDocument> doc = makeKw<KwDocument>();
        bool loaded = load(doc, data, size, progressive);
        // What was read before an error is kept, and can be saved.
        std::string saved = save(doc);
        if (!loaded)
            continue;

        KwPtr<KwDocument> again = makeKw<KwDocument>();
        if (!load(again, reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), progressive))
            fail("saved document does not load again", saved);
        if (save(again) != saved)
            fail("saved document changes when loaded and saved again", saved);
    }
    return 0;
}
