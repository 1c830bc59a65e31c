// Pictures decoded with WIC at the size they are shown.
//
// The chain: the file's first frame, pre-scaled by the decoder itself where it can (a JPEG
// decoder's DCT scaling, reached through IWICBitmapSourceTransform), converted to 32bppBGR and
// scaled to the asked size in the stored orientation; each of these stages pulls rows from the
// one before, so the chain never holds a large photo at full size in 32-bit pixels. The result,
// copied out at the shown size, is then turned upright by its EXIF orientation.
#include "platform/win32/media/picture_decoder.h"

#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

#include "media/exif_orientation.h"
#include "media/jpeg_pieces.h"
#include "platform/win32/media/file_source.h"

namespace orvak::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// IWICBitmapSourceTransform, which mingw-w64's wincodec.h does not declare. The layout is the
// platform's; only the decoder's own implementation is ever called through it.
struct IWICBitmapSourceTransform : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT width, UINT height,
                                                 WICPixelFormatGUID* format,
                                                 WICBitmapTransformOptions transform, UINT stride,
                                                 UINT buffer_size, BYTE* buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestSize(UINT* width, UINT* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID* format) = 0;
    virtual HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions transform,
                                                           BOOL* supported) = 0;
};
// clang-format off
constexpr IID kIidBitmapSourceTransform = {
    0x3b16811b, 0x6a43, 0x4ec9, {0xb7, 0x13, 0x3d, 0x5a, 0x0c, 0x13, 0xb9, 0x40}};
// clang-format on

// The rows copied out of the scaler at a time.
constexpr UINT kBandRows = 32;

// The first bytes of a JPEG in which its EXIF block (one segment of at most 64 KiB near the
// start) is looked for, where the decoder's metadata reader finds none.
constexpr std::size_t kExifBytes = 256 * 1024;

// The EXIF orientation tag (274) of a JPEG, 1 to 8; 1 (upright) when absent or unreadable.
// The decoder's metadata reader is asked first; where it has nothing (some decoders expose no
// metadata blocks at all), the file's own header segments are read.
int ExifOrientation(picture::ByteSource& file, IWICBitmapDecoder& decoder,
                    IWICBitmapFrameDecode& frame) {
    GUID container{};
    if (FAILED(decoder.GetContainerFormat(&container)) || container != GUID_ContainerFormatJpeg)
        return 1;
    int orientation = 0;
    ComPtr<IWICMetadataQueryReader> reader;
    if (SUCCEEDED(frame.GetMetadataQueryReader(&reader))) {
        PROPVARIANT value;
        PropVariantInit(&value);
        if (SUCCEEDED(reader->GetMetadataByName(L"/app1/ifd/{ushort=274}", &value))) {
            if (value.vt == VT_UI2)
                orientation = value.uiVal;
            else if (value.vt == VT_UI4)
                orientation = static_cast<int>(value.ulVal);
        }
        PropVariantClear(&value);
    }
    if (orientation < 1 || orientation > 8) {
        std::vector<std::uint8_t> head(kExifBytes);
        head.resize(file.ReadAt(0, head));
        orientation = media::ExifOrientationOfJpeg(head);
    }
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

// What a decoding thread keeps of WIC between its pictures (BeginDecodingThread).
struct ThreadWic {
    ComPtr<IWICImagingFactory> factory;
    // The class object of each format's decoder, by picture::Format; made at its first picture.
    ComPtr<IClassFactory> decoders[3];
};
thread_local ThreadWic* thread_wic = nullptr;

const CLSID& DecoderClass(picture::Format format) {
    switch (format) {
        case picture::Format::Gif: return CLSID_WICGifDecoder;
        case picture::Format::Bmp: return CLSID_WICBmpDecoder;
        case picture::Format::Jpeg: break;
    }
    return CLSID_WICJpegDecoder;
}

ComPtr<IWICImagingFactory> ImagingFactory() {
    if (thread_wic && thread_wic->factory) return thread_wic->factory;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory))))
        return nullptr;
    if (thread_wic) thread_wic->factory = factory;
    return factory;
}

// A new decoder of `format`, from the thread's class object where it keeps one; null when the
// system has none.
ComPtr<IWICBitmapDecoder> NewDecoder(picture::Format format) {
    ComPtr<IWICBitmapDecoder> decoder;
    const CLSID& clsid = DecoderClass(format);
    if (!thread_wic) {
        if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&decoder))))
            return nullptr;
        return decoder;
    }
    ComPtr<IClassFactory>& kept = thread_wic->decoders[static_cast<int>(format)];
    if (!kept &&
        FAILED(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&kept))))
        return nullptr;
    if (FAILED(kept->CreateInstance(nullptr, IID_PPV_ARGS(&decoder)))) return nullptr;
    return decoder;
}

