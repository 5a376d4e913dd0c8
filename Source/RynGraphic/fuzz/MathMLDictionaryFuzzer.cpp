// Reads arbitrary bytes as a user operator dictionary file. A failure must
// be a KwError; whatever was merged must read back, and a form the
// dictionary names as unique must hold the operator's marker.

#include <RynGraphic/MathMLOperatorDictionary.h>

#include <RynCommon/RyUri.h>

#include <KwCommon/KwError.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace RynGraphicMathML;
using namespace KwCommonNS;

namespace {

// The file each input is written to, removed when the process ends.
struct InputFile {
    const std::string path = "/tmp/oyl-mathml-dictionary-fuzz-" + std::to_string(getpid()) + ".xml";
    ~InputFile() { std::remove(path.c_str()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const MathMLOperatorDictionary builtIn;
    static const InputFile file;
    const std::string& path = file.path;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    MathMLOperatorDictionary dictionary(builtIn);
    try {
        dictionary.loadUserDictionary(
            RynCommon::RyUri(UnicodeString::fromUTF8(path), KwUri::URISTR_FILEPATH));
    } catch (const KwError&) {
    }
    if (dictionary.size() < builtIn.size())
        std::abort();
    const KwName plus(u"+");
    const KwName form = dictionary.getUniqueForm(plus);
    if (!form.isEmpty() && !dictionary.hasOperatorAttribute(plus, form, KwName(u"form")))
        std::abort();
    return 0;
}
