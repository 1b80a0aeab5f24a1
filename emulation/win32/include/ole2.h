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
    // The user's moves come from the test script (emuQueueDragStep); with
    // nothing scripted the drag is cancelled at once.
    HRESULT WINAPI DoDragDrop(LPDATAOBJECT pDataObj, LPDROPSOURCE pDropSource, DWORD dwOKEffects,
                              LPDWORD pdwEffect);
    void WINAPI ReleaseStgMedium(LPSTGMEDIUM pmedium);
#endif
    HRESULT WINAPI RevokeDragDrop(HWND hwnd);

#ifdef __cplusplus
}
#endif
