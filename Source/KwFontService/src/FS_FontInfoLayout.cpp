/*
 * Reports which layout tables and features an information object holds, and applies one
 * positioning feature at one place in a glyph run. A null object counts as having no tables.
 */
#include <KwFontService/FS_FontInfo.h>

#include "KwFontServiceLimits.h"
#include "sfnt/FS_GSUBGPOSInfo.h"
#include "sfnt/TTI_Subtables.h"

#include <KwFontService/GlyphIDArray.h>
#include <KwFontService/GlyphIDPosition.h>

// The queries over layout information and 'GPOS' positioning; 'GSUB'
// substitution is in sfnt/FS_GlyphSubstitution.cpp.
namespace KwFontService_NS {

// The full type is included here, so its destructor runs; deleting null does nothing.
void FS_FontInfo::deleteGSUBGPOSInfo(FS_GSUBGPOSInfo* info)
{
    delete info;
}

bool FS_FontInfo::hasGSUBInfo(const FS_GSUBGPOSInfo* info)
{
    return info && info->gsub();
}

bool FS_FontInfo::hasGPOSInfo(const FS_GSUBGPOSInfo* info)
{
    return info && info->gpos();
}

bool FS_FontInfo::hasGSUBFeature(const FS_GSUBGPOSInfo* info, unsigned feature)
{
    return info && info->gsub() && info->gsub()->hasFeature(feature);
}

bool FS_FontInfo::hasGPOSFeature(const FS_GSUBGPOSInfo* info, unsigned feature)
{
    return info && info->gpos() && info->gpos()->hasFeature(feature);
}

bool FS_FontInfo::processGPOS(const FS_GSUBGPOSInfo* info, unsigned feature,
    std::vector<GlyphIDPosition>& positions, int index, bool rightToLeft)
{
    using namespace FS_TrueTypeInfo;
    if (!info || !info->gpos() || index < 0 || static_cast<size_t>(index) >= positions.size())
        return false;
    const TTI_LayoutTable& table = *info->gpos();
    // One budget is set up before the loops and handed to each lookup, rather than a new one per
    // lookup.
    TTI_ApplyBudget budget { 0, FS_Limits::kMaxLayoutNestedApplications };
    auto records = table.featureIndex.equal_range(feature);
    for (auto it = records.first; it != records.second; ++it) {
        bool applied = false;
        // The lookups of a record all run, even after one has applied, and an index with no lookup
        // is skipped.
        for (uint16_t li : table.features[it->second].lookupIndices) {
            if (const TTI_Lookup* lookup = table.lookup(li))
                applied |= applyGPOSLookup(table, *lookup, positions, index, rightToLeft, budget);
        }
        // With two records for the feature, the second is tried only if the first changed nothing.
        if (applied)
            return true;
    }
    return false;
}

} // namespace KwFontService_NS
