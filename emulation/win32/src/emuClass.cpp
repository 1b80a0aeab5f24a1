/*
 * Keeps the table of window classes and implements the functions that register, find, query,
 * change and remove them. Registration copies the caller's record into a shared WindowClass and
 * gives it an atom; later lookups go by name or atom through FindClass. Windows point to the same
 * object, so values changed through one window are seen by queries through another of that class.
 * The table is read and changed under the user lock, and the helpers that take no lock rely on the
 * caller holding it.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"

#include <cstring>
#include <strings.h>

namespace
{

// Guarded by the user lock. Class names are process-wide here: the instance
// handle a class was registered with does not take part in finding it, which
// no caller of this system can tell apart.
std::vector<std::shared_ptr<emu::WindowClass>> classes;
// Counts up with each registration and is never wound back, so an atom is not handed out again
// when its class is removed.
ATOM nextAtom = 0xC000;

// Finds a class by name, ignoring case, or by atom. Returns null for a null name or no match. The
// caller must hold the user lock while the table is walked.
std::shared_ptr<emu::WindowClass> FindClass(LPCSTR name, bool systemToo)
{
    if (!name)
    {
        return nullptr;
    }
    // An atom travels in the pointer itself, as a value that fits in 16 bits. It must be
    // recognised before anything reads the name as text.
    bool const byAtom = IS_INTRESOURCE(name);
    ATOM const atom = byAtom ? ATOM(reinterpret_cast<uintptr_t>(name)) : 0;
    // Classes of the program hide system classes of the same name.
    for (bool system : {false, true})
    {
        if (system && !systemToo)
        {
            break;
        }
        for (auto const& cls : classes)
        {
            if (cls->system != system)
            {
                continue;
            }
            if (byAtom ? cls->atom == atom : strcasecmp(cls->name.c_str(), name) == 0)
            {
                return cls;
            }
        }
    }
    return nullptr;
}

// Checks the record, then adds a class to the table. Returns its atom, or 0 with the last error
// set.
ATOM Register(WNDCLASSEXA const& wc, bool system)
{
    // The name must be real text of 1 to 255 characters, not an atom. Each extra size may be 0 to
    // 40960 bytes; ruling out negative values here keeps the cast to size_t below from becoming
    // huge.
    if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !*wc.lpszClassName ||
        std::strlen(wc.lpszClassName) > 255 || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
        wc.cbClsExtra > 40 * 1024 || wc.cbWndExtra > 40 * 1024)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Held from the duplicate check to the insertion, so two threads cannot both register the same
    // name.
    emu::Guard guard(emu::UserLock());
    for (auto const& cls : classes)
    {
        // Duplicates count only within the same kind, which lets a program register its own class
        // under a system class's name.
        if (cls->system == system && strcasecmp(cls->name.c_str(), wc.lpszClassName) == 0)
        {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    auto cls = std::make_shared<emu::WindowClass>();
    cls->name = wc.lpszClassName;
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    cls->classExtraBytes = wc.cbClsExtra;
    cls->windowExtraBytes = wc.cbWndExtra;
    cls->instance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->smallIcon = wc.hIconSm;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName))
    {
        // Text is copied so that the class does not depend on the caller's buffer. A resource
        // number has no text and lives only in menuName.
        cls->menuNameText = wc.lpszMenuName;
    }
    cls->menuName = wc.lpszMenuName;
    cls->atom = nextAtom++;
    cls->system = system;
    // The class's extra bytes start out as zero, and their number does not change afterwards;
    // ClassValue checks offsets against it.
    cls->extra.assign(size_t(wc.cbClsExtra), 0);
    classes.push_back(cls);
    return cls->atom;
}

// Widens the older record so that both registration calls share one path. The small icon, which
// the older record lacks, stays null.
WNDCLASSEXA FromPlain(WNDCLASSA const& wc)
{
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof(ex);
    ex.style = wc.style;
    ex.lpfnWndProc = wc.lpfnWndProc;
    ex.cbClsExtra = wc.cbClsExtra;
    ex.cbWndExtra = wc.cbWndExtra;
    ex.hInstance = wc.hInstance;
    ex.hIcon = wc.hIcon;
    ex.hCursor = wc.hCursor;
    ex.hbrBackground = wc.hbrBackground;
    ex.lpszMenuName = wc.lpszMenuName;
    ex.lpszClassName = wc.lpszClassName;
    return ex;
}

// Fills everything except cbSize, which stays as the caller set it. On failure out is left
// untouched.
bool ClassInfo(LPCSTR name, WNDCLASSEXA& out)
{
    emu::Guard guard(emu::UserLock());
    std::shared_ptr<emu::WindowClass> cls = FindClass(name, true);
    if (!cls)
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return false;
    }
    out.style = cls->style;
    out.lpfnWndProc = cls->proc;
    out.cbClsExtra = cls->classExtraBytes;
    out.cbWndExtra = cls->windowExtraBytes;
    out.hInstance = cls->instance;
    out.hIcon = cls->icon;
    out.hIconSm = cls->smallIcon;
    out.hCursor = cls->cursor;
    out.hbrBackground = cls->background;
    // For a text name this points into the class object, so it is good only as long as the class
    // exists.
    out.lpszMenuName = cls->menuNameText.empty() ? cls->menuName : cls->menuNameText.c_str();
    // The platform hands back the caller's own name, or the atom for an atom.
    out.lpszClassName = name;
    return true;
}

// Null when the handle gives no window. All callers hold the user lock.
std::shared_ptr<emu::WindowClass> ClassOfWindow(HWND handle)
{
    emu::WindowPtr window = emu::CheckWindow(handle);
    return window ? window->cls : nullptr;
}

} // namespace

std::shared_ptr<emu::WindowClass> emu::FindClassLocked(LPCSTR name)
{
    // Takes no lock itself, so the caller must already hold it. System classes are searched too,
    // after the program's own.
    return FindClass(name, true);
}

ATOM emu::RegisterSystemClass(WNDCLASSEXA const& wc)
{
    // The system mark puts the class behind program classes in lookups, keeps UnregisterClassA
    // from finding it and lets it survive ResetClasses.
    return Register(wc, true);
}

// Drops the program's classes and keeps the system ones, with their window counts back at zero. A
// dropped class lives on while something else still shares it.
void emu::ResetClasses()
{
    std::vector<std::shared_ptr<WindowClass>> kept;
    for (auto const& cls : classes)
    {
        if (cls->system)
        {
            cls->windows = 0;
            kept.push_back(cls);
        }
    }
    classes.swap(kept);
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass)
{
    if (!lpWndClass)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // System classes are set up ahead of the program's first class. The null check comes before
    // this, so a bad call changes nothing.
    emu::RegisterSystemClasses();
    return Register(FromPlain(*lpWndClass), false);
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpWndClass)
{
    // The size must match exactly; a larger or smaller record is refused.
    if (!lpWndClass || lpWndClass->cbSize != sizeof(WNDCLASSEXA))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    emu::RegisterSystemClasses();
    return Register(*lpWndClass, false);
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE)
{
    emu::Guard guard(emu::UserLock());
    // Searches program classes only, so a system class name is reported as not existing.
    std::shared_ptr<emu::WindowClass> cls = FindClass(lpClassName, false);
    if (!cls)
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // A class in use stays registered until its window count is back to zero.
    if (cls->windows > 0)
    {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    // Compares pointers, not names, so a system class with the same name is not affected.
    std::erase(classes, cls);
    return TRUE;
}

BOOL WINAPI GetClassInfoA(HINSTANCE, LPCSTR lpClassName, LPWNDCLASSA lpWndClass)
{
    if (!lpWndClass)
    {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    emu::RegisterSystemClasses();
    WNDCLASSEXA ex{};
    if (!ClassInfo(lpClassName, ex))
    {
        return FALSE;
    }
    *lpWndClass = WNDCLASSA{ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                            ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
    return TRUE;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE, LPCSTR lpszClass, LPWNDCLASSEXA lpwcx)
{
    if (!lpwcx)
    {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    emu::RegisterSystemClasses();
    WNDCLASSEXA ex{};
    // The whole record is copied back at the end, so the caller's cbSize is carried along to
    // survive that.
    ex.cbSize = lpwcx->cbSize;
    if (!ClassInfo(lpszClass, ex))
    {
        return FALSE;
    }
    *lpwcx = ex;
    return TRUE;
}

int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount)
{
    emu::Guard guard(emu::UserLock());
    std::shared_ptr<emu::WindowClass> cls = ClassOfWindow(hWnd);
    if (!cls)
    {
        return 0;
    }
    if (!lpClassName || nMaxCount <= 0)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Leaves room for the terminator: "Button" with nMaxCount 4 gives "But" and returns 3. With
    // nMaxCount 1 the result is an empty string and 0.
    size_t const count = std::min(cls->name.size(), size_t(nMaxCount - 1));
    std::memcpy(lpClassName, cls->name.data(), count);
    lpClassName[count] = '\0';
    return int(count);
}

namespace
{

// Reads one class value into scratch and returns whether the index is allowed. A narrow call gets
// false for handles and pointers, which might not fit in 32 bits; scratch is already written by
// then, so callers must heed the result.
bool ClassValue(emu::WindowClass& cls, int index, ULONG_PTR& scratch, bool wide)
{
    switch (index)
    {
    case GCL_STYLE:
        scratch = cls.style;
        return true;
    case GCL_CBWNDEXTRA:
        scratch = ULONG_PTR(cls.windowExtraBytes);
        return true;
    case GCL_CBCLSEXTRA:
        scratch = ULONG_PTR(cls.classExtraBytes);
        return true;
    case GCW_ATOM:
        scratch = cls.atom;
        return true;
    case GCLP_WNDPROC:
        scratch = reinterpret_cast<ULONG_PTR>(cls.proc);
        return wide;
    case GCLP_HBRBACKGROUND:
        scratch = reinterpret_cast<ULONG_PTR>(cls.background);
        return wide;
    case GCLP_HCURSOR:
        scratch = reinterpret_cast<ULONG_PTR>(cls.cursor);
        return wide;
    case GCLP_HICON:
        scratch = reinterpret_cast<ULONG_PTR>(cls.icon);
        return wide;
    case GCLP_HICONSM:
        scratch = reinterpret_cast<ULONG_PTR>(cls.smallIcon);
        return wide;
    case GCLP_HMODULE:
        scratch = reinterpret_cast<ULONG_PTR>(cls.instance);
        return wide;
    default:
        break;
    }
    size_t const size = wide ? sizeof(ULONG_PTR) : sizeof(DWORD);
    // Negative indexes are turned away before the cast to size_t. With 8 extra bytes, a 4-byte
    // read at index 4 fits (4 + 4 = 8), while an 8-byte read there does not (12 > 8).
    if (index < 0 || size_t(index) + size > cls.extra.size())
    {
        return false;
    }
    // A narrow read fills only part of scratch, so the rest has to be zero first.
    scratch = 0;
    std::memcpy(&scratch, cls.extra.data() + index, size);
    return true;
}

// A class value of a window's class: 0 with the error set when there is none.
ULONG_PTR ReadClassValue(HWND hWnd, int index, bool wide)
{
    emu::Guard guard(emu::UserLock());
    std::shared_ptr<emu::WindowClass> cls = ClassOfWindow(hWnd);
    ULONG_PTR value = 0;
    if (cls && !ClassValue(*cls, index, value, wide))
    {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return value;
}

} // namespace

DWORD WINAPI GetClassLongA(HWND hWnd, int nIndex)
{
    return DWORD(ReadClassValue(hWnd, nIndex, false));
}

ULONG_PTR WINAPI GetClassLongPtrA(HWND hWnd, int nIndex)
{
    return ReadClassValue(hWnd, nIndex, true);
}

ULONG_PTR WINAPI SetClassLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    emu::Guard guard(emu::UserLock());
    std::shared_ptr<emu::WindowClass> cls = ClassOfWindow(hWnd);
    if (!cls)
    {
        return 0;
    }
    ULONG_PTR old = 0;
    // Serves two ends: it fetches the old value to return and proves the index valid. The copy
    // into the extra bytes below relies on this check, as it writes the same number of bytes.
    if (!ClassValue(*cls, nIndex, old, true))
    {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    switch (nIndex)
    {
    case GCL_STYLE:
        cls->style = UINT(dwNewLong);
        break;
    case GCLP_WNDPROC:
        cls->proc = reinterpret_cast<WNDPROC>(dwNewLong);
        break;
    case GCLP_HBRBACKGROUND:
        cls->background = reinterpret_cast<HBRUSH>(dwNewLong);
        break;
    case GCLP_HCURSOR:
        cls->cursor = reinterpret_cast<HCURSOR>(dwNewLong);
        break;
    case GCLP_HICON:
        cls->icon = reinterpret_cast<HICON>(dwNewLong);
        break;
    case GCLP_HICONSM:
        cls->smallIcon = reinterpret_cast<HICON>(dwNewLong);
        break;
    case GCLP_HMODULE:
        cls->instance = reinterpret_cast<HINSTANCE>(dwNewLong);
        break;
    default:
        if (nIndex >= 0)
        {
            std::memcpy(cls->extra.data() + nIndex, &dwNewLong, sizeof(dwNewLong));
            break;
        }
        // The sizes and the atom are fixed once registered.
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // The old value may itself be 0. Clearing the error lets the caller tell that from a failure.
    SetLastError(ERROR_SUCCESS);
    return old;
}
