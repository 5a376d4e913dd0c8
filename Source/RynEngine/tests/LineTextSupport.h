#pragma once

// The text an area shows, read from its text areas and those of the
// inline areas inside it, in tree order.

#include <RynEngine/AreaTree/Area.h>

#include <string>

inline void appendShownText(RynEngine::Area* area, std::string& out)
{
    for (RynEngine::Area* c = area->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (c->isText()) {
            std::string s;
            c->getText().toUTF8String(s);
            out += s;
        } else if (c->isInline()) {
            appendShownText(c, out);
        }
    }
}
