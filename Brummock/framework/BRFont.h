#pragma once

#include <cstdint>
#include <string>

namespace Brumm
{

using BRFontStyle = std::uint32_t;

// A font by name, size in points and style (0 plain).
class BRFont
{
public:
    BRFont() = default;
    BRFont(std::string const& name, unsigned long size, BRFontStyle style);
    BRFont(BRFont const& other) = default;
    BRFont& operator=(BRFont const& other) = default;
    virtual ~BRFont();

    virtual void SetName(std::string const& newName) { name = newName; }
    virtual std::string GetName() const { return name; }
    virtual void SetSize(unsigned long const& newSize) { size = newSize; }
    virtual unsigned long GetSize() const { return size; }
    virtual void SetStyle(BRFontStyle const& newStyle) { style = newStyle; }
    virtual BRFontStyle GetStyle() const { return style; }

    // Name, size and style.
    bool operator==(BRFont const& other) const;

private:
    std::string name = "Helvetica";
    unsigned long size = 12;
    BRFontStyle style = 0;
};

// By name alone.
bool operator<(BRFont const& a, BRFont const& b);

} // namespace Brumm
