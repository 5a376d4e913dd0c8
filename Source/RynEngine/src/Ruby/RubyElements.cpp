// The ruby elements: their content models and their formatting hooks,
// which hand over to the ruby steps.
#include "Ruby/RubyElements.h"

#include "FOTree/FONodeTests.h"
#include "RubySteps.h"

#include <KwCommon/KwNameEnum.h>
#include <RynEngine/Properties/FPTableRow.h>

namespace RynEngine {

namespace {

// All four ruby elements return this one list as their property groups and name no specific
// properties, so a group added here reaches each of them.
constexpr KwNameEnum kRubyElementGroups[] = {
    KwNameEnum(FP_GROUP_ACCESSIBILITY), KwNameEnum(FP_GROUP_AURAL),
};

// A null node gives false, so callers can pass a missing previous sibling straight in. The two
// kind tests run before the name is read.
bool rubyIsPartNamed(const KwNode* n, KwNameEnum name)
{
    return n && n->isFO() && n->isKWRO() && foNameOf(n) == name;
}

} // namespace

KWRORuby::~KWRORuby() = default;
KWRORubyContainer::~KWRORubyContainer() = default;
KWRORubyBase::~KWRORubyBase() = default;
KWRORubyText::~KWRORubyText() = default;

KwNameList KWRORuby::getPropertyGroups() const { return KwNameList(kRubyElementGroups); }
KwNameList KWRORuby::getSpecificProperties() const { return KwNameList(); }
KwNameList KWRORubyContainer::getPropertyGroups() const { return KwNameList(kRubyElementGroups); }
KwNameList KWRORubyContainer::getSpecificProperties() const { return KwNameList(); }
KwNameList KWRORubyBase::getPropertyGroups() const { return KwNameList(kRubyElementGroups); }
KwNameList KWRORubyBase::getSpecificProperties() const { return KwNameList(); }
KwNameList KWRORubyText::getPropertyGroups() const { return KwNameList(kRubyElementGroups); }
KwNameList KWRORubyText::getSpecificProperties() const { return KwNameList(); }

// Order and number are not checked here: a base and text written without a container pass too,
// since they get theirs when the ruby begins formatting.
bool KWRORuby::isValidChild(KwNode* child, KwNode*) const
{
    return rubyIsPartNamed(child, KN_ruby_base) || rubyIsPartNamed(child, KN_ruby_text)
        || rubyIsPartNamed(child, KN_kwr_ruby_container);
}

// The previous sibling alone enforces the order: a base must come first and a text must directly
// follow a base. After base, text, a second text sees a text before it and is refused, as is a
// second base.
bool KWRORubyContainer::isValidChild(KwNode* child, KwNode* previous) const
{
    if (rubyIsPartNamed(child, KN_ruby_base))
        return previous == nullptr;
    if (rubyIsPartNamed(child, KN_ruby_text))
        return rubyIsPartNamed(previous, KN_ruby_base);
    return false;
}

bool KWRORubyBase::isValidChild(KwNode* child, KwNode* previous) const
{
    const KwNameEnum name = foNameOf(child);
    // Graphics may repeat and mix with text, but none is accepted once a nested ruby has been.
    if (name == KN_external_graphic || name == KN_instream_foreign_object)
        return !hasNestedRuby_;
    // One nested ruby, as the first child; the base then holds nothing else.
    if (rubyIsPartNamed(child, KN_ruby) && !previous && !getFirstChild()) {
        // This const check changes state: from here on acceptsText() returns false and graphics
        // are refused. Ask it only about a child that is really being added.
        hasNestedRuby_ = true;
        return true;
    }
    return false;
}

// Null means the parent fits; otherwise the unsuitable parent itself is returned.
KwNode* KWRORubyBase::findInvalidParent(KwNode* parent) const
{
    if (rubyIsPartNamed(parent, KN_ruby) || rubyIsPartNamed(parent, KN_kwr_ruby_container))
        return nullptr;
    return parent;
}

bool KWRORubyText::isValidChild(KwNode*, KwNode*) const
{
    return false;
}

KwNode* KWRORubyText::findInvalidParent(KwNode* parent) const
{
    if (rubyIsPartNamed(parent, KN_ruby) || rubyIsPartNamed(parent, KN_kwr_ruby_container))
        return nullptr;
    return parent;
}

void KWRORuby::beginFormat()
{
    FObject::beginFormat();
    RubySteps::initRuby(this);
}

void KWRORuby::format()
{
    RubySteps::formatRuby(this);
}

void KWRORuby::finishFormat()
{
    RubySteps::finishRuby(this);
}

void KWRORubyContainer::beginFormat()
{
    FObject::beginFormat();
    RubySteps::initRubyContainer(this);
}

void KWRORubyContainer::format()
{
    RubySteps::formatRubyContainer(this);
}

void KWRORubyContainer::finishFormat()
{
    RubySteps::finishRubyContainer(this);
}

// Unlike the other three elements, the base has no beginFormat of its own, so no ruby init step is
// called for it.
void KWRORubyBase::format()
{
    RubySteps::formatRubyBase(this);
}

void KWRORubyBase::finishFormat()
{
    RubySteps::finishRubyContainer(this);
}

void KWRORubyText::beginFormat()
{
    // The general start of formatting comes before the ruby step, as in the ruby and its
    // container.
    FObject::beginFormat();
    RubySteps::initRubyText(this);
}

void KWRORubyText::format()
{
    RubySteps::formatRubyText(this);
}

void KWRORubyText::finishFormat()
{
    RubySteps::finishRubyText(this);
}

} // namespace RynEngine
