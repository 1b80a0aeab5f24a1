#pragma once

#include <windef.h>
#include <winnt.h>

#ifdef __cplusplus
extern "C"
{
#endif

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400

    // 100-nanosecond intervals since 1 January 1601 (UTC).
    typedef struct _FILETIME
    {
        DWORD dwLowDateTime;
        DWORD dwHighDateTime;
    } FILETIME, *PFILETIME, *LPFILETIME;

    typedef struct _WIN32_FIND_DATAA
    {
        DWORD dwFileAttributes;
        FILETIME ftCreationTime;
        FILETIME ftLastAccessTime;
        FILETIME ftLastWriteTime;
        DWORD nFileSizeHigh;
        DWORD nFileSizeLow;
        DWORD dwReserved0;
        DWORD dwReserved1;
        CHAR cFileName[MAX_PATH];
        CHAR cAlternateFileName[14];
    } WIN32_FIND_DATAA, *PWIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_ARM 5
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_ARCHITECTURE_ARM64 12
#define PROCESSOR_ARCHITECTURE_UNKNOWN 0xffff

#define PROCESSOR_INTEL_PENTIUM 586
#define PROCESSOR_AMD_X8664 8664

    typedef struct _SYSTEM_INFO
    {
        union
        {
            DWORD dwOemId;
            struct
            {
                WORD wProcessorArchitecture;
                WORD wReserved;
            };
        };
        DWORD dwPageSize;
        LPVOID lpMinimumApplicationAddress;
        LPVOID lpMaximumApplicationAddress;
        DWORD_PTR dwActiveProcessorMask;
        DWORD dwNumberOfProcessors;
        DWORD dwProcessorType;
        DWORD dwAllocationGranularity;
        WORD wProcessorLevel;
        WORD wProcessorRevision;
    } SYSTEM_INFO, *LPSYSTEM_INFO;

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15

#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 0x0000001

    typedef struct _OSVERSIONINFOA
    {
        DWORD dwOSVersionInfoSize;
        DWORD dwMajorVersion;
        DWORD dwMinorVersion;
        DWORD dwBuildNumber;
        DWORD dwPlatformId;
        CHAR szCSDVersion[128];
    } OSVERSIONINFOA, *POSVERSIONINFOA, *LPOSVERSIONINFOA;

    typedef struct _OSVERSIONINFOEXA
    {
        DWORD dwOSVersionInfoSize;
        DWORD dwMajorVersion;
        DWORD dwMinorVersion;
        DWORD dwBuildNumber;
        DWORD dwPlatformId;
        CHAR szCSDVersion[128];
        WORD wServicePackMajor;
        WORD wServicePackMinor;
        WORD wSuiteMask;
        BYTE wProductType;
        BYTE wReserved;
    } OSVERSIONINFOEXA, *POSVERSIONINFOEXA, *LPOSVERSIONINFOEXA;

    DWORD WINAPI GetLastError(void);
    void WINAPI SetLastError(DWORD dwErrCode);

    HANDLE WINAPI FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData);
    BOOL WINAPI FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData);
    BOOL WINAPI FindClose(HANDLE hFindFile);

    HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
    HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
    FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);

    void WINAPI GetSystemInfo(LPSYSTEM_INFO lpSystemInfo);
    BOOL WINAPI GetLogicalProcessorInformation(PSYSTEM_LOGICAL_PROCESSOR_INFORMATION Buffer,
                                               PDWORD ReturnedLength);
    BOOL WINAPI GetLogicalProcessorInformationEx(LOGICAL_PROCESSOR_RELATIONSHIP RelationshipType,
                                                 PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX Buffer,
                                                 PDWORD ReturnedLength);

    BOOL WINAPI FreeLibrary(HMODULE hLibModule);
    DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

    LPSTR WINAPI GetCommandLineA(void);
    BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA lpVersionInformation);
    DWORD WINAPI GetCurrentProcessId(void);
    DWORD WINAPI GetCurrentThreadId(void);

    // Milliseconds of the emulation's clock (see the test interface).
    DWORD WINAPI GetTickCount(void);
    ULONGLONG WINAPI GetTickCount64(void);
    BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
    BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);

    HANDLE WINAPI GetCurrentThread(void);
    BOOL WINAPI SetThreadPriority(HANDLE hThread, int nPriority);

    // Files, folders and the temporary folder. Paths take both separators;
    // a path with no drive is a host path.
#define GENERIC_READ 0x80000000
#define GENERIC_WRITE 0x40000000
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define REPLACEFILE_WRITE_THROUGH 0x00000001
#define REPLACEFILE_IGNORE_MERGE_ERRORS 0x00000002

    typedef struct _SECURITY_ATTRIBUTES
    {
        DWORD nLength;
        LPVOID lpSecurityDescriptor;
        BOOL bInheritHandle;
    } SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

    HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                              LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                              DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
    BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                         LPDWORD lpNumberOfBytesRead, LPVOID lpOverlapped);
    BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                          LPDWORD lpNumberOfBytesWritten, LPVOID lpOverlapped);
    BOOL WINAPI FlushFileBuffers(HANDLE hFile);
    BOOL WINAPI CloseHandle(HANDLE hObject);
    BOOL WINAPI CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
    // The replacement takes the replaced file's name in one step, so the
    // replaced file is whole at every moment; with a backup name the old
    // file goes there first.
    BOOL WINAPI ReplaceFileA(LPCSTR lpReplacedFileName, LPCSTR lpReplacementFileName, LPCSTR lpBackupFileName,
                             DWORD dwReplaceFlags, LPVOID lpExclude, LPVOID lpReserved);
    BOOL WINAPI MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
    BOOL WINAPI DeleteFileA(LPCSTR lpFileName);
    BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
    BOOL WINAPI RemoveDirectoryA(LPCSTR lpPathName);
    DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName);
    // TMPDIR, then TMP, then TEMP, then /tmp; always ends with a separator.
    DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);
    // Host paths have no drives: the list is empty.
    DWORD WINAPI GetLogicalDriveStringsA(DWORD nBufferLength, LPSTR lpBuffer);

    // Global memory blocks: the clipboard and OLE carry data in them.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

    typedef HANDLE HGLOBAL;

    HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
    LPVOID WINAPI GlobalLock(HGLOBAL hMem);
    // FALSE with ERROR_SUCCESS once the last lock is gone.
    BOOL WINAPI GlobalUnlock(HGLOBAL hMem);
    SIZE_T WINAPI GlobalSize(HGLOBAL hMem);
    // Null on success, the block itself on failure.
    HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);

#define CP_ACP 0
#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x00000008

    // The system code page is Windows-1252 (a US system); CP_UTF8 is also
    // read. A length of -1 takes the text up to its terminator, which is
    // counted in the result. WCHAR is the host's wchar_t: one element a
    // character, also beyond U+FFFF.
    int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                   LPWSTR lpWideCharStr, int cchWideChar);

#ifdef __cplusplus
}
#endif
