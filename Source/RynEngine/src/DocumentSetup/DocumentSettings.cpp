// Extension elements that carry content of another vocabulary into the run:
// option settings (kwr:formatter-config) and hyphenation exceptions
// (kwr:hyphenation-info). Their content is read, never laid out: their
// format steps end by placing the formatting loop on their own end.
#include "DocumentSetup/DocumentSetupElements.h"

#include "DocumentAreaRoot.h"
#include "FOTree/FONodeTests.h"

#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyUri.h>
#include <RynHyphen/RyHyphenationDic.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwUtil.h>

#include <sstream>
#include <vector>

namespace RynEngine {

namespace {

// Error 0x2A0C, "Missing required property value: {0} on {1}."
constexpr int32_t kMissingRequiredProperty = 10764;

// The element's src, without url(...) and quotes, resolved against its base
// URI; empty when src is not given or blank.
UnicodeString setupSourceOf(const FObject* element)
{
    UnicodeString src = KwUtil::unquoteUri(valueText(element->getComputedProperty(FPName(KN_src))));
    src.trim();
    if (src.isEmpty())
        return src;
    const RynCommon::RyUri base(element->getBaseUri(), KwUri::URISTR_URI);
    return RynCommon::RyUri(base, src, KwUri::URISTR_URI).toString();
}

// Reports an error of a reader at the element when the reader knew no
// position of its own. A file that cannot be opened ends the run, as a
// missing graphic does.
void reportSetupFileError(const FObject* element, const KwError& error)
{
    if (Formatter* formatter = element->getFormatter())
        formatter->issueError(Formatter::errorAtNode(error, element));
}

// Whether the node is an element of the namespace.
bool isSetupVocabularyElement(const KwNode* node, KwNameEnum ns)
{
    return node && node->isElementNode() && node->getNamespaceUri() == KwName::fromRaw(ns);
}

void skipSetupContent(FObject* element)
{
    if (FContext* ctx = element->getFContext())
        ctx->previousNodeFrom(element, true);
}

} // namespace

// --- kwr:formatter-config ----------------------------------------------------------

KWROFormatterConfig::~KWROFormatterConfig() = default;

KwNameList KWROFormatterConfig::getSpecificProperties() const
{
    static constexpr KwNameEnum props[] = { KN_src };
    return KwNameList(props);
}

bool KWROFormatterConfig::checkChild(KwNode* child)
{
    return isSetupVocabularyElement(child, KN_ns_settings);
}

void KWROFormatterConfig::format()
{
    Formatter* formatter = getFormatter();
    if (formatter) {
        RySettings* settings = formatter->makeSettings2();
        // The file first, then the settings written here over it.
        const UnicodeString src = setupSourceOf(this);
        if (!src.isEmpty()) {
            try {
                settings->loadSettings(src, false);
            } catch (const KwError& error) {
                reportSetupFileError(this, error);
            }
        }
        try {
            std::stringstream embedded;
            getOwnerDocument()->save(embedded, this);
            settings->loadSettings(embedded, false);
        } catch (const KwError& error) {
            reportSetupFileError(this, error);
        }
        while (settings->hasError())
            reportSetupFileError(this, settings->popError());
    }
    skipSetupContent(this);
}

// --- kwr:hyphenation-info ----------------------------------------------------------

KWROHyphenationInfo::~KWROHyphenationInfo() = default;

KwNameList KWROHyphenationInfo::getSpecificProperties() const
{
    static constexpr KwNameEnum props[] = { KN_language, KN_src };
    return KwNameList(props);
}

bool KWROHyphenationInfo::checkChild(KwNode* child)
{
    return isSetupVocabularyElement(child, KN_ns_hyphenation);
}

void KWROHyphenationInfo::format()
{
    const UnicodeString language = valueText(getExplicitProperty(FPName(KN_language)));
    AreaRoot* root = documentAreaRootOf(this);
    if (language.isEmpty()) {
        reportError(kMissingRequiredProperty, u"language", getNodeName());
    } else if (RynHyphen::RyHyphenationDic* dic = root ? root->getHyphenationDic(RynCommon::RyLang(language)) : nullptr) {
        const UnicodeString src = setupSourceOf(this);
        if (!src.isEmpty()) {
            try {
                RynHyphen::RyHyphenationDicReader(KwUri(src, KwUri::URISTR_URI), *dic).readExceptionDic();
            } catch (const KwError& error) {
                reportSetupFileError(this, error);
            }
        }
        // The hyphen characters first: exceptions written with the hyphen
        // character depend on it.
        std::vector<const KwNode*> hyphenChars;
        std::vector<const KwNode*> exceptions;
        for (const KwNode* n = getFirstChild(); n; n = n->getNextInSubtree(this)) {
            if (!isSetupVocabularyElement(n, KN_ns_hyphenation))
                continue;
            const UnicodeString local = n->getLocalName().toString();
            if (local == u"hyphen-char")
                hyphenChars.push_back(n);
            else if (local == u"exceptions")
                exceptions.push_back(n);
        }
        dic->readHyphenChar(hyphenChars.data(), static_cast<int>(hyphenChars.size()));
        dic->readExceptionDic(exceptions.data(), static_cast<int>(exceptions.size()));
    }
    skipSetupContent(this);
}

} // namespace RynEngine