// The file opened by the decoder of the format its header names; where the system has no such
// decoder, by whichever of WIC's decoders recognises it.
ComPtr<IWICBitmapDecoder> OpenDecoder(IWICImagingFactory& factory, const std::wstring& path,
                                      picture::Format format) {
    ComPtr<IWICBitmapDecoder> decoder = NewDecoder(format);
    if (!decoder) {
        if (FAILED(factory.CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder)))
            return nullptr;
        return decoder;
    }
    ComPtr<IWICStream> stream;
    if (FAILED(factory.CreateStream(&stream)) ||
        FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_READ)) ||
        FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)))
        return nullptr;
    return decoder;
}

// A 16 x 16 grey baseline JPEG, to ask the decoder what it offers.
constexpr std::uint8_t kTinyJpeg[] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x10, 0x0b, 0x0c, 0x0e, 0x0c,
    0x0a, 0x10, 0x0e, 0x0d, 0x0e, 0x12, 0x11, 0x10, 0x13, 0x18, 0x28, 0x1a, 0x18, 0x16, 0x16,
    0x18, 0x31, 0x23, 0x25, 0x1d, 0x28, 0x3a, 0x33, 0x3d, 0x3c, 0x39, 0x33, 0x38, 0x37, 0x40,
    0x48, 0x5c, 0x4e, 0x40, 0x44, 0x57, 0x45, 0x37, 0x38, 0x50, 0x6d, 0x51, 0x57, 0x5f, 0x62,
    0x67, 0x68, 0x67, 0x3e, 0x4d, 0x71, 0x79, 0x70, 0x64, 0x78, 0x5c, 0x65, 0x67, 0x63, 0xff,
    0xc0, 0x00, 0x0b, 0x08, 0x00, 0x10, 0x00, 0x10, 0x01, 0x01, 0x11, 0x00, 0xff, 0xc4, 0x00,
    0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x01, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00,
    0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0x80, 0x3f, 0xff, 0xd9};

// True when the JPEG decoder's frames offer IWICBitmapSourceTransform. Where anything fails on
// the way the answer is no: the budget is then reckoned for a decode at full size.
bool JpegDecoderScales() {
    // COM for the question, if the thread has none yet; a thread in either apartment serves.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    bool scales = false;
    {
        ComPtr<IWICImagingFactory> factory;
        ComPtr<IWICStream> stream;
        ComPtr<IWICBitmapDecoder> decoder;
        ComPtr<IWICBitmapFrameDecode> frame;
        ComPtr<IWICBitmapSourceTransform> transform;
        scales =
            SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_PPV_ARGS(&factory))) &&
            SUCCEEDED(factory->CreateStream(&stream)) &&
            SUCCEEDED(stream->InitializeFromMemory(const_cast<BYTE*>(kTinyJpeg),
                                                   static_cast<DWORD>(sizeof kTinyJpeg))) &&
            SUCCEEDED(factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                       WICDecodeMetadataCacheOnDemand, &decoder)) &&
            SUCCEEDED(decoder->GetFrame(0, &frame)) &&
            SUCCEEDED(frame->QueryInterface(kIidBitmapSourceTransform,
                                            reinterpret_cast<void**>(transform.GetAddressOf())));
    }
    if (SUCCEEDED(init)) CoUninitialize();
    return scales;
}

// The steps that turn a picture stored in `orientation` upright: a clockwise turn, then a
// mirror. Two flip-rotators rather than one with both bits, so that the order is ours.
struct UprightSteps {
    WICBitmapTransformOptions turn = WICBitmapTransformRotate0;
    WICBitmapTransformOptions mirror = WICBitmapTransformRotate0;
};

UprightSteps StepsFor(int orientation) {
    switch (orientation) {
        case 2: return {WICBitmapTransformRotate0, WICBitmapTransformFlipHorizontal};
        case 3: return {WICBitmapTransformRotate180, WICBitmapTransformRotate0};
        case 4: return {WICBitmapTransformRotate0, WICBitmapTransformFlipVertical};
        case 5: return {WICBitmapTransformRotate90, WICBitmapTransformFlipHorizontal};
        case 6: return {WICBitmapTransformRotate90, WICBitmapTransformRotate0};
        case 7: return {WICBitmapTransformRotate270, WICBitmapTransformFlipHorizontal};
        case 8: return {WICBitmapTransformRotate270, WICBitmapTransformRotate0};
        default: return {};
    }
}

bool SwapsAxes(int orientation) { return orientation >= 5; }

