/*
 * Maps each name to the nodes bearing it, and each stem to the first number not known to be taken.
 * Add and Remove must be told of every name change. Adding a name leaves the known numbers as they
 * are, while removing one may lower them, so what is recorded never claims too much.
 */
#include "vxlib/core/vxNameIndex.h"

#include <algorithm>

namespace
{
// Numbers of more digits are never reached by counting from 1, and might not fit a long; none is
// kept as known, so a name's longer digit runs need no reading.
constexpr std::size_t kMaxDigits = 9;
constexpr long kMaxKnownNumber = 999999999;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

void vxNameIndex::Add(vxBase* node, std::string_view name)
{
    auto found = m_bearers.find(name);
    if (found == m_bearers.end())
        found = m_bearers.emplace(std::string(name), std::vector<vxBase*>()).first;
    found->second.push_back(node);
}

void vxNameIndex::Remove(vxBase* node, std::string_view name)
{
    auto const found = m_bearers.find(name);
    if (found == m_bearers.end())
        return;
    std::vector<vxBase*>& bearers = found->second;
    auto const at = std::find(bearers.begin(), bearers.end(), node);
    if (at == bearers.end())
        return;
    *at = bearers.back();
    bearers.pop_back();
    // Empty lists are erased because TakenExcept calls front() on any list it finds.
    if (bearers.empty())
        m_bearers.erase(found);
    ForgetNumbersOf(name);
}

bool vxNameIndex::TakenExcept(std::string_view name, vxBase const* except) const
{
    auto const found = m_bearers.find(name);
    if (found == m_bearers.end())
        return false;
    std::vector<vxBase*> const& bearers = found->second;
    return bearers.size() > 1 || bearers.front() != except;
}

// The pointer leads into the index: adding or removing a bearer of this name changes the list, and
// it dangles once the last one is removed.
std::vector<vxBase*> const* vxNameIndex::Bearers(std::string_view name) const
{
    auto const found = m_bearers.find(name);
    return found == m_bearers.end() ? nullptr : &found->second;
}

long vxNameIndex::FirstUnknownNumber(std::string_view stem) const
{
    auto const found = m_firstUnknown.find(stem);
    return found == m_firstUnknown.end() ? 1 : found->second;
}

void vxNameIndex::SetFirstUnknownNumber(std::string_view stem, long number)
{
    // The smaller number kept from before still holds, so ignoring a large one is harmless.
    if (number > kMaxKnownNumber)
        return;
    auto const found = m_firstUnknown.find(stem);
    if (found != m_firstUnknown.end())
        found->second = number;
    else
        m_firstUnknown.emplace(std::string(stem), number);
}

// For the stem "box", "box07" gives 7, while "box", "box7a" and "box00" all give 0.
long vxNameIndex::NumberAfterStem(std::string_view name, std::string_view stem)
{
    if (name.size() <= stem.size() || name.size() > stem.size() + kMaxDigits ||
        name.substr(0, stem.size()) != stem)
        return 0;
    long number = 0;
    for (char const c : name.substr(stem.size()))
    {
        if (!IsDigit(c))
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

void vxNameIndex::ForgetNumbersOf(std::string_view name)
{
    if (m_firstUnknown.empty())
        return;
    std::size_t first = name.size();
    // Steps back over at most nine trailing digits, since each of them may belong to the stem or
    // to the number.
    while (first > 0 && name.size() - first < kMaxDigits && IsDigit(name[first - 1]))
        --first;
    // "a12" is tried as stem "a" with 12 and as stem "a1" with 2. If 15 was recorded for "a", it
    // drops to 12, as that number may now be free.
    for (; first < name.size(); ++first)
    {
        auto const found = m_firstUnknown.find(name.substr(0, first));
        if (found == m_firstUnknown.end())
            continue;
        long const number = NumberAfterStem(name, found->first);
        if (number > 0 && number < found->second)
            found->second = number;
    }
}
