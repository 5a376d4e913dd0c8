#pragma once

#include <string>
#include <string_view>

namespace RynPageImportNS {

// The stream data of an object's text, decoded through the filters that
// the stream dictionary names (with its /DecodeParms). The data runs from
// the line end after "stream" for /Length bytes when that lands on
// "endstream"; otherwise from after the line ends that follow "stream" to
// the line ends before the last "endstream". A text without "stream" gives
// "". Throws BaseException ("Decomress error") when a filter fails.
std::string getStreamData(std::string_view text);

} // namespace RynPageImportNS
