// Builds URIs from outside text, resolves them against a base and asks
// every answer that needs no file system.

#include "FuzzText.h"

#include <KwCommon/KwUri.h>

using namespace KwCommonNS;

namespace {

void inspect(const KwUri& uri)
{
    uri.toString();
    uri.isEmpty();
    uri.getLocalPath();
    uri.getFileName();
    uri.getExtension();
    uri.getFragment();
    uri.getScheme();
    uri.getBaseString();
    uri.isFile();
    uri.isAbsolute();

    KwUri copy(uri);
    copy.removeFragment();
    copy.setExtension(u".pdf");
    copy.toString();
    KwUri folder(uri);
    folder.toDirectory(u"/");
    folder.toString();
    // The text reads back as a URI.
    KwUri(uri.toString(), KwUri::URISTR_URI).toString();
}

KwUri::URISTRTYPE typeOf(uint8_t bits)
{
    return KwUri::URISTRTYPE(bits % 3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KwCommonFuzz::FuzzReader in(data, size);
    uint8_t flags = in.byte();
    auto parts = KwCommonFuzz::splitLines(in.rest(flags & 0x80), 2);

    KwUri base(parts[0], typeOf(flags));
    inspect(base);
    KwUri resolved(base, parts[1], typeOf(flags >> 2));
    inspect(resolved);
    KwUri::unescape(parts[1]);
    return 0;
}
