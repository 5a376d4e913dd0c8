/*
 * Gives the PFA and PFB programs their embedding output: both overrides forward to the shared
 * writeEmbedProgram of the base class and differ only in the split function that finds the
 * program's parts in the file.
 */
#include "FS_Type1PFA.h"
#include "FS_Type1PFB.h"

#include "T1_ProgramLayout.h"

namespace KwFontService_NS {

bool FS_Type1PFA::getEmbedProgram(const uint8_t* codes, int32_t count, KwMemStream& out,
                                  int32_t* length1, int32_t* length2, int32_t* length3,
                                  const T1_EncodingMap* encoding)
{
    // The result is in segmented form although the source is plain text.
    return writeEmbedProgram(splitT1TextProgram, codes, count, out, length1, length2, length3,
                             encoding);
}

bool FS_Type1PFB::getEmbedProgram(const uint8_t* codes, int32_t count, KwMemStream& out,
                                  int32_t* length1, int32_t* length2, int32_t* length3,
                                  const T1_EncodingMap* encoding)
{
    return writeEmbedProgram(splitT1SegmentedProgram, codes, count, out, length1, length2,
                             length3, encoding);
}

} // namespace KwFontService_NS
