#include "vxlib/core/vxMersenneTwister.h"

namespace
{
constexpr int kMiddle = 397;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
constexpr uint32_t kMatrix = 0x9908B0DFu;

constexpr uint32_t Twist(uint32_t upper, uint32_t lower, uint32_t far)
{
    uint32_t const y = (upper & kUpperMask) | (lower & kLowerMask);
    return far ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
}
} // namespace

void vxMersenneTwister::lsgenrand(uint32_t const* words)
{
    for (int i = 0; i < kNumWords; ++i)
        m_words[i] = words[i];
    m_index = kNumWords;
}

void vxMersenneTwister::Regenerate()
{
    int k = 0;
    for (; k < kNumWords - kMiddle; ++k)
        m_words[k] = Twist(m_words[k], m_words[k + 1], m_words[k + kMiddle]);
    for (; k < kNumWords - 1; ++k)
        m_words[k] = Twist(m_words[k], m_words[k + 1], m_words[k + kMiddle - kNumWords]);
    m_words[kNumWords - 1] = Twist(m_words[kNumWords - 1], m_words[0], m_words[kMiddle - 1]);
    m_index = 0;
}

uint32_t vxMersenneTwister::genrand()
{
    if (m_index == kNumWords + 1)
        sgenrand(4357);
    if (m_index >= kNumWords)
        Regenerate();
    uint32_t y = m_words[m_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}
