/*
 * Answers the open, save and folder dialogs from a scripted queue instead of showing a window. A
 * dialog that passes its argument checks is recorded in `shown` and takes the front entry of
 * `answers`, so answers are used in the order the dialogs are called. Both lists are shared
 * between threads under `dialogLock`, while the extended error is kept per thread. The folder
 * dialog returns its path as an allocated item, which SHGetPathFromIDListA reads back as text and
 * the allocator from SHGetMalloc frees.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32_test.h"

#include <commdlg.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>

namespace
{

std::mutex dialogLock;
std::deque<std::optional<std::string>> answers;
std::vector<EmuFileDialog> shown;
thread_local DWORD extendedError = 0;

std::string TextOf(LPCSTR text)
{
    return text ? std::string(text) : std::string();
}

// The filter ends at its first empty item.
std::string FilterOf(LPCSTR filter)
{
    std::string out;
    if (!filter)
        return out;
    // Each step of strlen + 1 lands just past an item's terminator. For "Text\0*.txt\0\0" the loop
    // takes "Text", then "*.txt", and stops at the second null in a row.
    for (char const* item = filter; *item; item += std::strlen(item) + 1)
    {
        // The length counts the terminator, so the separators stay inside the string.
        out.append(item, std::strlen(item) + 1);
    }
    out += '\0';
    return out;
}

// Records the dialog; false when nothing is queued or the answer cancels.
bool TakeAnswer(EmuFileDialog dialog, std::string& answer)
{
    std::lock_guard<std::mutex> guard(dialogLock);
    // Recorded before the queue is looked at, so refused and cancelled dialogs are listed too.
    shown.push_back(std::move(dialog));
    if (answers.empty())
    {
        std::fprintf(stderr, "emulation: %s dialog \"%s\" has no scripted answer and is refused\n",
                     shown.back().kind.c_str(), shown.back().title.c_str());
        return false;
    }
    // A cancel is an entry like any other and is used up here; it differs from an empty queue only
    // in that nothing is printed.
    std::optional<std::string> next = answers.front();
    answers.pop_front();
    if (!next)
        return false;
    answer = *next;
    return true;
}

BOOL FileDialog(char const* kind, LPOPENFILENAMEA ofn)
{
    extendedError = 0;
    // A call refused here is neither recorded nor uses up an answer.
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0)
    {
        extendedError = 0xFFFF;
        return FALSE;
    }
    EmuFileDialog dialog{kind,
                         ofn->hwndOwner,
                         TextOf(ofn->lpstrTitle),
                         FilterOf(ofn->lpstrFilter),
                         std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)),
                         TextOf(ofn->lpstrDefExt),
                         ofn->Flags};
    std::string answer;
    if (!TakeAnswer(std::move(dialog), answer))
        return FALSE;
    // The terminator needs room as well: with nMaxFile 10 the longest path that fits has 9
    // characters. The answer is already used up when this fails.
    if (answer.size() >= ofn->nMaxFile)
    {
        extendedError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, answer.c_str(), answer.size() + 1);
    std::string::size_type const slash = answer.find_last_of("\\/");
    std::string::size_type const name = slash == std::string::npos ? 0 : slash + 1;
    std::string::size_type const dot = answer.rfind('.');
    ofn->nFileOffset = WORD(name);
    // A dot counts only within the last path component. For "C:\dir.x\file" the name starts at 9
    // and the dot is at 6, so the extension offset is the full length, 13.
    ofn->nFileExtension = WORD(dot != std::string::npos && dot >= name ? dot + 1 : answer.size());
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0)
    {
        std::snprintf(ofn->lpstrFileTitle, ofn->nMaxFileTitle, "%s", answer.c_str() + name);
    }
    return TRUE;
}

// A folder item is the path itself, allocated like every shell item.
struct ShellMalloc : IMalloc
{
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = riid == IID_IUnknown ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    // The counts are fixed because the one allocator object is static and Release never destroys
    // it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // A request for zero bytes still gets a block, so null means only that memory ran out.
    void* STDMETHODCALLTYPE Alloc(SIZE_T cb) override { return std::malloc(cb ? cb : 1); }
    void* STDMETHODCALLTYPE Realloc(void* pv, SIZE_T cb) override { return std::realloc(pv, cb); }
    void STDMETHODCALLTYPE Free(void* pv) override { std::free(pv); }
    SIZE_T STDMETHODCALLTYPE GetSize(void*) override { return SIZE_T(-1); }
    int STDMETHODCALLTYPE DidAlloc(void*) override { return -1; }
    void STDMETHODCALLTYPE HeapMinimize() override {}
};

ShellMalloc shellMalloc;

} // namespace

void emu::ResetFileDialogs()
{
    std::lock_guard<std::mutex> guard(dialogLock);
    answers.clear();
    shown.clear();
}

void emuQueueFileDialogAnswer(char const* path)
{
    std::lock_guard<std::mutex> guard(dialogLock);
    // A null path queues a cancel.
    answers.push_back(path ? std::optional<std::string>(path) : std::nullopt);
}

std::vector<EmuFileDialog> emuTakeFileDialogs()
{
    std::lock_guard<std::mutex> guard(dialogLock);
    std::vector<EmuFileDialog> taken;
    // The swap leaves `shown` empty, so a record is handed out once.
    taken.swap(shown);
    return taken;
}

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA lpofn)
{
    return FileDialog("open", lpofn);
}

BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA lpofn)
{
    return FileDialog("save", lpofn);
}

DWORD WINAPI CommDlgExtendedError(void)
{
    return extendedError;
}

PIDLIST_ABSOLUTE WINAPI SHBrowseForFolderA(LPBROWSEINFOA lpbi)
{
    if (!lpbi)
        return nullptr;
    std::string answer;
    // The answer is taken before its length is tested, so a path too long for MAX_PATH is used up
    // and looks like a cancel to the caller.
    if (!TakeAnswer({"folder", lpbi->hwndOwner, TextOf(lpbi->lpszTitle), {}, {}, {}, lpbi->ulFlags},
                    answer) ||
        answer.size() >= MAX_PATH)
        return nullptr;
    auto* item = static_cast<char*>(shellMalloc.Alloc(answer.size() + 1));
    if (!item)
        return nullptr;
    std::memcpy(item, answer.c_str(), answer.size() + 1);
    if (lpbi->pszDisplayName)
    {
        std::string::size_type const slash = answer.find_last_of("\\/");
        std::snprintf(lpbi->pszDisplayName, MAX_PATH, "%s",
                      answer.c_str() + (slash == std::string::npos ? 0 : slash + 1));
    }
    return reinterpret_cast<PIDLIST_ABSOLUTE>(item);
}

BOOL WINAPI SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR pszPath)
{
    if (!pidl || !pszPath)
        return FALSE;
    // The item is read as a plain C string, so it must come from SHBrowseForFolderA.
    std::snprintf(pszPath, MAX_PATH, "%s", reinterpret_cast<char const*>(pidl));
    return TRUE;
}

HRESULT WINAPI SHGetMalloc(IMalloc** ppMalloc)
{
    if (!ppMalloc)
        return E_INVALIDARG;
    *ppMalloc = &shellMalloc;
    return S_OK;
}
