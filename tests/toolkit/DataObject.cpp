/*
 * Offers a fixed block of bytes in one clipboard format through the COM interface that drop
 * targets read. The two Make functions lay out the bytes as the format demands and move them into
 * a DataObject. A target asks QueryGetData whether the format suits it and fetches the bytes with
 * GetData, which applies the same check first.
 */
#include "tests/toolkit/DataObject.h"

#include <cstring>

#include <shlobj.h>

namespace testdrop {
namespace {

class DataObject final : public IDataObject {
 public:
  DataObject(CLIPFORMAT format, std::vector<char> bytes) : format_(format), bytes_(std::move(bytes)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
      *object = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the object, and references_ with it, is gone after the
    // delete.
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    // A fresh block for each call, since the receiver frees what it gets and bytes_ must survive
    // for the next request.
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, bytes_.size());
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(::GlobalLock(copy), bytes_.data(), bytes_.size());
    ::GlobalUnlock(copy);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    // Null here leaves it to the receiver to free the block, as ReleaseStgMedium does.
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    // tymed is a set of bits, so a request that lists global memory among other media is accepted
    // too.
    if (!format || format->cfFormat != format_ || !(format->tymed & TYMED_HGLOBAL)) {
      return DV_E_FORMATETC;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

 private:
  ULONG references_ = 1;
  CLIPFORMAT format_;
  std::vector<char> bytes_;
};

}  // namespace

IDataObject* MakeFileDrop(const std::vector<std::wstring>& paths) {
  DROPFILES header = {};
  // The offset of the path list from the start of the block: it follows the header directly.
  header.pFiles = sizeof(DROPFILES);
  header.fWide = TRUE;
  std::vector<char> bytes(reinterpret_cast<char*>(&header),
                          reinterpret_cast<char*>(&header) + sizeof(header));
  for (const auto& path : paths) {
    const char* start = reinterpret_cast<const char*>(path.c_str());
    // The + 1 takes in the string's own closing zero, which separates the paths: "D:\a" has 4
    // characters and adds 5 wide ones.
    bytes.insert(bytes.end(), start, start + (path.size() + 1) * sizeof(wchar_t));
  }
  // One more wide zero ends the list, so two paths a and b are stored as a, 0, b, 0, 0.
  bytes.insert(bytes.end(), sizeof(wchar_t), '\0');
  return new DataObject(CF_HDROP, std::move(bytes));
}

IDataObject* MakeTextDrop(const std::string& text) {
  std::vector<char> bytes(text.begin(), text.end());
  bytes.push_back('\0');
  return new DataObject(CF_TEXT, std::move(bytes));
}

}  // namespace testdrop
