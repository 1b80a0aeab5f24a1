/*
 * Opens text files, cuts lines into tokens and reads numbers from them without reporting errors.
 */
#include "kxlib/nodes/nuTextLines.h"

#include <cctype>
#include <cstdlib>

nuFile nuOpenText(char const* path)
{
    return nuFile(path && *path ? std::fopen(path, "r") : nullptr);
}

std::vector<std::string> nuTokens(char const* line, std::size_t maxTokens)
{
    std::vector<std::string> tokens;
    char const* p = line;
    while (p && *p && tokens.size() < maxTokens)
    {
        while (*p && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        char const* start = p;
        while (*p && !std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        // Trailing whitespace leaves p at start, so no empty token is added.
        if (p > start)
            tokens.emplace_back(start, std::size_t(p - start));
    }
    return tokens;
}

double nuLeadingNumber(std::string const& token)
{
    // "12abc" gives 12 and "abc" gives 0, so a caller cannot tell a bad token from a zero.
    return std::strtod(token.c_str(), nullptr);
}
