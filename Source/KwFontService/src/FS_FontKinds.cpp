/*
 * Recognises CFF-flavoured OpenType data from its first four bytes.
 */
#include "FS_FontKinds.h"

#include <istream>

namespace KwFontService_NS {

bool isOpenTypeCffData(std::istream& stream)
{
    if (!stream.good())
        return false;
    const std::istream::pos_type start = stream.tellg();
    char tag[4] = {};
    stream.read(tag, sizeof tag);
    const bool otto = stream.gcount() == 4 && tag[0] == 'O' && tag[1] == 'T' && tag[2] == 'T'
        && tag[3] == 'O';
    // A short read sets failbit, and seekg would then fail, so the state is cleared first.
    stream.clear();
    stream.seekg(start);
    return otto;
}

} // namespace KwFontService_NS
