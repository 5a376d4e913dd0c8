#pragma once

#include "sfnt/TTI_Layout.h"

namespace KwFontService_NS {

class FS_SfntFace;

// The layout tables of one face for one script: 'GSUB' and 'GPOS' when
// the face's table has the script with a default language system, null
// otherwise. Points into the face, which must outlive it; copies nothing.
class FS_GSUBGPOSInfo {
public:
    FS_GSUBGPOSInfo(const FS_SfntFace* face, const FS_TrueTypeInfo::TTI_LayoutTable* gsub,
        const FS_TrueTypeInfo::TTI_LayoutTable* gpos)
        : face_(face), gsub_(gsub), gpos_(gpos)
    {
    }
    const FS_SfntFace* face() const { return face_; }
    const FS_TrueTypeInfo::TTI_LayoutTable* gsub() const { return gsub_; }
    const FS_TrueTypeInfo::TTI_LayoutTable* gpos() const { return gpos_; }

private:
    const FS_SfntFace* face_;
    const FS_TrueTypeInfo::TTI_LayoutTable* gsub_;
    const FS_TrueTypeInfo::TTI_LayoutTable* gpos_;
};

} // namespace KwFontService_NS
