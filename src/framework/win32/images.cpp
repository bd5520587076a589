#include "framework/win32/images.h"

#include <cstring>

namespace win32 {

BITMAPINFO TopDownDib32(int width, int height) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

namespace {

HBITMAP MakeDib(const fw::Image& image) {
  BITMAPINFO bi = TopDownDib32(fw::Image::kSize, fw::Image::kSize);
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp || !bits) return bmp;
  auto* out = static_cast<uint32_t*>(bits);
  for (int i = 0; i < fw::Image::kSize * fw::Image::kSize; ++i) {
    out[i] = image.argb[i];  // BGRA in memory is 0xAARRGGBB as a little-endian word
  }
  return bmp;
}

}  // namespace

Icon MakeIcon(const fw::Image& image) {
  Bitmap color(MakeDib(image));
  Bitmap mask(CreateBitmap(fw::Image::kSize, fw::Image::kSize, 1, 1, nullptr));
  if (!color || !mask) return Icon();
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = color.Get();
  info.hbmMask = mask.Get();
  return Icon(CreateIconIndirect(&info));  // copies both bitmaps
}


bool MeasureMenuImage(LPARAM lp) {
  auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
  if (mi->CtlType != ODT_MENU || !mi->itemData) return false;
  mi->itemWidth = fw::Image::kSize;
  mi->itemHeight = fw::Image::kSize;
  return true;
}

bool DrawMenuImage(LPARAM lp) {
  auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
  if (di->CtlType != ODT_MENU || !di->itemData) return false;
  const int top = di->rcItem.top + (di->rcItem.bottom - di->rcItem.top - fw::Image::kSize) / 2;
  DrawIconEx(di->hDC, di->rcItem.left, top, reinterpret_cast<HICON>(di->itemData), fw::Image::kSize,
             fw::Image::kSize, 0, nullptr, DI_NORMAL);
  return true;
}

SystemImageList MakeCheckBoxImages() {
  constexpr int kSize = fw::Image::kSize;
  SystemImageList list(ImageList_Create(kSize, kSize, ILC_COLOR32, 3, 0));
  if (!list) return list;
  for (int state = 0; state < 3; ++state) {
    BITMAPINFO bi = TopDownDib32(kSize, kSize);
    void* bits = nullptr;
    Bitmap bmp(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    MemoryDc dc(CreateCompatibleDC(nullptr));
    if (!bmp || !bits || !dc) continue;
    HGDIOBJ old = SelectObject(dc.Get(), bmp.Get());
    RECT all{0, 0, kSize, kSize};
    FillRect(dc.Get(), &all, GetSysColorBrush(COLOR_WINDOW));
    if (state > 0) {
      RECT box{1, 1, kSize - 2, kSize - 2};
      DrawFrameControl(dc.Get(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (state == 2 ? DFCS_CHECKED : 0));
    }
    GdiFlush();
    // GDI leaves the alpha bytes empty: the whole square is opaque.
    auto* px = static_cast<uint32_t*>(bits);
    for (int i = 0; i < kSize * kSize; ++i) px[i] |= 0xFF000000u;
    SelectObject(dc.Get(), old);
    ImageList_Add(list.Get(), bmp.Get(), nullptr);
  }
  return list;
}

void UpdateSystemImageList(HIMAGELIST list, const fw::ImageList& images, uint64_t since) {
  const int count = ImageList_GetImageCount(list);
  if (images.ReshapedSince(since) || count > images.Count()) return FillSystemImageList(list, images);
  // Icons that arrive one by one replace their own slot; the rest stay.
  for (int i = 0; i < images.Count(); ++i) {
    if (i < count && !images.ChangedSince(i, since)) continue;
    Icon icon = MakeIcon(*images.Get(i));
    if (!icon) icon = MakeIcon(fw::Image{});
    ImageList_ReplaceIcon(list, i < count ? i : -1, icon.Get());
  }
}

void FillSystemImageList(HIMAGELIST list, const fw::ImageList& images) {
  ImageList_RemoveAll(list);
  for (int i = 0; i < images.Count(); ++i) {
    Icon icon = MakeIcon(*images.Get(i));
    // The list copies the icon; an empty slot keeps the indexes aligned.
    if (!icon || ImageList_AddIcon(list, icon.Get()) < 0) {
      Icon blank = MakeIcon(fw::Image{});
      ImageList_AddIcon(list, blank.Get());
    }
  }
}

SystemImageList MakeSystemImageList(const fw::ImageList& images) {
  SystemImageList list(ImageList_Create(fw::Image::kSize, fw::Image::kSize, ILC_COLOR32 | ILC_MASK,
                                        images.Count(), 8));
  if (list) FillSystemImageList(list.Get(), images);
  return list;
}

}  // namespace win32
