#pragma once

#include <windows.h>
#include <commctrl.h>

#include <utility>

namespace krumel {

// Owns one GDI or USER object and releases it with the function its kind asks for.
template <typename Handle, auto Release>
class GdiHandle {
 public:
  GdiHandle() = default;
  explicit GdiHandle(Handle handle) : handle_(handle) {}
  ~GdiHandle() { Reset(); }
  GdiHandle(GdiHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  GdiHandle& operator=(GdiHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  GdiHandle(const GdiHandle&) = delete;
  GdiHandle& operator=(const GdiHandle&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Gives the handle up, for objects that a window takes over (a menu bar attached to a form).
  Handle release() { return std::exchange(handle_, nullptr); }
  void Reset(Handle handle = nullptr) {
    const Handle old = std::exchange(handle_, handle);
    if (old != nullptr) Release(old);
  }

 private:
  Handle handle_ = nullptr;
};

inline void DeleteGdiObject(HGDIOBJ object) {
  DeleteObject(object);
}
inline void DestroyIconHandle(HICON icon) {
  DestroyIcon(icon);
}
inline void DestroyImageList(HIMAGELIST list) {
  ImageList_Destroy(list);
}
inline void DestroyMenuHandle(HMENU menu) {
  DestroyMenu(menu);
}

using UniqueFont = GdiHandle<HFONT, DeleteGdiObject>;
using UniqueBrush = GdiHandle<HBRUSH, DeleteGdiObject>;
using UniqueIcon = GdiHandle<HICON, DestroyIconHandle>;
using UniqueImageList = GdiHandle<HIMAGELIST, DestroyImageList>;
using UniqueMenu = GdiHandle<HMENU, DestroyMenuHandle>;

}  // namespace krumel