// The frame pre-scaled by its decoder towards width x height (stored orientation), where the
// decoder scales natively; the frame itself otherwise. Never smaller than asked, so the final
// scaler only shrinks or stretches from at least the shown size.
ComPtr<IWICBitmapSource> PreScaled(IWICImagingFactory& factory, IWICBitmapFrameDecode& frame,
                                   UINT width, UINT height) {
    ComPtr<IWICBitmapSource> whole(&frame);
    ComPtr<IWICBitmapSourceTransform> transform;
    if (FAILED(frame.QueryInterface(kIidBitmapSourceTransform,
                                    reinterpret_cast<void**>(transform.GetAddressOf()))))
        return whole;

    UINT full_width = 0, full_height = 0;
    if (FAILED(frame.GetSize(&full_width, &full_height))) return whole;
    if (width >= full_width || height >= full_height) return whole;
    UINT scaled_width = width, scaled_height = height;
    if (FAILED(transform->GetClosestSize(&scaled_width, &scaled_height)) || scaled_width < width ||
        scaled_height < height || scaled_width >= full_width || scaled_height >= full_height)
        return whole;

    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    if (FAILED(transform->GetClosestPixelFormat(&format))) return whole;
    UINT bytes_per_pixel = 0;
    if (format == GUID_WICPixelFormat32bppBGR)
        bytes_per_pixel = 4;
    else if (format == GUID_WICPixelFormat24bppBGR)
        bytes_per_pixel = 3;
    else
        return whole;

    const std::size_t size =
        std::size_t{(scaled_width * bytes_per_pixel + 3u) & ~3u} * scaled_height;
    if (size > std::numeric_limits<UINT>::max()) return whole;
    // The decoder writes the reduced picture straight into the bitmap's own memory: it is held
    // once, as the budget reckons it, not also in a buffer copied from.
    ComPtr<IWICBitmap> bitmap;
    if (FAILED(factory.CreateBitmap(scaled_width, scaled_height, format, WICBitmapCacheOnLoad,
                                    &bitmap)))
        return whole;
    {
        const WICRect all{0, 0, static_cast<INT>(scaled_width), static_cast<INT>(scaled_height)};
        ComPtr<IWICBitmapLock> lock;
        UINT stride = 0, held = 0;
        BYTE* pixels = nullptr;
        WICPixelFormatGUID written = format;
        if (FAILED(bitmap->Lock(&all, WICBitmapLockWrite, &lock)) ||
            FAILED(lock->GetStride(&stride)) || FAILED(lock->GetDataPointer(&held, &pixels)) ||
            !pixels ||
            FAILED(transform->CopyPixels(nullptr, scaled_width, scaled_height, &written,
                                         WICBitmapTransformRotate0, stride, held, pixels)) ||
            written != format)
            return whole;
    }
    return bitmap;
}

// All of `source`, which must be picture.width x picture.height 32bppBGR, into picture.pixels,
// `band` rows at a time (0: all at once). A scaler asked for all its rows at once asks the
// stages before it for the whole picture at once, and they each hold it at full size; asked for
// a band, it asks them for the rows behind that band only.
bool CopyAll(IWICBitmapSource& source, DecodedPicture& picture, UINT band = 0) {
    const auto w = static_cast<UINT>(picture.width);
    const auto h = static_cast<UINT>(picture.height);
    UINT got_width = 0, got_height = 0;
    if (FAILED(source.GetSize(&got_width, &got_height)) || got_width != w || got_height != h)
        return false;
    picture.pixels.resize(std::size_t{w} * h);
    if (band == 0) band = h;
    for (UINT top = 0; top < h; top += band) {
        const UINT rows = std::min(band, h - top);
        const WICRect rect{0, static_cast<INT>(top), static_cast<INT>(w), static_cast<INT>(rows)};
        if (FAILED(source.CopyPixels(
                &rect, w * 4u, w * rows * 4u,
                reinterpret_cast<BYTE*>(picture.pixels.data() + std::size_t{top} * w))))
            return false;
    }
    return true;
}

// `stored` turned upright by its orientation into `upright`, whose size is already set.
void TurnUpright(const DecodedPicture& stored, int orientation, DecodedPicture& upright) {
    const int sw = stored.width, sh = stored.height;
    upright.pixels.resize(static_cast<std::size_t>(upright.width) * upright.height);
    for (int y = 0; y < upright.height; ++y) {
        for (int x = 0; x < upright.width; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
                case 2: sx = sw - 1 - x; break;
                case 3:
                    sx = sw - 1 - x;
                    sy = sh - 1 - y;
                    break;
                case 4: sy = sh - 1 - y; break;
                case 5:
                    sx = y;
                    sy = x;
                    break;
                case 6:
                    sx = y;
                    sy = sh - 1 - x;
                    break;
                case 7:
                    sx = sw - 1 - y;
                    sy = sh - 1 - x;
                    break;
                case 8:
                    sx = sw - 1 - y;
                    sy = x;
                    break;
                default: break;
            }
            upright.pixels[static_cast<std::size_t>(y) * upright.width + x] =
                stored.pixels[static_cast<std::size_t>(sy) * sw + sx];
        }
    }
}

}  // namespace

