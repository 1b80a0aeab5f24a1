#include "Brummock/platform/windows/BRWinDragDrop.h"

#include "Brummock/framework/BRDragDropClient.h"
#include "Brummock/framework/BRDragManager.h"
#include "Brummock/framework/BRDragObject.h"
#include "Brummock/framework/BRFile.h"
#include "Brummock/framework/BRFileManager.h"
#include "Brummock/platform/windows/BRWinClipboardImp.h"
#include "Brummock/platform/windows/BRWinHelpers.h"

#include <ole2.h>
#include <shellapi.h>

#include <cstring>
#include <iostream>

namespace Brumm::details
{

namespace
{

FORMATETC FormatOf(UINT format)
{
    return FORMATETC{CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

BRWinDragManagerImp* DragManagerImp()
{
    BRDragManager* manager = BRSingleton<BRDragManager>::GetInstance();
    return manager ? dynamic_cast<BRWinDragManagerImp*>(manager->GetImplementation()) : nullptr;
}

// Reads one item of the data object, hands its bytes to the reader and releases the medium.
template <class Reader> void ReadItem(IDataObject* data, UINT format, Reader const& reader)
{
    FORMATETC request = FormatOf(format);
    if (!format || data->QueryGetData(&request) != S_OK)
        return;
    STGMEDIUM medium{};
    if (data->GetData(&request, &medium) != S_OK)
        return;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal)
    {
        SIZE_T const size = GlobalSize(medium.hGlobal);
        if (void const* bytes = GlobalLock(medium.hGlobal))
        {
            reader(bytes, size);
            GlobalUnlock(medium.hGlobal);
        }
    }
    ReleaseStgMedium(&medium);
}

// The files of a CF_HDROP item, in the order dropped; names the file manager refuses are left out.
void ReadDroppedFiles(IDataObject* data, BRDragObject& carried)
{
    FORMATETC request = FormatOf(CF_HDROP);
    if (data->QueryGetData(&request) != S_OK)
        return;
    STGMEDIUM medium{};
    if (data->GetData(&request, &medium) != S_OK)
        return;
    BRFileManager* files = BRSingleton<BRFileManager>::GetInstance();
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal && files)
    {
        auto const drop = reinterpret_cast<HDROP>(medium.hGlobal);
        std::vector<BRFile> dropped;
        UINT const count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i)
        {
            UINT const length = DragQueryFileA(drop, i, nullptr, 0);
            if (length == 0)
                break;
            std::vector<char> name(std::size_t(length) + 1, '\0');
            DragQueryFileA(drop, i, name.data(), length + 1);
            BRFile file;
            if (files->CreateFileFromPath(std::string(name.data()), file, 0) == kBRStatusSuccess)
                dropped.push_back(file);
        }
        carried.PrivateSetStandardFiles(dropped);
    }
    ReleaseStgMedium(&medium);
}

template <class T> HRESULT Query(T* self, REFIID riid, IID const& own, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == own)
    {
        *object = self;
        self->AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

} // namespace

// ---- BRWinCOMDataObject

BRWinCOMDataObject::~BRWinCOMDataObject()
{
    for (STGMEDIUM& medium : m_media)
        ReleaseStgMedium(&medium);
}

HRESULT BRWinCOMDataObject::QueryInterface(REFIID riid, void** object)
{
    return Query(this, riid, IID_IDataObject, object);
}

ULONG BRWinCOMDataObject::AddRef()
{
    return ++m_refCount;
}

ULONG BRWinCOMDataObject::Release()
{
    ULONG const left = --m_refCount;
    if (left == 0)
        delete this;
    return left;
}

long BRWinCOMDataObject::Find(FORMATETC const& format) const
{
    for (std::size_t i = 0; i < m_formats.size(); ++i)
    {
        FORMATETC const& held = m_formats[i];
        if ((held.tymed & format.tymed) && held.cfFormat == format.cfFormat &&
            held.dwAspect == format.dwAspect && held.lindex == format.lindex)
            return long(i);
    }
    return -1;
}

HRESULT BRWinCOMDataObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (!format || !medium)
        return E_INVALIDARG;
    long const at = Find(*format);
    if (at < 0)
        return DV_E_FORMATETC;
    // The receiver's release drops a reference to this object instead of freeing the block.
    *medium = m_media[std::size_t(at)];
    if (!medium->pUnkForRelease)
        medium->pUnkForRelease = this;
    medium->pUnkForRelease->AddRef();
    return S_OK;
}

HRESULT BRWinCOMDataObject::GetDataHere(FORMATETC*, STGMEDIUM*)
{
    return DV_E_FORMATETC;
}

HRESULT BRWinCOMDataObject::QueryGetData(FORMATETC* format)
{
    return format && Find(*format) >= 0 ? S_OK : DV_E_FORMATETC;
}

