// Hyphenation dictionaries: the data of one language, its queries, and the
// reading of its parts from dictionary elements.
#include "HyphenationDic.h"
#include "HyphenLimits.h"
#include "HyphenationEngine.h"

#include <RynHyphen/RyHyphenationDic.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwValue.h>

#include <unicode/uchar.h>

namespace RynHyphen {

using KwCommonNS::KwNode;

namespace {

bool isDicSeparator(UChar32 c)
{
    return u_isWhitespace(c) || u_iscntrl(c);
}

bool hasLocalName(const KwNode& node, const char16_t* name)
{
    return node.isElementNode() && node.getLocalName().toString() == name;
}

// The value of an attribute as text; empty when absent.
UnicodeString dicAttribute(const KwNode& element, const char16_t* name)
{
    const auto* e = dynamic_cast<const KwCommonNS::KwElement*>(&element);
    if (!e)
        return {};
    const KwCommonNS::KwName key = KwCommonNS::KwNameTable::findSharedNameEnum(name);
    if (key.isEmpty() || !e->hasAttribute(key))
        return {};
    return e->getAttribute(key).getStringValue();
}

char16_t firstUnitOr(const UnicodeString& text, char16_t none)
{
    return text.isEmpty() ? none : text.charAt(0);
}

// Calls f on each token of the element's direct text children; a token
// never spans two text nodes. Tokens longer than the limit are cut.
template <class F> void forEachDicToken(const KwNode& element, F&& f)
{
    for (KwNode* child = element.getFirstChild(); child; child = child->getNextSibling()) {
        if (!child->isText())
            continue;
        const UnicodeString text = child->getNodeValue();
        int32_t start = -1;
        for (int32_t i = 0; i <= text.length(); ++i) {
            const bool sep = i == text.length() || isDicSeparator(text.charAt(i));
            if (!sep && start < 0)
                start = i;
            if (sep && start >= 0) {
                f(UnicodeString(text, start, std::min(i - start, HyphenLimits::kMaxToken)));
                start = -1;
            }
        }
    }
}

} // namespace

// --- Patterns ---------------------------------------------------------------

void PatternTable::add(const std::u16string& letters, const std::vector<uint8_t>& values)
{
    auto [it, inserted] = index_.try_emplace(letters, static_cast<uint32_t>(pool_.size()));
    if (inserted)
        pool_.insert(pool_.end(), values.begin(), values.end());
    else
        std::copy(values.begin(), values.end(), pool_.begin() + it->second);
    const int n = static_cast<int>(letters.size());
    shortest_ = std::min(shortest_, n);
    longest_ = std::max(longest_, n);
}

const uint8_t* PatternTable::find(std::u16string_view letters) const
{
    auto it = index_.find(letters);
    return it == index_.end() ? nullptr : pool_.data() + it->second;
}

// --- Dictionary --------------------------------------------------------------

HyphenationDic::HyphenationDic(const HyphenationDic& o)
    : owner(o.owner)
    , hyphenChar(o.hyphenChar)
    , minimumAfter(o.minimumAfter)
    , minimumBefore(o.minimumBefore)
    , classes(o.classes ? std::make_unique<CharClasses>(*o.classes) : nullptr)
    , patterns(o.patterns ? std::make_unique<PatternTable>(*o.patterns) : nullptr)
    , exceptions(o.exceptions)
    , nonEolWords(o.nonEolWords ? std::make_unique<std::set<UnicodeString>>(*o.nonEolWords) : nullptr)
{
}

UnicodeString HyphenationDic::normalize(const UnicodeString& word) const
{
    if (!classes) {
        UnicodeString lower(word);
        return lower.toLower();
    }
    UnicodeString out(word);
    for (int32_t i = 0; i < out.length(); ++i) {
        auto it = classes->representative.find(out.charAt(i));
        if (it != classes->representative.end())
            out.setCharAt(i, it->second);
    }
    return out;
}

bool HyphenationDic::isLetter(char16_t c) const
{
    return classes && (classes->representative.count(c) || u_charType(c) == U_DECIMAL_DIGIT_NUMBER);
}

bool HyphenationDic::isUpper(char16_t c) const
{
    if (!classes)
        return u_isupper(c);
    auto it = classes->representative.find(c);
    return it != classes->representative.end() && it->second != c;
}

char16_t HyphenationDic::toUpper(char16_t c) const
{
    if (!classes)
        return static_cast<char16_t>(u_toupper(c));
    auto it = classes->second.find(c);
    return it == classes->second.end() ? c : it->second;
}

int HyphenationDic::checkWord(const UnicodeString& word) const
{
    auto it = exceptions.find(normalize(word));
    if (it == exceptions.end())
        return 0;
    return it->second.size() == 1 ? 2 : 1;
}

bool HyphenationDic::isNonEolWord(const UnicodeString& word) const
{
    if (!nonEolWords)
        return false;
    if (word.isEmpty())
        return !nonEolWords->empty();
    return nonEolWords->count(normalize(word)) != 0;
}

void HyphenationDic::readHyphenChar(const KwNode& element)
{
    const UnicodeString v = dicAttribute(element, u"value");
    if (!v.isEmpty())
        hyphenChar = v.charAt(0);
}

namespace {
// An integer attribute (optional sign, digits, surrounding blanks); -1 for
// anything else.
int dicPositiveInt(const UnicodeString& text)
{
    UnicodeString t(text);
    t.trim();
    if (t.isEmpty() || t.length() > 9)
        return -1;
    int value = 0;
    int32_t i = t.charAt(0) == u'+' ? 1 : 0;
    if (i == t.length())
        return -1;
    for (; i < t.length(); ++i) {
        const char16_t c = t.charAt(i);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}
} // namespace

void HyphenationDic::readHyphenMin(const KwNode& element)
{
    const int before = dicPositiveInt(dicAttribute(element, u"before"));
    const int after = dicPositiveInt(dicAttribute(element, u"after"));
    if (before >= 1)
        minimumBefore = std::min(before, HyphenLimits::kMaxWord);
    if (after >= 1)
        minimumAfter = std::min(after, HyphenLimits::kMaxWord);
}

void HyphenationDic::readClasses(const KwNode& element)
{
    if (!classes)
        return;
    forEachDicToken(element, [&](const UnicodeString& token) {
        const char16_t first = token.charAt(0);
        for (int32_t i = 0; i < token.length(); ++i)
            classes->representative[token.charAt(i)] = first;
        if (token.length() >= 2)
            classes->second[first] = token.charAt(1);
    });
}

void HyphenationDic::readPatterns(const KwNode& element)
{
    if (!patterns)
        return;
    std::u16string letters;
    std::vector<uint8_t> values;
    forEachDicToken(element, [&](const UnicodeString& token) {
        if (patterns->size() >= HyphenLimits::kMaxPatterns)
            return;
        letters.clear();
        values.assign(1, 0);
        for (int32_t i = 0; i < token.length(); ++i) {
            const char16_t c = token.charAt(i);
            if (u_charType(c) == U_DECIMAL_DIGIT_NUMBER) {
                const int d = u_charDigitValue(c);
                values.back() = static_cast<uint8_t>(d >= 0 && d <= 9 ? d : 0);
            } else {
                letters.push_back(c);
                values.push_back(0);
            }
        }
        if (letters.size() <= static_cast<std::size_t>(HyphenLimits::kMaxPattern))
            patterns->add(letters, values);
    });
}

void HyphenationDic::readExceptions(const KwNode& element)
{
    std::vector<ExceptionItem> items;
    UnicodeString written;
    auto commit = [&] {
        if (!items.empty())
            commitException(items, written);
        items.clear();
        written.remove();
    };
    for (KwNode* child = element.getFirstChild(); child; child = child->getNextSibling()) {
        if (child->isText()) {
            const UnicodeString text = child->getNodeValue();
            int32_t start = -1;
            for (int32_t i = 0; i <= text.length(); ++i) {
                const bool end = i == text.length();
                const bool sep = !end && isDicSeparator(text.charAt(i));
                if (!sep && !end && start < 0)
                    start = i;
                if ((sep || end) && start >= 0) {
                    ExceptionItem item;
                    item.text = UnicodeString(text, start, std::min(i - start, HyphenLimits::kMaxToken));
                    written.append(item.text);
                    items.push_back(std::move(item));
                    start = -1;
                }
                if (sep)
                    commit();
            }
        } else if (hasLocalName(*child, u"hyphen")) {
            ExceptionItem item;
            item.isBreak = true;
            item.pre = firstUnitOr(dicAttribute(*child, u"pre"), u'0');
            item.post = firstUnitOr(dicAttribute(*child, u"post"), u'0');
            item.no = firstUnitOr(dicAttribute(*child, u"no"), u'0');
            written.append(u"<hyphen/>");
            items.push_back(item);
        }
    }
    commit();
}

void HyphenationDic::commitException(const std::vector<ExceptionItem>& items, const UnicodeString& written)
{
    UnicodeString key;
    std::vector<ExceptionItem> stored;
    bool sawBreak = false;
    for (const ExceptionItem& item : items) {
        if (item.isBreak) {
            stored.push_back(item);
            sawBreak = true;
            if (item.no != u'0')
                key.append(item.no);
            continue;
        }
        const UnicodeString text = normalize(item.text);
        int32_t start = 0;
        for (int32_t i = 0; i <= text.length(); ++i) {
            if (i < text.length() && text.charAt(i) != hyphenChar)
                continue;
            if (i > start) {
                ExceptionItem piece;
                piece.text = UnicodeString(text, start, i - start);
                key.append(piece.text);
                stored.push_back(std::move(piece));
            }
            if (i < text.length()) {
                ExceptionItem point;
                point.isBreak = true;
                stored.push_back(point);
                sawBreak = true;
            }
            start = i + 1;
        }
    }
    if (key.length() > HyphenLimits::kMaxWord)
        return;
    exceptions[key] = std::move(stored);
    if (!sawBreak || !listener || !owner || !owner->tokenizer())
        return;
    HyphenTokenizer& tokenizer = *owner->tokenizer();
    tokenizer.reset(key);
    UnicodeString run;
    for (int k; (k = tokenizer.nextRun(run)) != 2;) {
        if (k != 1)
            continue;
        const UnicodeString where = uri.isEmpty() ? UnicodeString() : uri.getLocalPath();
        listener(KwError(21377, UnicodeString(u"Invalid exception word: ") + written, UnicodeString(),
                     -1, -1, where),
            listenerData);
    }
}

void HyphenationDic::readNonEolWords(const KwNode& element)
{
    if (!nonEolWords)
        return;
    forEachDicToken(element, [&](const UnicodeString& token) { nonEolWords->insert(normalize(token)); });
}

// --- User dictionary ----------------------------------------------------------

RyHyphenationDic::RyHyphenationDic(HyphenationEngine* engine)
    : dic_(std::make_unique<HyphenationDic>(engine))
{
}

RyHyphenationDic::RyHyphenationDic(const RyHyphenationDic& other)
    : dic_(std::make_unique<HyphenationDic>(*other.dic_))
{
}

RyHyphenationDic::~RyHyphenationDic() = default;

void RyHyphenationDic::setErrorListener(RyHyphenErrorCallback listener, void* data)
{
    dic_->listener = listener;
    dic_->listenerData = data;
}

void RyHyphenationDic::readHyphenChar(const KwNode* const* elements, int count)
{
    for (int i = 0; i < count; ++i)
        if (elements[i])
            dic_->readHyphenChar(*elements[i]);
}

void RyHyphenationDic::readExceptionDic(const KwNode* const* elements, int count)
{
    for (int i = 0; i < count; ++i)
        if (elements[i])
            dic_->readExceptions(*elements[i]);
}

// --- Reader -------------------------------------------------------------------

RyHyphenationDicReader::RyHyphenationDicReader(const KwCommonNS::KwUri& uri, HyphenationDic* dic)
    : document_(new KwCommonNS::KwDocument())
    , dic_(dic)
{
    dic_->uri = uri;
    document_->load(uri.getLocalPath());
}

RyHyphenationDicReader::RyHyphenationDicReader(const RyHyphenationDicReader& other) = default;
RyHyphenationDicReader& RyHyphenationDicReader::operator=(const RyHyphenationDicReader& other) = default;
RyHyphenationDicReader::~RyHyphenationDicReader() = default;

namespace {
// Calls f on every element below the document's root with the local name
// (and, when ns is given, the namespace), in document order.
template <class F>
void forEachDicElement(KwCommonNS::KwDocument& doc, const char16_t* name, bool rootNamespace, F&& f)
{
    KwNode* root = doc.getFirstChild();
    while (root && !root->isElementNode())
        root = root->getNextSibling();
    if (!root)
        return;
    const KwCommonNS::KwName ns = root->getNamespaceUri();
    for (KwNode* n = root->getNextInSubtree(root); n; n = n->getNextInSubtree(root)) {
        if (hasLocalName(*n, name) && (!rootNamespace || n->getNamespaceUri() == ns))
            f(*n);
    }
}
} // namespace

void RyHyphenationDicReader::readHyphenChar()
{
    forEachDicElement(*document_, u"hyphen-char", false, [&](const KwNode& e) { dic_->readHyphenChar(e); });
}

void RyHyphenationDicReader::readHyphenMin()
{
    forEachDicElement(*document_, u"hyphen-min", false, [&](const KwNode& e) { dic_->readHyphenMin(e); });
}

void RyHyphenationDicReader::readCharclassDic()
{
    forEachDicElement(*document_, u"classes", false, [&](const KwNode& e) { dic_->readClasses(e); });
}

void RyHyphenationDicReader::readPatternDic()
{
    forEachDicElement(*document_, u"patterns", false, [&](const KwNode& e) { dic_->readPatterns(e); });
}

void RyHyphenationDicReader::readExceptionDic()
{
    forEachDicElement(*document_, u"exceptions", true, [&](const KwNode& e) { dic_->readExceptions(e); });
}

void RyHyphenationDicReader::readNonEolWords()
{
    forEachDicElement(
        *document_, u"no-line-end-words", false, [&](const KwNode& e) { dic_->readNonEolWords(e); });
}

} // namespace RynHyphen
