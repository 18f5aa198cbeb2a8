/*
 * Takes files dropped on a window and hands their paths to the unit's handler as one text.
 * RegisterDropTarget puts a DropSink in charge of the window. During a drag the sink settles in
 * DragEnter whether the data holds files, repeats that answer in DragOver, and on Drop reads the
 * paths and raises the unit's event. OnWindowGone undoes the registration and must run while the
 * window still exists.
 */
#include "base/Win32.h"

#include <shellapi.h>

#include "toolkit/Units.h"

namespace toolkit {

// What the drag-and-drop service talks to. It takes files (CF_HDROP) only, and never
// answers with a move: the source must not delete what was dropped here.
class DropSink final : public IDropTarget {
 public:
  explicit DropSink(DropTarget* unit) : unit_(unit) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
      *object = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ::InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the member is gone once the object deletes itself.
    LONG left = ::InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    accepting_ = HoldsFiles(data);
    return Answer(effect);
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    return Answer(effect);
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    accepting_ = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    accepting_ = false;
    Text dropped;
    int count = 0;
    if (HoldsFiles(data)) count = DroppedPaths(data, dropped);
    if (count == 0) {
      if (effect) *effect = DROPEFFECT_NONE;
      return S_OK;
    }
    if (effect) *effect = Effect(*effect);
    unit_->RaiseFilesDropped(dropped);
    return S_OK;
  }

 private:
  static FORMATETC FilesFormat() { return {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

  static bool HoldsFiles(IDataObject* data) {
    FORMATETC format = FilesFormat();
    return data && data->QueryGetData(&format) == S_OK;
  }

  // On entry the effect holds what the source allows, on return the one chosen: copy if allowed,
  // else link, else none.
  static DWORD Effect(DWORD allowed) {
    if (allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
    if (allowed & DROPEFFECT_LINK) return DROPEFFECT_LINK;
    return DROPEFFECT_NONE;
  }

  HRESULT Answer(DWORD* effect) const {
    if (!effect) return E_INVALIDARG;
    *effect = accepting_ ? Effect(*effect) : DROPEFFECT_NONE;
    return S_OK;
  }

  // One path alone, or every path followed by CR LF; in the ANSI code page, in the
  // order of the drop. Gives the number of paths.
  static int DroppedPaths(IDataObject* data, Text& dropped) {
    FORMATETC format = FilesFormat();
    STGMEDIUM medium = {};
    if (FAILED(data->GetData(&format, &medium))) return 0;
    int count = 0;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
      auto drop = static_cast<HDROP>(medium.hGlobal);
      UINT files = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
      std::vector<Text> paths;
      for (UINT i = 0; i < files; ++i) {
        UINT length = ::DragQueryFileA(drop, i, nullptr, 0);
        // One byte more than the path, for the closing zero that resize then cuts off: a path of 4
        // bytes is read into 5 and ends as 4.
        Text path(length + 1, '\0');
        UINT got = ::DragQueryFileA(drop, i, path.data(), length + 1);
        path.resize(got);
        paths.push_back(std::move(path));
      }
      count = static_cast<int>(paths.size());
      if (count == 1) {
        dropped = paths[0];
      } else {
        for (const auto& path : paths) dropped += path + "\r\n";
      }
    }
    ::ReleaseStgMedium(&medium);
    return count;
  }

  // Starts at 1 for the reference its creator holds.
  LONG references_ = 1;
  DropTarget* unit_;
  bool accepting_ = false;
};

DropTarget::~DropTarget() = default;

void DropTarget::RaiseFilesDropped(const Text& text) {
  if (onFilesDropped_) onFilesDropped_(text);
}

void DropTarget::OnWindowGone() {
  // Revoking needs the handle, so the unit is detached last.
  if (HWND area = Handle()) ::RevokeDragDrop(area);
  sink_.Reset();
  Attach(nullptr);
}

bool RegisterDropTarget(DropTarget& unit, HWND hwnd) {
  // A unit watches one window at a time: a second call fails until OnWindowGone has detached the
  // first. The unit changes only after Windows accepts the registration, so a failure leaves it as
  // it was.
  if (unit.Handle()) return false;
  base::ComPtr<IDropTarget> sink(new DropSink(&unit));
  if (FAILED(::RegisterDragDrop(hwnd, sink.Get()))) return false;
  unit.sink_ = std::move(sink);
  unit.Attach(hwnd);
  return true;
}

}  // namespace toolkit
