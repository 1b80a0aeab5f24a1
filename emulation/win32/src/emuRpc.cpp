/*
 * Makes random UUIDs from the kernel's getrandom and writes them as text. The text is allocated
 * with malloc and belongs to the caller, who gives it back through RpcStringFreeA.
 */
#include "emulation/win32/src/emuInternal.h"

#include <rpc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/random.h>

RPC_STATUS WINAPI UuidCreate(UUID* Uuid)
{
    if (!Uuid)
        return RPC_S_OUT_OF_MEMORY;
    unsigned char bytes[16];
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked, so the rest is requested again; on failure
    // Uuid is left untouched.
    while (got < sizeof(bytes))
    {
        ssize_t const n = getrandom(bytes + got, sizeof(bytes) - got, 0);
        if (n <= 0)
            return RPC_S_UUID_NO_ADDRESS;
        got += size_t(n);
    }
    // Marks a version 4 UUID: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
    bytes[6] = (unsigned char)((bytes[6] & 0x0f) | 0x40);
    bytes[8] = (unsigned char)((bytes[8] & 0x3f) | 0x80);
    // High byte first, so the printed text shows the bytes in the order they were drawn.
    Uuid->Data1 = DWORD(bytes[0]) << 24 | DWORD(bytes[1]) << 16 | DWORD(bytes[2]) << 8 | bytes[3];
    Uuid->Data2 = WORD(bytes[4] << 8 | bytes[5]);
    Uuid->Data3 = WORD(bytes[6] << 8 | bytes[7]);
    std::memcpy(Uuid->Data4, bytes + 8, 8);
    return RPC_S_OK;
}

RPC_STATUS WINAPI UuidToStringA(const UUID* Uuid, RPC_CSTR* StringUuid)
{
    if (!Uuid || !StringUuid)
        return RPC_S_OUT_OF_MEMORY;
    // 32 hex digits, 4 hyphens and the final zero.
    auto* text = static_cast<unsigned char*>(std::malloc(37));
    if (!text)
        return RPC_S_OUT_OF_MEMORY;
    std::snprintf(reinterpret_cast<char*>(text), 37, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  unsigned(Uuid->Data1), unsigned(Uuid->Data2), unsigned(Uuid->Data3), Uuid->Data4[0],
                  Uuid->Data4[1], Uuid->Data4[2], Uuid->Data4[3], Uuid->Data4[4], Uuid->Data4[5],
                  Uuid->Data4[6], Uuid->Data4[7]);
    *StringUuid = text;
    return RPC_S_OK;
}

RPC_STATUS WINAPI RpcStringFreeA(RPC_CSTR* String)
{
    if (String)
    {
        // Clearing the pointer makes a second call harmless, as free accepts null.
        std::free(*String);
        *String = nullptr;
    }
    return RPC_S_OK;
}