HRESULT BRWinCOMDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out)
{
    if (out)
        out->ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT BRWinCOMDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release)
{
    if (!release)
        return E_NOTIMPL;
    if (!format || !medium)
        return E_INVALIDARG;
    // Only memory blocks are held: a stream or storage would need its own interfaces here.
    if (medium->tymed != TYMED_HGLOBAL)
        return DV_E_TYMED;
    STGMEDIUM stored = *medium;
    if (stored.pUnkForRelease == this)
    {
        stored.pUnkForRelease = nullptr;
        Release();
    }
    long const at = Find(*format);
    if (at < 0)
    {
        m_formats.push_back(*format);
        m_formats.back().tymed = stored.tymed;
        m_media.push_back(stored);
        return S_OK;
    }
    ReleaseStgMedium(&m_media[std::size_t(at)]);
    m_media[std::size_t(at)] = stored;
    m_formats[std::size_t(at)].tymed = stored.tymed;
    return S_OK;
}

HRESULT BRWinCOMDataObject::EnumFormatEtc(DWORD, IEnumFORMATETC** enumerator)
{
    // No enumerator service in this build: receivers ask for each format.
    if (enumerator)
        *enumerator = nullptr;
    return E_NOTIMPL;
}

HRESULT BRWinCOMDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT BRWinCOMDataObject::DUnadvise(DWORD)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT BRWinCOMDataObject::EnumDAdvise(IEnumSTATDATA**)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

void BRWinCOMDataObject::AddFormat(FORMATETC const& format, STGMEDIUM const& medium)
{
    m_formats.push_back(format);
    m_media.push_back(medium);
}

// ---- BRWinCOMDropSource

HRESULT BRWinCOMDropSource::QueryInterface(REFIID riid, void** object)
{
    return Query(this, riid, IID_IDropSource, object);
}

ULONG BRWinCOMDropSource::AddRef()
{
    return ++m_refCount;
}

ULONG BRWinCOMDropSource::Release()
{
    ULONG const left = --m_refCount;
    if (left == 0)
        delete this;
    return left;
}

HRESULT BRWinCOMDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    if (escapePressed)
        return DRAGDROP_S_CANCEL;
    return (keyState & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
}

HRESULT BRWinCOMDropSource::GiveFeedback(DWORD)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

// ---- BRWinCOMDropTarget

HRESULT BRWinCOMDropTarget::QueryInterface(REFIID riid, void** object)
{
    return Query(this, riid, IID_IDropTarget, object);
}

ULONG BRWinCOMDropTarget::AddRef()
{
    return ++m_refCount;
}

ULONG BRWinCOMDropTarget::Release()
{
    ULONG const left = --m_refCount;
    if (left == 0)
        delete this;
    return left;
}

HRESULT BRWinCOMDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    m_accepting = 0;
    BRWinDragManagerImp* manager = DragManagerImp();
    if (m_client && manager)
    {
        manager->m_currentDataObject = data;
        BRDragDropEvent event;
        BRWFillDragDropEvent(data, keyState, &point, effect, m_window, event);
        m_client->DragEntered(event);
        m_accepting = event.accepted ? 1 : 0;
    }
    if (!m_accepting && effect)
        *effect = DROPEFFECT_NONE;
    return S_OK;
}

HRESULT BRWinCOMDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect)
{
    BRWinDragManagerImp* manager = DragManagerImp();
    if (m_accepting && manager)
    {
        BRDragDropEvent event;
        BRWFillDragDropEvent(manager->m_currentDataObject, keyState, &point, effect, m_window, event);
        event.accepted = 1;
        m_client->DragWithin(event);
        m_accepting = event.accepted ? 1 : 0;
    }
    if (!m_accepting && effect)
        *effect = DROPEFFECT_NONE;
    return S_OK;
}

HRESULT BRWinCOMDropTarget::DragLeave()
{
    std::cout << "Drag leave" << std::endl;
    BRWinDragManagerImp* manager = DragManagerImp();
    if (m_accepting && manager)
    {
        BRDragDropEvent event;
        BRWFillDragDropEvent(nullptr, 0, nullptr, nullptr, m_window, event);
        m_client->DragExited(event);
    }
    m_accepting = 0;
    return S_OK;
}

HRESULT BRWinCOMDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    BRWinDragManagerImp* manager = DragManagerImp();
    if (m_accepting && manager)
    {
        BRDragDropEvent event;
        BRWFillDragDropEvent(data, keyState, &point, effect, m_window, event);
        m_client->DragDropped(event);
    }
    else if (effect)
        *effect = DROPEFFECT_NONE;
    m_accepting = 0;
    return S_OK;
}

// ---- BRWinDragManagerImp

unsigned int BRWinDragManagerImp::GetDragFormat()
{
    if (!m_dragFormat)
        m_dragFormat = RegisterClipboardFormatA("brdragdropclipfmt");
    return m_dragFormat;
}

