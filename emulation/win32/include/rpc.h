#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C"
{
#endif

    typedef GUID UUID;
    typedef long RPC_STATUS;
    typedef unsigned char* RPC_CSTR;

#define RPC_S_OK 0
#define RPC_S_OUT_OF_MEMORY 14
#define RPC_S_UUID_LOCAL_ONLY 1824
#define RPC_S_UUID_NO_ADDRESS 1739

    // 122 random bits from the system's secure source (a version 4 identifier).
    RPC_STATUS WINAPI UuidCreate(UUID* Uuid);
    // The 36-character text form in lower case; free it with RpcStringFreeA.
    RPC_STATUS WINAPI UuidToStringA(const UUID* Uuid, RPC_CSTR* StringUuid);
    RPC_STATUS WINAPI RpcStringFreeA(RPC_CSTR* String);

#ifdef __cplusplus
}
#endif
