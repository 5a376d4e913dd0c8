#pragma once

#include <KwPDFLib/KwPDFBuffer.h>
#include <KwPDFLib/KwPDFExport.h>
#include <KwPDFLib/KwPDFTextString.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwUri.h>

#include <string>

namespace KwPDFNS {

// The two parts of a file identifier (/ID).
struct KwPDFFileIdentifier {
    std::string first;
    std::string second;
};

// An embedded file stream: its media type (/Subtype) and its decoded
// content, shared by every copy.
struct KwPDFEmbededFileStream {
    KwCommonNS::KwName subtype;
    KwCommonNS::KwPtr<KwPDFBuffer> content;
};

// A file specification as read. Copies share the embedded content.
struct KwPDFFileSpec {
    KwCommonNS::KwUri file;
    KwPDFFileIdentifier identifier;
    bool isVolatile = false;
    KwPDFTextString description;
    KwPDFEmbededFileStream embeddedFile;
};

} // namespace KwPDFNS
