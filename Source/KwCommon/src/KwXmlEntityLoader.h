#pragma once

namespace KwCommonNS {

// Installs, once per process, the external entity loader that XML parsers
// which may not use the network go through: besides refusing network
// resources, it refuses local resources that are not regular files (a FIFO
// or a device would block the parser or feed it without end). Other parsers
// are handed to the loader that was in place before.
void installLocalEntityLoader();

} // namespace KwCommonNS
