#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// What the application's text readers (motion files, channel files, world files) share.

struct nuFileCloser
{
    void operator()(std::FILE* file) const
    {
        if (file)
            std::fclose(file);
    }
};
using nuFile = std::unique_ptr<std::FILE, nuFileCloser>;

// Opened for reading as text; none when it cannot be.
nuFile nuOpenText(char const* path);

// The whitespace-separated tokens of a line, the first maxTokens of them.
std::vector<std::string> nuTokens(char const* line, std::size_t maxTokens);

// The number that the token's leading characters spell; 0 when they spell none.
double nuLeadingNumber(std::string const& token);
