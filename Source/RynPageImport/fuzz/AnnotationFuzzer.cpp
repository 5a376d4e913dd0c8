// Random page and annotation dictionaries through the annotation walk and
// copy: the first bytes choose the two copy options, the placement matrix
// and the page rotation; the rest, split at "|", are the page's extra
// entries and the bodies of objects 10 on, which the page's /Annots array
// names. Every placement text is asked for, with the plain and the 7-bit
// import. Nothing may read outside the bytes, crash or hang.

#include "FuzzDocument.h"

#include <RynPageImport/PageImport.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

using namespace RynPageImportNS;

namespace {

float numberOf(const uint8_t* p)
{
    // Small and odd values, zero and negatives among them.
    return static_cast<float>(static_cast<int8_t>(p[0])) / 16.0f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 10)
        return 0;
    const int32_t annots = data[0] == 0xFF ? -1 : (data[0] << 8 | data[1]);
    const int32_t forms = data[2] == 0xFF ? -1 : data[2];
    const PgCmTD matrix{numberOf(data + 3), numberOf(data + 4), numberOf(data + 5), numberOf(data + 6),
                        numberOf(data + 7) * 16, numberOf(data + 8) * 16};
    const int rotate = (data[9] % 8 - 3) * 90;
    const std::string rest(reinterpret_cast<const char*>(data + 10), size - 10);
    const std::vector<std::string> parts = FuzzDocument::pieces(rest, 24);
    std::map<int, std::string> objects;
    std::string array;
    for (size_t i = 1; i < parts.size(); ++i) {
        objects[static_cast<int>(9 + i)] = parts[i];
        array += std::to_string(9 + i) + " 0 R ";
    }
    objects[1] = "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R 11 0 R] >> /Names 12 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>";
    objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate " + std::to_string(rotate)
        + " /Annots [" + array + "] " + parts[0] + " >>";
    objects[4] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots 10 0 R >>";
    const std::string bytes = FuzzDocument::file(objects);
    for (const bool encode : {false, true}) {
        std::istringstream in(bytes);
        std::unique_ptr<CRynPageImport> import = encode ? std::make_unique<CRynPageImport_Encode>(in, "")
                                                        : std::make_unique<CRynPageImport>(in, "");
        if (import->init() != 0)
            return 0;
        import->setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(annots));
        import->setAcroFormsEnable(static_cast<RynPageImportNS_AcroFormsEnableE>(forms));
        for (int page = 1; page <= 2; ++page) {
            try {
                if (import->setPageNo(page) != 0)
                    continue;
                import->setPageCm(matrix);
                import->setStartObjNo(100);
                import->getDestVector();
                const std::string* text = nullptr;
                import->getPageRes(&text, 99);
                import->getPageAnnots(&text);
                import->getAcroFormFields(&text, 98);
                import->getNames(&text);
                import->getPageContents(&text);
                for (auto it = import->objectMap.begin(); it != import->objectMap.end(); import->next(it))
                    import->check(it);
            } catch (const std::exception&) {
                // The extraction members let the reading errors through.
            } catch (int) {
            }
        }
    }
    return 0;
}
