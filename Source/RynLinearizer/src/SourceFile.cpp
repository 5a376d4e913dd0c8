/*
 * Gives the source its bytes, from a file path or the caller's stream buffer.
 */
#include "SourceFile.h"

namespace RynLinearizer {

CSourFile::CSourFile(const char* path)
    : path(path)
{
    open(path, std::ios::in | std::ios::binary);
}

CSourFile::CSourFile(std::istream& stream)
{
    std::ios::rdbuf(stream.rdbuf());
}

CSourFile::~CSourFile() = default;

} // namespace RynLinearizer
