/*
 * Turns the current plot into a picture or a text table and hands it to the clipboard or to a
 * file. The copy commands build the data in memory, pass it to putOnClipboard and report a failure
 * through the thread's last error, which they clear first. The save commands ask for a name, and
 * saveFile then picks the format from that name, not from the command that was chosen. Both paths
 * draw on the same form settings, and the bitmaps made on the way are deleted here.
 */
#include "exportactions.h"

#include "accessible.h"
#include "exportformat.h"
#include "layout.h"
#include "mainform.h"
#include "picture.h"
#include "pngfile.h"
#include "valuetable.h"

#include <commdlg.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string valueTable(const MainForm &form)
{
    const std::vector<std::string> captions = legendCaptions();
    // The views point into captions, which must therefore stay alive until curveValueTable has
    // returned.
    const std::vector<std::string_view> views(captions.begin(), captions.end());
    return curveValueTable(form.settings, form.displayStyle, views);
}

std::string narrow(const std::wstring &text)
{
    // The first call only measures. Since the length is passed explicitly, no terminating null is
    // counted or written.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length, nullptr,
                        nullptr);
    return utf8;
}

// The system's words for an error code or HRESULT.
std::wstring systemMessage(DWORD code)
{
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring message = text ? text : L"error " + std::to_wstring(code);
    // When the system has no text for the code, text is still null, which LocalFree accepts.
    LocalFree(text);
    // System messages end in a line break, which would spoil the sentence they are put into.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return message;
}

void tellError(const MainForm &form, const wchar_t *title, const std::wstring &error)
{
    MessageBoxW(form.hwnd, error.c_str(), title, MB_OK | MB_ICONWARNING);
}

// What went wrong with the clipboard, in the system's words when it says.
void tellCopyFailed(const MainForm &form, const wchar_t *title, const wchar_t *what)
{
    // Read before anything else, since building the strings may itself change the last error. Zero
    // means no call left a reason, and the message then ends without one.
    const DWORD code = GetLastError();
    std::wstring error = std::wstring(what) + L" could not be copied";
    tellError(form, title, code ? error + L": " + systemMessage(code) : error + L".");
}

// The block becomes the clipboard's on success; false when the clipboard
// could not be had.
bool putOnClipboard(const MainForm &form, UINT format, const void *data, std::size_t size)
{
    // SetClipboardData requires memory that was allocated as moveable.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return false;
    std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    bool put = false;
    if (OpenClipboard(form.hwnd)) {
        EmptyClipboard();
        put = SetClipboardData(format, block) != nullptr;
        CloseClipboard();
    }
    // The system owns the block only after SetClipboardData succeeds; until then it is ours to
    // free, and after that it must not be touched.
    if (!put)
        GlobalFree(block);
    return put;
}

// The bitmap as a packed DIB: its header, then 24-bit rows from the bottom,
// which every reader of CF_DIB takes.
std::vector<BYTE> packedDib(HBITMAP bitmap)
{
    BITMAP b = {};
    GetObjectW(bitmap, sizeof b, &b);
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = b.bmWidth;
    // A positive height asks for rows from the bottom up.
    header.biHeight = b.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // Each row is padded to a multiple of 4 bytes: 401 pixels take 1203 bytes, so the stride is
    // 1204.
    const std::size_t stride = (static_cast<std::size_t>(b.bmWidth) * 3 + 3) & ~std::size_t{3};
    std::vector<BYTE> dib(sizeof header + stride * b.bmHeight);
    std::memcpy(dib.data(), &header, sizeof header);
    HDC screen = GetDC(nullptr);
    // At 24 bits there is no colour table, so the pixels follow the header directly.
    const int rows = GetDIBits(screen, bitmap, 0, b.bmHeight, dib.data() + sizeof header,
                               reinterpret_cast<BITMAPINFO *>(dib.data()), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // An empty result tells the caller that the rows could not all be read.
    if (rows != b.bmHeight)
        dib.clear();
    return dib;
}

// The name to save under, from the system's save dialog.
std::optional<std::wstring> askFileName(const MainForm &form, const wchar_t *title, const wchar_t *fileName,
                                        const wchar_t *filter, const wchar_t *extension)
{
    wchar_t path[MAX_PATH] = {};
    // The buffer starts zeroed and its last element is never written, so the name stays
    // terminated. The dialog replaces it with the full path.
    wcsncpy(path, fileName, MAX_PATH - 1);
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = form.hwnd;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = title;
    dialog.lpstrDefExt = extension;
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!GetSaveFileNameW(&dialog))
        return std::nullopt;
    return std::wstring(path);
}

