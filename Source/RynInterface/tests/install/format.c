/* Formats an XSL-FO document into a PDF file through the C functions.
     format-c in.fo out.pdf */
#include <RynInterface/RynInterfaceC.h>

#include <stdio.h>

int main(int argc, char** argv)
{
    RynObjHandle* h;
    char message[512];
    long result;

    if (argc != 3) {
        fprintf(stderr, "usage: format-c in.fo out.pdf\n");
        return 2;
    }
    h = ryn_createRynObject();
    ryn_setDocumentURI(h, argv[1]);
    ryn_setOutputFilePath(h, argv[2]);
    ryn_setPrinterName(h, "@PDF");
    result = ryn_execute(h);
    if (result != 0)
        fprintf(stderr, "error %ld: %s\n", result, ryn_getErrorMessage(h, message, (int)sizeof message));
    else
        printf("%ld pages\n", ryn_getFormattedPages(h));
    ryn_releaseRynObject(h);
    return result == 0 ? 0 : 1;
}
