/* A C program over the C functions: formats a document to an area tree
   and meets a missing document. Arguments: the document, the output path.
   Exits 0 when everything went as expected. */
#include <RynInterface/RynInterfaceC.h>

#include <stdio.h>
#include <string.h>

/* File scope because the callback is registered with a NULL userData and has nowhere else to
   count. */
static int pagesSeen = 0;

static void onPage(void* userData, long page)
{
    (void)userData;
    /* Zero and negative values are markers rather than pages; counting them would break the
       comparison with ryn_getFormattedPages. */
    if (page > 0)
        ++pagesSeen;
}

/* Each check has its own exit code, 2 to 8, so the code alone tells which step failed. */
int main(int argc, char** argv)
{
    RynObjHandle* h;
    long result;
    char buffer[512];
    char16_t wide[8];

    if (argc != 3)
        return 2;
    h = ryn_createRynObject();
    if (!h)
        return 3;

    ryn_setDocumentURI(h, argv[1]);
    ryn_setPrinterName(h, "@AreaTree");
    ryn_setOutputFilePath(h, argv[2]);
    ryn_setExitLevel(h, RYN_ELVL_FATAL);
    ryn_setOnFormatPageProcEx(h, onPage, NULL);
    result = ryn_execute(h);
    if (result != 0) {
        fprintf(stderr, "run failed: %ld %s\n", result, ryn_getErrorMessage(h, buffer, (int)sizeof buffer));
        return 4;
    }
    if (ryn_getFormattedPages(h) < 1 || pagesSeen != ryn_getFormattedPages(h)) {
        fprintf(stderr, "pages: %ld, seen %d\n", ryn_getFormattedPages(h), pagesSeen);
        return 5;
    }

    ryn_clear(h);
    ryn_setDocumentURI(h, "/nonexistent/missing.fo");
    result = ryn_execute(h);
    if (result != 32791 || ryn_getErrorCode(h) != 32791 || ryn_getErrorLevel(h) != RYN_ELVL_FATAL) {
        fprintf(stderr, "missing document gave %ld\n", result);
        return 6;
    }
    /* Eight units hold seven characters and the terminator: "/nonexi", then 0 in wide[7]. */
    if (ryn_getDocumentURIW(h, wide, 8) != wide || wide[7] != 0 || wide[0] != '/')
        return 7;
    /* Neither option is set in this program, so these are the defaults that hold after ryn_clear. */
    if (ryn_getPdfJPEGQuality(h) != 80 || ryn_getPdfVersion(h) != RYN_PDF14)
        return 8;

    ryn_releaseRynObject(h);
    ryn_releaseRynObject(NULL);
    return 0;
}