OwnedBitmap BitmapOf(const DecodedPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height)
        return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    OwnedBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return {};
    std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(std::uint32_t));
    return bitmap;
}

const picture::Decoder& WicDecoder() {
    static const picture::Decoder decoder{.scales_jpeg = JpegDecoderScales(),
                                          .frame_bytes_per_pixel = 4};
    return decoder;
}

void BeginDecodingThread() {
    if (!thread_wic) thread_wic = new ThreadWic;
}

void EndDecodingThread() { delete std::exchange(thread_wic, nullptr); }

bool AdmitPicture(const std::wstring& path, int width, int height) {
    return PictureCost(path, width, height).has_value();
}

std::optional<std::uint64_t> PictureCost(const std::wstring& path, int width, int height) {
    FileSource file(path);
    if (!file) return std::nullopt;
    const auto header = picture::ReadHeader(file);  // once: it may lie far into the file
    if (!header || !picture::WithinBudget(*header, width, height, WicDecoder()))
        return std::nullopt;
    return picture::DecodeBytes(*header, width, height, WicDecoder());
}

std::optional<DecodedPicture> DecodePicture(const std::wstring& path, int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    // Decided from the header before WIC sees the file: some JPEG decoders decode the whole
    // picture as soon as it is opened, trusting the size its header claims.
    FileSource file(path);
    if (!file) return std::nullopt;
    const auto header = picture::ReadHeader(file);
    // Nor is a JPEG that its metadata cuts into more pieces than a real file has, as on the
    // other build (picture::JpegPieces).
    if (!header || !picture::WithinBudget(*header, width, height, WicDecoder()) ||
        picture::TooManyScans(file, *header) || picture::GifFramesOverBudget(file, *header) ||
        !picture::JpegPieces(file, *header))
        return std::nullopt;
    const auto out_width = static_cast<UINT>(width);
    const auto out_height = static_cast<UINT>(height);
    if (std::size_t{out_width} * out_height * 4u > std::numeric_limits<UINT>::max())
        return std::nullopt;

    const ComPtr<IWICImagingFactory> factory = ImagingFactory();
    if (!factory) return std::nullopt;
    const ComPtr<IWICBitmapDecoder> decoder = OpenDecoder(*factory.Get(), path, header->format);
    if (!decoder) return std::nullopt;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, &frame))) return std::nullopt;

    const int orientation = ExifOrientation(file, *decoder.Get(), *frame.Get());
    // The size to scale to before the picture is turned upright.
    const UINT stored_width = SwapsAxes(orientation) ? out_height : out_width;
    const UINT stored_height = SwapsAxes(orientation) ? out_width : out_height;

    ComPtr<IWICBitmapSource> source =
        PreScaled(*factory.Get(), *frame.Get(), stored_width, stored_height);

    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(source.Get(), GUID_WICPixelFormat32bppBGR,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return std::nullopt;
    source = converter;

    ComPtr<IWICBitmapScaler> scaler;
    if (FAILED(factory->CreateBitmapScaler(&scaler)) ||
        FAILED(scaler->Initialize(source.Get(), stored_width, stored_height,
                                  WICBitmapInterpolationModeFant)))
        return std::nullopt;
    source = scaler;

    DecodedPicture stored;
    stored.width = static_cast<int>(stored_width);
    stored.height = static_cast<int>(stored_height);
    if (!CopyAll(*source.Get(), stored, kBandRows)) return std::nullopt;
    if (orientation == 1) return stored;

    // Turned upright by WIC's flip-rotator where it can; by hand where it cannot (some
    // implementations only flip vertically). Either way from the shown-size copy, never from
    // the decoder again.
    DecodedPicture upright;
    upright.width = width;
    upright.height = height;
    ComPtr<IWICBitmap> bitmap;
    if (SUCCEEDED(factory->CreateBitmapFromMemory(
            stored_width, stored_height, GUID_WICPixelFormat32bppBGR, stored_width * 4u,
            stored_width * stored_height * 4u, reinterpret_cast<BYTE*>(stored.pixels.data()),
            &bitmap))) {
        source = bitmap;
        const UprightSteps steps = StepsFor(orientation);
        bool ready = true;
        for (WICBitmapTransformOptions step : {steps.turn, steps.mirror}) {
            if (step == WICBitmapTransformRotate0) continue;
            ComPtr<IWICBitmapFlipRotator> rotator;
            if (FAILED(factory->CreateBitmapFlipRotator(&rotator)) ||
                FAILED(rotator->Initialize(source.Get(), step))) {
                ready = false;
                break;
            }
            source = rotator;
        }
        if (ready && CopyAll(*source.Get(), upright)) return upright;
    }
    TurnUpright(stored, orientation, upright);
    return upright;
}

}  // namespace orvak::win32
