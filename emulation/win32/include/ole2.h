#pragma once

#include <oleidl.h>
#include <windef.h>

#ifdef __cplusplus
extern "C"
{
#endif

    HRESULT WINAPI OleInitialize(LPVOID pvReserved);
    void WINAPI OleUninitialize(void);

#ifdef __cplusplus
    HRESULT WINAPI RegisterDragDrop(HWND hwnd, LPDROPTARGET pDropTarget);
#endif
    HRESULT WINAPI RevokeDragDrop(HWND hwnd);

#ifdef __cplusplus
}
#endif