HRESULT writeBytes(const std::wstring &path, const std::string &bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return HRESULT_FROM_WIN32(GetLastError());
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
                    && written == bytes.size();
    // Taken before CloseHandle, which could overwrite it.
    const DWORD error = GetLastError();
    CloseHandle(file);
    return ok ? S_OK : HRESULT_FROM_WIN32(error);
}

// The file's format is its name's, as in the Linux build; the file is
// written beside it and moved over it when complete, so that a failure
// leaves an older file as it was.
bool saveFile(MainForm &form, const std::wstring &path, std::wstring &error)
{
    const std::optional<ExportFormat> format = exportFormatOf(narrow(path));
    if (!format || *format == ExportFormat::Svg) {
        error = path + L": the name must end in .png or .csv (this build draws no SVG)";
        return false;
    }
    // Being in the same folder, the finished file can replace the target by a rename.
    const std::wstring part = path + L".part";
    // This result stands if no picture could be made.
    HRESULT hr = E_OUTOFMEMORY;
    if (*format == ExportFormat::Png) {
        if (HBITMAP picture = newPlotPicture(form)) {
            hr = writePng(picture, form.dpi, part.c_str());
            DeleteObject(picture);
        }
    } else {
        hr = writeBytes(part, valueTable(form));
    }
    if (SUCCEEDED(hr) && !MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        hr = HRESULT_FROM_WIN32(GetLastError());
    if (SUCCEEDED(hr))
        return true;
    DeleteFileW(part.c_str());
    error = L"cannot write " + path + L": " + systemMessage(static_cast<DWORD>(hr));
    return false;
}

void saveWithDialog(MainForm &form, const wchar_t *title, const wchar_t *fileName, const wchar_t *filter,
                    const wchar_t *extension)
{
    const std::optional<std::wstring> path = askFileName(form, title, fileName, filter, extension);
    std::wstring error;
    // A cancelled dialog gives no path and ends the command silently.
    if (path && !saveFile(form, *path, error))
        tellError(form, title, error);
}

} // namespace

void CopyActionExecute(MainForm &form)
{
    // Clears any older error, so that tellCopyFailed does not report one unrelated to this copy.
    SetLastError(ERROR_SUCCESS);
    std::vector<BYTE> dib;
    if (HBITMAP picture = newPlotPicture(form)) {
        dib = packedDib(picture);
        DeleteObject(picture);
    }
    if (dib.empty() || !putOnClipboard(form, CF_DIB, dib.data(), dib.size()))
        tellCopyFailed(form, L"Copy picture", L"The picture");
}

void SavePictureActionExecute(MainForm &form)
{
    // The filter list must end in two nulls; the literal's own terminator is the second.
    saveWithDialog(form, L"Save picture", L"gainscope.png", L"PNG image (*.png)\0*.png\0", L"png");
}

// Lines end in CR LF on the Windows clipboard.
void CopyValuesActionExecute(MainForm &form)
{
    SetLastError(ERROR_SUCCESS);
    std::wstring text;
    for (wchar_t c : widen(valueTable(form))) {
        if (c == L'\n')
            text += L'\r';
        text += c;
    }
    // The text format needs its terminating null, hence the extra character: 10 characters take 22
    // bytes.
    if (!putOnClipboard(form, CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t)))
        tellCopyFailed(form, L"Copy values", L"The values");
}

void SaveValuesActionExecute(MainForm &form)
{
    saveWithDialog(form, L"Save values", L"gainscope.csv", L"Comma-separated values (*.csv)\0*.csv\0", L"csv");
}
