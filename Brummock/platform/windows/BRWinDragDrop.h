#pragma once

#include "Brummock/framework/details/BRClipboardImps.h"

#include <windows.h>

#include <atomic>
#include <vector>

namespace Brumm
{
class BRDragDropClient;
class BRDragDropEvent;

namespace details
{

// The data a drag carries, as OLE asks for it. Owns the media it holds.
class BRWinCOMDataObject : public IDataObject
{
public:
    BRWinCOMDataObject() = default;
    BRWinCOMDataObject(BRWinCOMDataObject const&) = delete;
    BRWinCOMDataObject& operator=(BRWinCOMDataObject const&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override;

    // Takes the block over; no search.
    void AddFormat(FORMATETC const& format, STGMEDIUM const& medium);

private:
    virtual ~BRWinCOMDataObject();
    // -1 when no entry matches.
    long Find(FORMATETC const& format) const;

    std::atomic<ULONG> m_refCount{1};
    std::vector<FORMATETC> m_formats;
    std::vector<STGMEDIUM> m_media;
};

class BRWinCOMDropSource : public IDropSource
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

private:
    virtual ~BRWinCOMDropSource() = default;
    std::atomic<ULONG> m_refCount{1};
};

// Hands OLE's drag calls for one native window to its client as framework drag events.
class BRWinCOMDropTarget : public IDropTarget
{
public:
    BRWinCOMDropTarget(BRDragDropClient* client, HWND window) : m_client(client), m_window(window) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point,
                                        DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

private:
    virtual ~BRWinCOMDropTarget() = default;

    std::atomic<ULONG> m_refCount{1};
    BRDragDropClient* m_client;
    HWND m_window;
    unsigned char m_accepting = 0;
};

class BRWinDragManagerImp : public BRDragManagerImp
{
public:
    explicit BRWinDragManagerImp(BRDragManager* manager) : BRDragManagerImp(manager) {}

    // The start information's platform event carries the control's BRWinCOMDropSource.
    long StartDrag(BRDragStartInfo const& start, BRDragObject& object) override;
    // "brdragdropclipfmt", registered on first use; 0 when that fails.
    unsigned int GetDragFormat();
    // Any argument may be null.
    void CreateDragDropEvent(IDataObject* data, POINTL const* point, HWND window, BRDragDropEvent& event);

    IDataObject* m_currentDataObject = nullptr;

private:
    unsigned int m_dragFormat = 0;
};

class BRWinDragObjectImp : public BRDragObjectImp
{
public:
    explicit BRWinDragObjectImp(BRDragObject* object) : BRDragObjectImp(object) {}
    BRWinDragObjectImp(BRWinDragObjectImp const& other);
    ~BRWinDragObjectImp() override;

    BRDragObjectImp& operator=(BRDragObjectImp const& other) override;
    // The portable drag object keeps the actions.
    void GetDragActionsPerformed(unsigned long&) override {}
    void SetDragActionsPerformed(unsigned long const&) override {}
    bool AddStandardText(std::string const& text) override;
    // No drag image service here: the drag goes without an image.
    bool SetDragImage(BRBitmap const& image, BRPoint const& offset) override;
    bool SetupCoreData() override;

    BRWinCOMDataObject* GetDataObject() const { return m_dataObject; }

private:
    bool Add(UINT format, void const* bytes, std::size_t size, std::size_t allocated);

    BRWinCOMDataObject* m_dataObject = nullptr;
};

} // namespace details
} // namespace Brumm
