#include "framework/win32/images.h"

#include "framework/win32/common_controls.h"

#include <cstdint>
#include <cstring>
#include <vector>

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

HBITMAP MakeDib(const uint32_t* argb, int size) {
  BITMAPINFO bi = TopDownDib32(size, size);
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp || !bits) return bmp;
  // BGRA in memory is 0xAARRGGBB as a little-endian word.
  std::memcpy(bits, argb, sizeof(uint32_t) * size * size);
  return bmp;
}

// The AND mask from the alpha: clear where a pixel is. The system draws by the
// alpha and passes the mask by, but for an image all clear (a placeholder),
// which it takes for one without alpha and draws by the mask.
HBITMAP MakeMask(const uint32_t* argb, int size) {
  const int stride = (size + 15) / 16 * 2;  // rows of whole 16-bit words
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * size, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if ((argb[y * size + x] >> 24) == 0) bits[static_cast<size_t>(y) * stride + x / 8] |= 0x80 >> (x % 8);
  return CreateBitmap(size, size, 1, 1, bits.data());
}

}  // namespace

Icon Centred(const fw::Image& image, int size) {
  if (size <= fw::Image::kSize) return MakeIcon(image);
  fw::Image::Rendition r{size, std::vector<uint32_t>(static_cast<size_t>(size) * size)};
  const int at = (size - fw::Image::kSize) / 2;
  for (int y = 0; y < fw::Image::kSize; ++y)
    for (int x = 0; x < fw::Image::kSize; ++x) r.argb[static_cast<size_t>(y + at) * size + x + at] = image.At(x, y);
  fw::Image framed;
  framed.renditions.push_back(std::move(r));
  return MakeIcon(framed, size);
}

int IconSide(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return 0;
  // Both bitmaps are copies made for us.
  Bitmap color(info.hbmColor), mask(info.hbmMask);
  BITMAP bm{};
  if (!GetObjectW(color ? color.Get() : mask.Get(), sizeof(bm), &bm)) return 0;
  return bm.bmWidth;
}

Icon MakeIcon(const fw::Image& image, int size) {
  const fw::Image::Rendition* rendition = size == fw::Image::kSize ? nullptr : image.RenditionOf(size);
  const int side = rendition ? size : fw::Image::kSize;
  Bitmap color(MakeDib(rendition ? rendition->argb.data() : image.argb.data(), side));
  Bitmap mask(MakeMask(rendition ? rendition->argb.data() : image.argb.data(), side));
  if (!color || !mask) return Icon();
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = color.Get();
  info.hbmMask = mask.Get();
  return Icon(CreateIconIndirect(&info));  // copies both bitmaps
}


SystemImageList MakeCheckBoxImages(int size) {
  const int kSize = size;
  SystemImageList list(common_controls::Create(kSize, kSize, ILC_COLOR32, 3, 0));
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
      // The box fills the square but for a margin, wider at a higher DPI.
      const int in = kSize / 16;
      RECT box{in, in, kSize - 2 * in, kSize - 2 * in};
      DrawFrameControl(dc.Get(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (state == 2 ? DFCS_CHECKED : 0));
    }
    GdiFlush();
    // GDI leaves the alpha bytes empty: the whole square is opaque.
    auto* px = static_cast<uint32_t*>(bits);
    for (int i = 0; i < kSize * kSize; ++i) px[i] |= 0xFF000000u;
    SelectObject(dc.Get(), old);
    common_controls::Add(list.Get(), bmp.Get(), nullptr);
  }
  return list;
}

namespace {

// The list's rendition of one image; an empty slot keeps the indexes aligned.
Icon ListIcon(const fw::Image& image, int size) {
  Icon icon = MakeIcon(image, size);
  // An image without a rendition of this size: its 16 pixels, centred.
  if (icon && IconSide(icon.Get()) != size) icon = Centred(image, size);
  return icon ? std::move(icon) : MakeIcon(fw::Image{});
}

}  // namespace

void UpdateSystemImageList(HIMAGELIST list, const fw::ImageList& images, uint64_t since, int size) {
  const int count = common_controls::Count(list);
  if (images.ReshapedSince(since) || count > images.Count()) return FillSystemImageList(list, images, size);
  // Icons that arrive one by one replace their own slot; the rest stay.
  for (int i = 0; i < images.Count(); ++i) {
    if (i < count && !images.ChangedSince(i, since)) continue;
    Icon icon = ListIcon(*images.Get(i), size);
    common_controls::ReplaceIcon(list, i < count ? i : -1, icon.Get());
  }
}

// The pixels the list shows for one image at `size`: its rendition of that
// size, or its 16 pixels centred (never stretched).
void ListPixels(const fw::Image& image, int size, uint32_t* strip, int stripWidth) {
  const fw::Image::Rendition* rendition = size == fw::Image::kSize ? nullptr : image.RenditionOf(size);
  const int at = rendition || size < fw::Image::kSize ? 0 : (size - fw::Image::kSize) / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      uint32_t px = 0;
      if (rendition)
        px = rendition->argb[static_cast<size_t>(y) * size + x];
      else if (x >= at && y >= at && x - at < fw::Image::kSize && y - at < fw::Image::kSize)
        px = image.At(x - at, y - at);
      strip[static_cast<size_t>(y) * stripWidth + x] = px;
    }
  }
}

void FillSystemImageList(HIMAGELIST list, const fw::ImageList& images, int size) {
  common_controls::RemoveAll(list);
  const int count = images.Count();
  if (count == 0 || size <= 0) return;
  // One strip of every image and one of its mask, added in one call: an icon
  // made and added for each image costs milliseconds apiece, seconds for a
  // thousand links the first time the options window shows them.
  const int width = size * count;
  BITMAPINFO bi = TopDownDib32(width, size);
  void* bits = nullptr;
  Bitmap strip(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!strip || !bits) return;
  auto* argb = static_cast<uint32_t*>(bits);
  for (int i = 0; i < count; ++i) ListPixels(*images.Get(i), size, argb + static_cast<size_t>(i) * size, width);
  // The AND mask from the alpha, as MakeMask makes it for one icon.
  const int stride = (width + 15) / 16 * 2;
  std::vector<uint8_t> maskBits(static_cast<size_t>(stride) * size, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < width; ++x)
      if ((argb[static_cast<size_t>(y) * width + x] >> 24) == 0)
        maskBits[static_cast<size_t>(y) * stride + x / 8] |= 0x80 >> (x % 8);
  Bitmap mask(CreateBitmap(width, size, 1, 1, maskBits.data()));
  if (!mask) return;
  common_controls::Add(list, strip.Get(), mask.Get());
}

SystemImageList MakeSystemImageList(const fw::ImageList& images, int size) {
  SystemImageList list(common_controls::Create(size, size, ILC_COLOR32 | ILC_MASK, images.Count(), 8));
  if (list) FillSystemImageList(list.Get(), images, size);
  return list;
}

}  // namespace win32
