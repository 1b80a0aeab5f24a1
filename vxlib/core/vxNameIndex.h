#pragma once

// The names borne in one tree, so that naming a node and finding a child by name need not walk the
// tree. Only the node core's own sources include this header.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class vxBase;

// Kept by the top node of a tree (the one no parent lists); the tree code reports every name that
// enters or leaves. Main thread only, like the nodes.
class vxNameIndex
{
public:
    void Add(vxBase* node, std::string_view name);
    void Remove(vxBase* node, std::string_view name);
    bool TakenExcept(std::string_view name, vxBase const* except) const;
    // In no particular order; none when no node bears the name.
    std::vector<vxBase*> const* Bearers(std::string_view name) const;

    // Numbered names are a stem followed by a number printed with "%02d". Every number below the
    // answer is known to be borne by some node of the tree; 1 when nothing is known.
    long FirstUnknownNumber(std::string_view stem) const;
    void SetFirstUnknownNumber(std::string_view stem, long number);

    // The number whose digits, and nothing else, follow stem in name; 0 when there is none. Forms
    // that "%02d" never prints count too, which only ever makes the known numbers fewer.
    static long NumberAfterStem(std::string_view name, std::string_view stem);

private:
    // A name that leaves may free a number below what is known for any stem it could end.
    void ForgetNumbersOf(std::string_view name);

    struct Hash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept
        {
            return std::hash<std::string_view>{}(text);
        }
    };
    template <class T> using Map = std::unordered_map<std::string, T, Hash, std::equal_to<>>;

    Map<std::vector<vxBase*>> m_bearers;
    Map<long> m_firstUnknown;
};
