#include "sfnt/FS_CffSubrSubset.h"

#include "sfnt/FS_Type2Decoder.h"

#include <map>
#include <tuple>

namespace KwFontService_NS {

namespace {

    // A number of a call, written in one program: the program (the glyph's
    // charstring by its place in the glyph list, a local subroutine by FD
    // and index, a global one by index) and the number's first byte.
    struct SubrSiteKey {
        FS_Type2Body body;
        uint32_t owner;
        uint32_t index;
        uint32_t begin;

        bool operator<(const SubrSiteKey& o) const
        {
            return std::tie(body, owner, index, begin) < std::tie(o.body, o.owner, o.index, o.begin);
        }
    };

    struct SubrSiteEdit {
        uint32_t end;
        int32_t value; // the new, biased subroutine number
    };

    using SubrEdits = std::map<SubrSiteKey, SubrSiteEdit>;

    // The new numbers of the used entries, in their old order; -1 for the
    // others. Answers the new count.
    int32_t subrRenumber(const std::vector<bool>& used, std::vector<int32_t>& to)
    {
        to.assign(used.size(), -1);
        int32_t next = 0;
        for (size_t i = 0; i < used.size(); ++i) {
            if (used[i])
                to[i] = next++;
        }
        return next;
    }

    // The program with the numbers of its calls replaced; false when two
    // of them overlap (a body read two ways).
    bool subrRewrite(std::span<const uint8_t> bytes, const SubrEdits& edits, FS_Type2Body body,
        uint32_t owner, uint32_t index, std::string& out)
    {
        out.clear();
        size_t pos = 0;
        for (auto it = edits.lower_bound({ body, owner, index, 0 });
             it != edits.end() && it->first.body == body && it->first.owner == owner
             && it->first.index == index;
             ++it) {
            if (it->first.begin < pos || it->second.end > bytes.size())
                return false;
            out.append(reinterpret_cast<const char*>(bytes.data()) + pos, it->first.begin - pos);
            out += fsType2Integer(it->second.value);
            pos = it->second.end;
        }
        out.append(reinterpret_cast<const char*>(bytes.data()) + pos, bytes.size() - pos);
        return true;
    }

    // An endchar with four numbers before it (five with the width) builds
    // the glyph from two Standard Encoding glyphs: the last two numbers
    // are their codes.
    void subrAccentCodes(const std::vector<FS_CsToken>& tokens, std::vector<uint8_t>& codes)
    {
        for (size_t k = 0; k < tokens.size(); ++k) {
            if (!tokens[k].isOp(kCsEndchar))
                continue;
            size_t numbers = 0;
            while (numbers < k && !tokens[k - numbers - 1].isOp())
                ++numbers;
            if (numbers < 4)
                continue;
            for (size_t i : { k - 2, k - 1 }) {
                const int32_t code = tokens[i].intValue();
                if (code > 0 && code < 256)
                    codes.push_back(uint8_t(code));
            }
        }
    }

    std::string subrBytes(const FS_CffSubrs& subrs, size_t i)
    {
        std::span<const uint8_t> b = subrs.at(i);
        return std::string(reinterpret_cast<const char*>(b.data()), b.size());
    }