long BRWinDragManagerImp::StartDrag(BRDragStartInfo const& start, BRDragObject& object)
{
    auto* imp = dynamic_cast<BRWinDragObjectImp*>(object.GetImplementation());
    if (!imp)
        return kBRStatusNoImplementation;
    if (!imp->SetupCoreData())
        return kBRStatusSystemCallFailed;
    BRWinCOMDataObject* data = imp->GetDataObject();
    if (!data)
        return kBRStatusSuccess;
    // The control hands its drop source in the start information; without one the drag has its own.
    IDropSource* source = static_cast<IDropSource*>(start.platformEvent);
    if (source)
        source->AddRef();
    else
        source = new BRWinCOMDropSource;
    unsigned long effects = 0;
    BRWConvertDragActionsBR2W(object.allowedActions, effects);
    m_currentDataObject = data;
    DWORD effect = DROPEFFECT_NONE;
    HRESULT const result = DoDragDrop(data, source, DWORD(effects), &effect);
    source->Release();
    m_currentDataObject = nullptr;
    if (result == DRAGDROP_S_DROP)
    {
        unsigned long actions = 0;
        BRWConvertDragActionsW2BR(effect, actions);
        object.SetDragActionsPerformed(actions);
        return kBRStatusSuccess;
    }
    return result == DRAGDROP_S_CANCEL ? kBRStatusUserCancelled : kBRStatusSystemCallFailed;
}

void BRWinDragManagerImp::CreateDragDropEvent(IDataObject* data, POINTL const* point, HWND window,
                                              BRDragDropEvent& event)
{
    event.globalPoint = BRPoint{};
    event.localPoint = BRPoint{};
    if (point)
    {
        POINT at{std::int16_t(point->x), std::int16_t(point->y)};
        event.globalPoint.x = at.x;
        event.globalPoint.y = at.y;
        if (window)
        {
            MapWindowPoints(nullptr, window, &at, 1);
            event.localPoint.x = at.x;
            event.localPoint.y = at.y;
        }
    }
    event.modifiers = std::uint32_t(BRWGetCurrentModifierKeys());
    BRDragObject carried;
    if (data)
    {
        ReadItem(data, CF_TEXT,
                 [&](void const* bytes, SIZE_T size)
                 {
                     auto const* text = static_cast<char const*>(bytes);
                     carried.PrivateSetStandardText(std::string(text, strnlen(text, size)));
                 });
        ReadDroppedFiles(data, carried);
        ReadItem(data, GetDragFormat(),
                 [&](void const* bytes, SIZE_T size)
                 {
                     BRDragData dragData;
                     dragData.SetSerialisedData(static_cast<unsigned char const*>(bytes),
                                                static_cast<unsigned long>(size));
                     carried.SetDragData(dragData);
                 });
    }
    event.dragObject = carried;
}

// ---- BRWinDragObjectImp

BRWinDragObjectImp::BRWinDragObjectImp(BRWinDragObjectImp const& other)
    : BRDragObjectImp(other), m_dataObject(other.m_dataObject)
{
    if (m_dataObject)
        m_dataObject->AddRef();
}

BRWinDragObjectImp::~BRWinDragObjectImp()
{
    if (m_dataObject)
        m_dataObject->Release();
}

BRDragObjectImp& BRWinDragObjectImp::operator=(BRDragObjectImp const& other)
{
    BRDragObjectImp::operator=(other);
    auto const* win = dynamic_cast<BRWinDragObjectImp const*>(&other);
    if (win && win != this && win->m_dataObject != m_dataObject)
    {
        if (win->m_dataObject)
            win->m_dataObject->AddRef();
        if (m_dataObject)
            m_dataObject->Release();
        m_dataObject = win->m_dataObject;
    }
    return *this;
}

bool BRWinDragObjectImp::Add(UINT format, void const* bytes, std::size_t size, std::size_t allocated)
{
    HGLOBAL const block = BRWNewGlobalBlock(bytes, size, allocated);
    if (!block)
        return false;
    if (!m_dataObject)
        m_dataObject = new BRWinCOMDataObject;
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block;
    m_dataObject->AddFormat(FormatOf(format), medium);
    return true;
}

bool BRWinDragObjectImp::AddStandardText(std::string const& text)
{
    return Add(CF_TEXT, text.data(), text.size(), text.size() + 1);
}

bool BRWinDragObjectImp::SetDragImage(BRBitmap const&, BRPoint const&)
{
    return false;
}

bool BRWinDragObjectImp::SetupCoreData()
{
    BRWinDragManagerImp* manager = DragManagerImp();
    unsigned int const format = manager ? manager->GetDragFormat() : 0;
    if (!format || !abstraction)
        return false;
    unsigned long size = 0;
    unsigned char const* bytes = abstraction->GetDragData().Serialise(size);
    return bytes && size > 0 && Add(format, bytes, size, size);
}

} // namespace Brumm::details
