#pragma once

#include <cstdio>
#include <ostream>
#include <string>

// An untyped pointer held as a node parameter. Never owned: whoever stores it keeps the
// pointee alive.
class vxPtr
{
public:
    void* raw = nullptr;

    vxPtr() = default;
    vxPtr(void* p) : raw(p) {}

    vxPtr operator=(void* p)
    {
        raw = p;
        return *this;
    }

    void* Raw() const { return raw; }

    bool operator==(const vxPtr& p) const { return raw == p.raw; }
    bool operator!=(const vxPtr& p) const { return raw != p.raw; }

    std::string ToString() const
    {
        char buf[32];
        std::snprintf(buf, sizeof(buf), "%p", raw);
        return buf;
    }
};

inline void PrintTo(const vxPtr& p, std::ostream* os)
{
    *os << p.ToString();
}
