#include <KwFontService/FS_FontFolder.h>

namespace KwFontService_NS {

FS_FileName::FS_FileName(const UnicodeString& name) : name_(name), lower_(name)
{
    lower_.toLower();
}

UnicodeString FS_FileName::extension() const
{
    return KwUri(lower_, KwUri::URISTR_FILEPATH).getExtension();
}

FS_FontFolder::FS_FontFolder(const UnicodeString& path) : KwUri(path, KwUri::URISTR_FILEPATH)
{
    toDirectory(UnicodeString(u"/"));
}

FS_FontFolder::~FS_FontFolder()
{
    aliasGroups_.clear();
    files_.clear();
}

FS_FontFileConfig& FS_FontFolder::getFileConfig(const FS_FileName& file)
{
    return files_.try_emplace(file).first->second;
}

const FS_FontFileConfig* FS_FontFolder::findFileConfig(const FS_FileName& file) const
{
    auto it = files_.find(file);
    return it == files_.end() ? nullptr : &it->second;
}

bool FS_FontFolder::isExcluded(const FS_FileName& file) const
{
    const FS_FontFileConfig* config = findFileConfig(file);
    return config && config->excluded;
}

std::pair<const FS_FontAliasGroup*, bool> FS_FontFolder::addAliasGroup(
    const FS_FontAliasGroup& group)
{
    auto [it, inserted] = aliasGroups_.insert(group);
    return { &*it, inserted };
}

} // namespace KwFontService_NS