    // Every list as it was, or with the unused entries emptied.
    void subrKeepNumbers(const FS_CffSubrs& global, const std::vector<const FS_CffSubrs*>& locals,
        const std::vector<bool>* globalUsed, const std::vector<std::vector<bool>>* localUsed,
        FS_CffSubrSubset& r)
    {
        // An emptied subroutine only returns.
        const std::string empty(1, char(11));
        auto keep = [&](const FS_CffSubrs& subrs, const std::vector<bool>* used,
                        std::vector<std::string>& out) {
            out.clear();
            for (size_t i = 0; i < subrs.size(); ++i)
                out.push_back(!used || (*used)[i] ? subrBytes(subrs, i) : empty);
        };
        keep(global, globalUsed, r.global);
        r.locals.assign(locals.size(), {});
        for (size_t fd = 0; fd < locals.size(); ++fd) {
            if (locals[fd])
                keep(*locals[fd], localUsed ? &(*localUsed)[fd] : nullptr, r.locals[fd]);
        }
    }

} // namespace

std::string fsType2Integer(int32_t v)
{
    std::string s;
    if (v >= -107 && v <= 107) {
        s.push_back(char(v + 139));
    } else if (v >= 108 && v <= 1131) {
        v -= 108;
        s.push_back(char((v >> 8) + 247));
        s.push_back(char(v & 0xFF));
    } else if (v >= -1131 && v <= -108) {
        v = -v - 108;
        s.push_back(char((v >> 8) + 251));
        s.push_back(char(v & 0xFF));
    } else {
        s.push_back(char(28));
        s.push_back(char((uint32_t(v) >> 8) & 0xFF));
        s.push_back(char(uint32_t(v) & 0xFF));
    }
    return s;
}

FS_CffSubrSubset fsWholeCffSubrs(const FS_CffSubrs& global, const std::vector<const FS_CffSubrs*>& locals)
{
    FS_CffSubrSubset r;
    subrKeepNumbers(global, locals, nullptr, nullptr, r);
    return r;
}

FS_CffSubrSubset fsSubsetCffSubrs(const FS_CffSubrs& global,
    const std::vector<const FS_CffSubrs*>& locals, std::vector<FS_CffSubsetGlyph>& glyphs)
{
    FS_CffSubrSubset r;
    const FS_CffSubrs none;
    std::vector<bool> globalUsed(global.size(), false);
    std::vector<std::vector<bool>> localUsed(locals.size());
    for (size_t fd = 0; fd < locals.size(); ++fd)
        localUsed[fd].assign(locals[fd] ? locals[fd]->size() : 0, false);

    // Walk every glyph; note each call with the glyph it was met for.
    struct Met {
        uint32_t glyph;
        FS_Type2Call call;
    };
    std::vector<Met> met;
    std::vector<FS_CsToken> tokens;
    std::vector<FS_Type2Call> calls;
    bool complete = true;
    for (uint32_t g = 0; g < glyphs.size() && complete; ++g) {
        const FS_CffSubsetGlyph& glyph = glyphs[g];
        const FS_CffSubrs& local = locals[glyph.fd] ? *locals[glyph.fd] : none;
        tokens.clear();
        calls.clear();
        FS_Type2Counters counters;
        std::span<const uint8_t> program(
            reinterpret_cast<const uint8_t*>(glyph.program.data()), glyph.program.size());
        if (!fsDecodeType2CharString(program, global, local, tokens, counters, &calls))
            complete = false;
        subrAccentCodes(tokens, r.accentCodes);
        for (const FS_Type2Call& c : calls) {
            if (c.target < 0) {
                complete = false;
                break;
            }
            (c.global ? globalUsed : localUsed[glyph.fd])[size_t(c.target)] = true;
            met.push_back({ g, c });
        }
    }
    if (!complete) {
        FS_CffSubrSubset whole = fsWholeCffSubrs(global, locals);
        whole.accentCodes = std::move(r.accentCodes);
        return whole;
    }

    std::vector<int32_t> globalTo;
    const int32_t globalBias = fsType2SubrBias(size_t(subrRenumber(globalUsed, globalTo)));
    std::vector<std::vector<int32_t>> localTo(locals.size());
    std::vector<int32_t> localBias(locals.size());
    for (size_t fd = 0; fd < locals.size(); ++fd)
        localBias[fd] = fsType2SubrBias(size_t(subrRenumber(localUsed[fd], localTo[fd])));

    // The new number of every call, by where it is written. A place met
    // twice must get the same number both times: a global subroutine that
    // calls a local one from glyphs of two FDs may not.
    SubrEdits edits;
    bool renumber = true;
    for (const Met& m : met) {
        const FS_Type2Call& c = m.call;
        if (c.numberEnd == 0) {
            renumber = false;
            break;
        }
        const uint32_t fd = glyphs[m.glyph].fd;
        const int32_t value = c.global ? globalTo[size_t(c.target)] - globalBias
                                       : localTo[fd][size_t(c.target)] - localBias[fd];
        const uint32_t owner
            = c.body == FS_Type2Body::kCharString ? m.glyph : c.body == FS_Type2Body::kLocal ? fd : 0;
        auto [it, added] = edits.emplace(
            SubrSiteKey { c.body, owner, c.bodyIndex, c.numberBegin }, SubrSiteEdit { c.numberEnd, value });
        if (!added && (it->second.end != c.numberEnd || it->second.value != value)) {
            renumber = false;
            break;
        }
    }

    if (renumber) {
        std::vector<std::string> programs(glyphs.size());
        for (uint32_t g = 0; g < glyphs.size() && renumber; ++g) {
            std::span<const uint8_t> program(
                reinterpret_cast<const uint8_t*>(glyphs[g].program.data()), glyphs[g].program.size());
            renumber = subrRewrite(program, edits, FS_Type2Body::kCharString, g, 0, programs[g]);
        }
        for (size_t i = 0; i < global.size() && renumber; ++i) {
            if (globalUsed[i]) {
                r.global.emplace_back();
                renumber = subrRewrite(
                    global.at(i), edits, FS_Type2Body::kGlobal, 0, uint32_t(i), r.global.back());
            }
        }
        r.locals.assign(locals.size(), {});
        for (size_t fd = 0; fd < locals.size() && renumber; ++fd) {
            for (size_t i = 0; i < localUsed[fd].size() && renumber; ++i) {
                if (localUsed[fd][i]) {
                    r.locals[fd].emplace_back();
                    renumber = subrRewrite(locals[fd]->at(i), edits, FS_Type2Body::kLocal,
                        uint32_t(fd), uint32_t(i), r.locals[fd].back());
                }
            }
        }
        if (renumber) {
            for (uint32_t g = 0; g < glyphs.size(); ++g)
                glyphs[g].program = std::move(programs[g]);
            r.mode = FS_CffSubrMode::kRenumbered;
            return r;
        }
    }
    subrKeepNumbers(global, locals, &globalUsed, &localUsed, r);
    r.mode = FS_CffSubrMode::kEmptied;
    return r;
}

} // namespace KwFontService_NS
