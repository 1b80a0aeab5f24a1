/*
 * Declares the record and callback type for asking a library its version.
 */
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C"
{
#endif

#define DLLVER_PLATFORM_WINDOWS 0x00000001
#define DLLVER_PLATFORM_NT 0x00000002

    typedef struct _DLLVERSIONINFO
    {
        /* The caller sets this to sizeof(DLLVERSIONINFO) before the call. */
        DWORD cbSize;
        DWORD dwMajorVersion;
        DWORD dwMinorVersion;
        DWORD dwBuildNumber;
        DWORD dwPlatformID;
    } DLLVERSIONINFO;

    typedef HRESULT(CALLBACK* DLLGETVERSIONPROC)(DLLVERSIONINFO*);

#ifdef __cplusplus
}
#endif
