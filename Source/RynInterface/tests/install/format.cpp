// Formats an XSL-FO document into a PDF file through the C++ class.
//   format in.fo out.pdf
#include <RynInterface/RynObj.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: format in.fo out.pdf\n");
        return 2;
    }
    RynInterface::RynObj formatter;
    formatter.setDocumentURI(argv[1]);
    formatter.setOutputFilePath(argv[2]);
    formatter.setPrinterName("@PDF");
    try {
        formatter.execute(false);
    } catch (const RynInterface::RynException& e) {
        char message[512];
        std::fprintf(stderr, "error %ld: %s\n", e.getErrorCode(), e.getErrorMessage(message, sizeof message));
        return 1;
    }
    std::printf("%ld pages\n", formatter.getFormattedPages());
    return 0;
}
