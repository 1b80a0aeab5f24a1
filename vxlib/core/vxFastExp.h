#pragma once

#include <cstdint>

// Approximates e^x by writing a scaled x straight into the exponent bits of a double. The two halves are
// kept apart because callers rely on the low half staying as they left it (0 for a new object).
class vxFastExp
{
public:
    double operator()(double x);

    uint32_t Low() const { return low; }
    uint32_t High() const { return high; }
    void SetLow(uint32_t bits) { low = bits; }

private:
    double Value() const;

    uint32_t low = 0;
    uint32_t high = 0;
};
