#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace Brumm
{

// Pixels, y growing downwards; never normalised, so bottom may lie above top.
struct BRRect
{
    std::int32_t top;
    std::int32_t left;
    std::int32_t bottom;
    std::int32_t right;

    bool operator==(BRRect const& other) const = default;
    std::string ToString() const;
};

class BRPoint
{
public:
    BRPoint() : x(0), y(0) {}
    BRPoint(long px, long py) : x(static_cast<std::int32_t>(px)), y(static_cast<std::int32_t>(py)) {}
    BRPoint(BRPoint const& other) = default;
    virtual ~BRPoint();

    BRPoint& operator=(BRPoint const& other);
    bool operator==(BRPoint const& other) const { return x == other.x && y == other.y; }
    std::string ToString() const;

    std::int32_t x;
    std::int32_t y;
};

// Four consecutive bytes, red first, so that a colour copies as one 32-bit word.
struct BRColour
{
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t alpha;

    bool operator==(BRColour const& other) const = default;
    std::string ToString() const;
};

// A four-character code (first character in the most significant byte) and a number.
struct BRSignature
{
    std::uint32_t code;
    std::uint32_t id;

    bool operator==(BRSignature const& other) const = default;
    std::string ToString() const;
};

// Packs a four-character code the way the multi-character literal 'brmm' would.
constexpr std::uint32_t BRFourCharCode(char const (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

std::ostream& operator<<(std::ostream& out, BRRect const& rect);
std::ostream& operator<<(std::ostream& out, BRPoint const& point);
std::ostream& operator<<(std::ostream& out, BRColour const& colour);
std::ostream& operator<<(std::ostream& out, BRSignature const& signature);

} // namespace Brumm
