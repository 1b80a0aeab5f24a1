/*
 * Declares IUnknown, the reference-counted root of the COM interfaces, and the macros that spell
 * their method signatures.
 */
#pragma once

#include <guiddef.h>
#include <winnt.h>

#define STDMETHODCALLTYPE
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE

#ifdef __cplusplus
extern "C" const IID IID_IUnknown;

struct IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
    /* Pair each added reference with one Release. */
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
typedef IUnknown* LPUNKNOWN;
#endif
