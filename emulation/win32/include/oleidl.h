/*
 * Declares the OLE data-transfer and drag-and-drop interfaces as abstract C++ types, with the
 * records they exchange. A drag source supplies an IDataObject and an IDropSource; a window that
 * accepts drops implements IDropTarget and is handed the data object in DragEnter and again in
 * Drop. FORMATETC describes a format being asked for or offered, and STGMEDIUM carries the data
 * itself. Plain C sees just the constants, because the types rely on inheritance and virtual
 * methods.
 */
#pragma once

#include <unknwn.h>

#define MK_ALT 0x20

#define DROPEFFECT_NONE 0
/* Effects are separate bits, so a source can offer several at once: copy or move is 1 | 2 = 3. */
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
#define DROPEFFECT_SCROLL 0x80000000

#define TYMED_HGLOBAL 1
#define TYMED_ISTREAM 4
#define TYMED_ISTORAGE 8
#define DVASPECT_CONTENT 1
#define DATADIR_GET 1
#define DATADIR_SET 2

#ifdef __cplusplus
typedef WORD CLIPFORMAT;
struct DVTARGETDEVICE;
struct IStream;
struct IStorage;
struct IAdviseSink;
struct IEnumSTATDATA;

typedef struct tagFORMATETC
{
    CLIPFORMAT cfFormat;
    DVTARGETDEVICE* ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
} FORMATETC, *LPFORMATETC;

/* tymed tells which union member is valid, so test it before reading one. A null pUnkForRelease
   leaves freeing the storage to the receiver; otherwise it is released through that object. */
typedef struct tagSTGMEDIUM
{
    DWORD tymed;
    union
    {
        HANDLE hGlobal;
        IStream* pstm;
        IStorage* pstg;
    };
    IUnknown* pUnkForRelease;
} STGMEDIUM, *LPSTGMEDIUM;

extern "C" const IID IID_IDataObject;
extern "C" const IID IID_IDropSource;
extern "C" const IID IID_IEnumFORMATETC;

struct IEnumFORMATETC : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** ppenum) = 0;
};

struct IDataObject : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) = 0;
    virtual HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pformatetc) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* pformatectIn,
                                                            FORMATETC* pformatetcOut) = 0;
    /* With fRelease TRUE a successful call passes ownership of the medium to the data object; with
       FALSE the caller still frees it. */
    virtual HRESULT STDMETHODCALLTYPE SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) = 0;
    virtual HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink,
                                              DWORD* pdwConnection) = 0;
    virtual HRESULT STDMETHODCALLTYPE DUnadvise(DWORD dwConnection) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** ppenumAdvise) = 0;
};
typedef IDataObject* LPDATAOBJECT;

struct IDropSource : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) = 0;
    virtual HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD dwEffect) = 0;
};
typedef IDropSource* LPDROPSOURCE;

extern "C" const IID IID_IDropTarget;

struct IDropTarget : public IUnknown
{
    /* pdwEffect works both ways: it enters with the effects the source allows and returns the one
       the target chose. */
    virtual HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                                DWORD* pdwEffect) = 0;
    virtual HRESULT STDMETHODCALLTYPE DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
    /* Ends a drag that left without a drop, so a target lets go here of whatever it kept since
       DragEnter. */
    virtual HRESULT STDMETHODCALLTYPE DragLeave() = 0;
    virtual HRESULT STDMETHODCALLTYPE Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                           DWORD* pdwEffect) = 0;
};
typedef IDropTarget* LPDROPTARGET;
#endif
