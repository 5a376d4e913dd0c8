#pragma once

#include <KwFontService/KwFontServiceExport.h>

#include <KwCommon/KwUri.h>

#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <set>
#include <utility>

namespace KwCommonNS {
class KwUnicodeRange;
}

namespace KwFontService_NS {

using icu::UnicodeString;
using KwCommonNS::KwUri;

// A bare file name as written, with its lower-cased form. Keys compare by
// the lower-cased form only, so names that differ in letter case are one
// key; the written form names the file on disk and in messages.
class KWFONTSERVICE_API FS_FileName {
public:
    explicit FS_FileName(const UnicodeString& name);

    const UnicodeString& name() const { return name_; }
    const UnicodeString& lower() const { return lower_; }
    // Extension of the lower-cased name with its dot, or empty.
    UnicodeString extension() const;

    bool operator<(const FS_FileName& other) const { return lower_ < other.lower_; }

private:
    UnicodeString name_;
    UnicodeString lower_;
};

// Settings of the font configuration file for one font file.
struct KWFONTSERVICE_API FS_FontFileConfig {
    KwUri glyphList; // empty: none
    bool skipGlyphNameMapping = false;
    bool excluded = false;
    bool useZeroGlyphId = false;
    float fontSizeAdjust = 1.0f;
    float baselineAdjust = 0.0f;
    // Code points the font may serve; null: no restriction. Shared by the
    // copies of a record, so that it is freed once.
    std::shared_ptr<KwCommonNS::KwUnicodeRange> unicodeRange;
};

// One alias of a face; weight -1 and italic -1 mean "not given". Ordered
// by weight, italic, then family name.
struct KWFONTSERVICE_API FS_FontAlias {
    UnicodeString familyName;
    int weight = -1;
    int italic = -1;

    bool operator<(const FS_FontAlias& o) const
    {
        if (weight != o.weight)
            return weight < o.weight;
        if (italic != o.italic)
            return italic < o.italic;
        return familyName < o.familyName;
    }
};

// The aliases of one face of one file. Ordered by face index, then by the
// lower-cased file name.
struct KWFONTSERVICE_API FS_FontAliasGroup {
    FS_FileName file;
    int faceIndex = 0;
    // Not part of the order, so a group in a set can take aliases.
    mutable std::set<FS_FontAlias> aliases;

    FS_FontAliasGroup(const FS_FileName& f, int face) : file(f), faceIndex(face) {}
    bool operator<(const FS_FontAliasGroup& o) const
    {
        if (faceIndex != o.faceIndex)
            return faceIndex < o.faceIndex;
        return file < o.file;
    }
};

// A font folder: the URI of the folder in directory form with the per-file
// settings and the alias groups that the configuration file gives for it.
// Owns its records; font objects keep plain pointers to them, so a folder
// lives as long as the fonts made from its files.
class KWFONTSERVICE_API FS_FontFolder : public KwUri {
public:
    // The folder of a local path (all of the text is the path), in
    // directory form; no records.
    explicit FS_FontFolder(const UnicodeString& path);
    virtual ~FS_FontFolder();
    FS_FontFolder(const FS_FontFolder&) = default;
    FS_FontFolder& operator=(const FS_FontFolder&) = default;

    // The record of a file, created with the defaults (and keeping this
    // spelling) when the folder has none.
    FS_FontFileConfig& getFileConfig(const FS_FileName& file);
    // The record of a file, or null; creates nothing.
    const FS_FontFileConfig* findFileConfig(const FS_FileName& file) const;
    bool isExcluded(const FS_FileName& file) const;

    // Inserts a group; false (and nothing inserted) when a group for the
    // same face of the same file exists. The answer points at the group in
    // the folder.
    std::pair<const FS_FontAliasGroup*, bool> addAliasGroup(const FS_FontAliasGroup& group);

    const std::map<FS_FileName, FS_FontFileConfig>& fileConfigs() const { return files_; }
    const std::set<FS_FontAliasGroup>& aliasGroups() const { return aliasGroups_; }

    // Whether the scan goes into subfolders. The system's font folders are
    // nested; configured folders are scanned flat.
    bool isRecursive() const { return recursive_; }
    void setRecursive(bool on) { recursive_ = on; }

private:
    std::map<FS_FileName, FS_FontFileConfig> files_;
    std::set<FS_FontAliasGroup> aliasGroups_;
    bool recursive_ = false;
};

} // namespace KwFontService_NS
