/*
 * Keeps the state that bidi resolution carries between the text nodes of a block. The status stack
 * always starts from one base status, and popping or cutting it back leaves that base in place.
 * Block directions sit in a separate stack that survives a reset, so that leaving a nested block
 * can start again in the outer direction.
 */
#include <RynText/RyBidiManager.h>

#include <RynText/RyBidiInfo.h>

namespace RynText {

RyBidiManager::RyBidiManager(bool rightToLeft)
{
    initEmbedLevel(rightToLeft);
}

RyBidiManager::RyBidiManager(const EmbedAndOverride& base)
{
    initEmbedLevel(base);
}

RyBidiManager::~RyBidiManager() = default;

void RyBidiManager::initEmbedLevel(const EmbedAndOverride& base)
{
    statusStack_.assign(1, base);
    currentStatusPos_ = 1;
    // A level of -1 means that nothing has been resolved yet, which makes isContinued() false.
    lastLevel_ = -1;
    weakLevel_ = -1;
    neutralLevel_ = -1;
}

void RyBidiManager::initEmbedLevel(bool rightToLeft)
{
    initEmbedLevel(EmbedAndOverride { rightToLeft ? 1 : 0, OVERRIDE_NONE });
}

void RyBidiManager::pushResetEmbedLevel(KwCommonNS::KwWritingMode mode)
{
    bool rightToLeft = (mode.getIndex() & 1) != 0;
    initEmbedLevel(rightToLeft);
    blockDirections_.push_back(rightToLeft);
}

void RyBidiManager::popResetEmbedLevel()
{
    if (!blockDirections_.empty())
        blockDirections_.pop_back();
    // Starts afresh from the outer block's direction, or left-to-right when none is left;
    // embeddings open before the nested block are not restored.
    initEmbedLevel(!blockDirections_.empty() && blockDirections_.back());
}

bool RyBidiManager::popEmbedLevel()
{
    if (blockDirections_.empty())
        return false;
    blockDirections_.pop_back();
    return !blockDirections_.empty() && blockDirections_.back();
}

RyBidiManager::EmbedAndOverride RyBidiManager::getCurrentStatus() const
{
    return statusStack_.empty() ? EmbedAndOverride {} : statusStack_.back();
}

RyBidiManager::EmbedAndOverride RyBidiManager::popCurrentStatus()
{
    if (statusStack_.size() > 1)
        statusStack_.pop_back();
    return getCurrentStatus();
}

void RyBidiManager::popCurrentStatusPos(int position)
{
    currentStatusPos_ = position;
    resizeCurrentStatusPos();
}

void RyBidiManager::resizeCurrentStatusPos()
{
    // The base status is never cut away.
    size_t keep = static_cast<size_t>(currentStatusPos_ < 1 ? 1 : currentStatusPos_);
    // Only shrinks: with 3 statuses, position 2 drops one, while position 5 leaves the stack
    // alone.
    if (statusStack_.size() > keep)
        statusStack_.resize(keep);
}

int RyBidiManager::getLastLevel() const
{
    // Before any level is recorded, the current embedding level stands in.
    return lastLevel_ >= 0 ? lastLevel_ : getCurrentStatus().level;
}

int RyBidiManager::setLastLevel(int level)
{
    int previous = lastLevel_;
    lastLevel_ = level;
    return previous;
}

} // namespace RynText
