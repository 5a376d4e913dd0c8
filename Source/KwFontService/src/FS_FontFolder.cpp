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

namespace {

// Whether the text begins with a URI scheme ("file:", "http:"); a
// one-letter scheme would be a drive letter and does not count.
bool hasScheme(const UnicodeString& text)
{
    auto isAlpha = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (text.isEmpty() || !isAlpha(text[0]))
        return false;
    for (int32_t i = 1; i < text.length(); ++i) {
        const char16_t c = text[i];
        if (c == u':')
            return i > 1;
        if (!isAlpha(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return false;
}

} // namespace

// A text with a scheme is a URI, so that a "file:" URI names its folder and
// a URI of another scheme is recognised as no file-system path; any other
// text is a path, all of which is the name.
FS_FontFolder::FS_FontFolder(const UnicodeString& path)
    : KwUri(path, hasScheme(path) ? KwUri::URISTR_URI : KwUri::URISTR_FILEPATH)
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
