/*
 * Serialises finished documents to a caller's stream or to files opened through the options, and
 * settles the file names of a run. A page goes from savePageDocument through saveDocumentFile to
 * saveDocument, with its path taken from SVGPageUri. Failed opens, lost bytes and a failed move
 * are raised as SVGERR_OUTPUT_URI_CREATE. renameSinglePageFile belongs after the page file has
 * been saved and released, since it moves that file by its path.
 */
#include "SVGOutputFiles.h"

#include "SVGZipStream.h"
#include "SvgNativePath.h"

#include <RynSvgOut/SVGConfig.h>
#include <RynSvgOut/SvgMessages.h>
#include <RynSvgOut/SVGPageUri.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwXmlSerializer.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace RynSvgOutNS {

namespace {

void serialise(const SVGConfig& config, KwCommonNS::KwDocument& document, std::ostream& out)
{
    document.getSerializer()->setGenerator(config.getCreatorInfo());
    document.save(out, nullptr, config.getEncoding());
}

} // namespace

SVGOutputMode outputModeOf(const SVGConfig& config)
{
    // The stream option is tested first, so it wins even when the multiple-page option is also
    // set.
    if (config.isStreamOut())
        return SVGOutputMode::Stream;
    return config.isMultiplePage() ? SVGOutputMode::SingleFile : SVGOutputMode::PerPage;
}

void saveDocument(const SVGConfig& config, KwCommonNS::KwDocument& document, std::ostream& out,
                  const UnicodeString& target)
{
    // Stays false when the serializer throws KWERR_IO, so that failure and a failed finish() meet
    // in the one throw below.
    bool written = false;
    try {
        if (config.isGzipCompression()) {
            SVGZipStream zip(out);
            serialise(config, document, zip);
            written = zip.finish();
        } else {
            serialise(config, document, out);
            written = true;
        }
    } catch (const KwCommonNS::KwError& e) {
        // The serializer reports a stream that stopped taking bytes; any
        // other error of the save passes as it is.
        if (e.getErrorCode() != KwCommonNS::KWERR_IO)
            throw;
    }
    // The flush is part of the test because bytes still buffered in the stream may fail only here.
    if (!written || !out.flush())
        throwSvgError(SVGERR_OUTPUT_URI_CREATE, target);
}

void saveDocumentFile(SVGConfig& config, KwCommonNS::KwDocument& document, const UnicodeString& path)
{
    std::ostream* out = config.createOStream(path);
    if (!out)
        throwSvgError(SVGERR_OUTPUT_URI_CREATE, path);
    try {
        saveDocument(config, document, *out, path);
    } catch (...) {
        // Released before the error travels on, so a failed save does not leave the options'
        // stream open.
        config.releaseOStream();
        throw;
    }
    config.releaseOStream();
}

UnicodeString pageFilePath(const SVGPageUri& pageUri, int32_t pageNumber)
{
    return pageUri.getPageUri(pageNumber).getLocalPath();
}

void savePageDocument(SVGConfig& config, const SVGPageUri& pageUri, int32_t pageNumber,
                      KwCommonNS::KwDocument& document)
{
    saveDocumentFile(config, document, pageFilePath(pageUri, pageNumber));
}

void renameSinglePageFile(const SVGConfig& config, const SVGPageUri& pageUri, int32_t pageCount,
                          int32_t firstPage)
{
    if (pageCount != 1 || config.isSinglePageNumber())
        return;
    const UnicodeString target = pageUri.getInitialUri().getLocalPath();
    const UnicodeString from = pageFilePath(pageUri, firstPage);
    if (from == target)
        return;
    if (std::rename(nativePath(from).c_str(), nativePath(target).c_str()) != 0)
        throwSvgError(SVGERR_OUTPUT_URI_CREATE, target);
}

} // namespace RynSvgOutNS
