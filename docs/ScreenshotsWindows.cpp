// SPDX-License-Identifier: MIT
// Pictures of the two tab sheets of the Windows program, as 24-bit BMP files:
// the first after "Distance by Vincenty's Inverse" on the default positions,
// the second after the end-point command with 10 steps. Every command goes
// through the native controls, as a user's clicks do; the pictures are the
// window's client area as drawn on the screen (under wine, an X server).
//
// Usage: geomark_screenshots [directory]   (default: the current one)
#include "Platform.h"
#include "Startup.h"
#include "u_Geomark.h"
#include "Win32Form.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

HWND Native(const Win32Front::TWin32Form& window, const char* name) {
    HWND native = window.HandleOf(name);
    if (!native) {
        std::fprintf(stderr, "no control %s\n", name);
        std::exit(EXIT_FAILURE);
    }
    return native;
}

void Click(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
}

// A mouse click in the middle of one tab of a tab control.
void ClickTab(HWND tabs, int index) {
    RECT tab;
    SendMessageW(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&tab));
    const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(tabs, WM_LBUTTONUP, 0, at);
}

// Paints the whole window now and lets the display catch up.
void Settle(HWND window) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (int i = 0; i < 10; ++i) {
        Win32Front::ProcessPendingMessages();
        Sleep(50);
    }
}

// Writes the client area of window as a bottom-up 24-bit BMP file.
bool SaveClientArea(HWND window, const std::string& path) {
    Settle(window);
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right, height = client.bottom;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    SelectObject(memory, previous);

    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    const int stride = (width * 3 + 3) / 4 * 4;
    std::vector<char> pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    const int rows = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                               reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);

    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    const bool saved = rows == height && out.good();
    std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write", path.c_str());
    return saved;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string directory = argc > 1 ? argv[1] : ".";
    const Geomark::TStartup units;
    Platform::SetRegionalSettings({".", ","});

    bool saved = false;
    {
        u_Geomark::TForm1 Form1;
        Win32Front::TWin32Form window(Form1, GetModuleHandleW(nullptr));
        Win32Front::PlatformServices services(window.Handle());
        window.Show(SW_SHOWNORMAL);

        Click(Native(window, "VInverseBtn"));
        saved = SaveClientArea(window.Handle(), directory + "/distance-tab.bmp");

        ClickTab(Native(window, "PageControl1"), 1);
        Click(window.ItemHandle("StepsGrp", 2));
        Click(Native(window, "VDirectBtn"));
        saved = SaveClientArea(window.Handle(), directory + "/end-point-tab.bmp") && saved;
    }
    return saved ? EXIT_SUCCESS : EXIT_FAILURE;
}
