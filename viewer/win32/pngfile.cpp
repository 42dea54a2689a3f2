/*
 * Encodes a GDI bitmap as a single PNG frame through a chain of WIC objects: a bitmap source, a
 * file stream, an encoder on that stream and the frame. Each step runs only while hr holds
 * success, so the first failure skips the rest and is what the caller gets; the ComPtrs release
 * whatever was created.
 */
#include "pngfile.h"

#include <wincodec.h>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

HRESULT writePng(HBITMAP bitmap, UINT dpi, const wchar_t *path)
{
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmap> source;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(&factory));
    // The DIB's fourth byte is no alpha: GDI leaves it 0.
    if (SUCCEEDED(hr))
        hr = factory->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapIgnoreAlpha, &source);
    UINT width = 0, height = 0;
    if (SUCCEEDED(hr))
        hr = source->GetSize(&width, &height);
    if (SUCCEEDED(hr))
        hr = factory->CreateStream(&stream);
    // The steps before this one leave the file at path untouched.
    if (SUCCEEDED(hr))
        hr = stream->InitializeFromFilename(path, GENERIC_WRITE);
    if (SUCCEEDED(hr))
        hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
    if (SUCCEEDED(hr))
        hr = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr))
        hr = encoder->CreateNewFrame(&frame, nullptr);
    if (SUCCEEDED(hr))
        hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr))
        hr = frame->SetSize(width, height);
    if (SUCCEEDED(hr))
        hr = frame->SetResolution(dpi, dpi);
    // In and out: SetPixelFormat replaces it with the nearest format the encoder supports.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(hr))
        hr = frame->SetPixelFormat(&format);
    // WriteSource converts the pixels to the format the encoder settled on.
    if (SUCCEEDED(hr))
        hr = frame->WriteSource(source.Get(), nullptr);
    // The frame has to be committed before the encoder, whose commit completes the file.
    if (SUCCEEDED(hr))
        hr = frame->Commit();
    if (SUCCEEDED(hr))
        hr = encoder->Commit();
    return hr;
}
