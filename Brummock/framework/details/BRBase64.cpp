/*
 * Converts bytes to Base64 text and back, without shared state. The encoder takes three bytes at a
 * time and pads the last group, while the decoder strips that padding and collects six bits per
 * character until a whole byte is ready.
 */
#include "Brummock/framework/details/BRBase64.h"

namespace Brumm::details
{

namespace
{
char const alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

std::string BRBase64Encode(void const* data, std::size_t length)
{
    auto const* bytes = static_cast<unsigned char const*>(data);
    std::string text;
    text.reserve((length + 2) / 3 * 4);
    for (std::size_t i = 0; i < length; i += 3)
    {
        unsigned const b0 = bytes[i];
        // Missing bytes count as 0 and their characters become padding: the single byte 77 gives
        // indexes 19 and 16, hence "TQ==".
        unsigned const b1 = i + 1 < length ? bytes[i + 1] : 0;
        unsigned const b2 = i + 2 < length ? bytes[i + 2] : 0;
        text += alphabet[b0 >> 2];
        text += alphabet[((b0 & 3) << 4) | (b1 >> 4)];
        text += i + 1 < length ? alphabet[((b1 & 15) << 2) | (b2 >> 6)] : '=';
        text += i + 2 < length ? alphabet[b2 & 63] : '=';
    }
    return text;
}

bool BRBase64Decode(std::string const& text, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    if (text.size() % 4 != 0)
        return false;
    std::size_t end = text.size();
    // At most two padding characters come off; one further forward fails in Sextet.
    for (int strip = 0; strip < 2 && end > 0 && text[end - 1] == '='; ++strip)
        --end;
    unsigned buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < end; ++i)
    {
        int const v = Sextet(text[i]);
        if (v < 0)
        {
            bytes.clear();
            return false;
        }
        // Old bits may run off the top, as fewer than 8 are still pending. For "TQ==", 19 * 64 +
        // 16 = 1232 with 12 bits, and 1232 >> 4 gives 77 back.
        buffer = (buffer << 6) | unsigned(v);
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            bytes.push_back(static_cast<unsigned char>(buffer >> bits));
        }
    }
    return true;
}

} // namespace Brumm::details
