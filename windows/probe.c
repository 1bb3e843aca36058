/* Asks Windows what it knows of the program, for the tests under Wine; prints plain lines.

       winprobe window TITLE            frame X Y W H / client X Y W H of the top-level window,
                                        the bounds DWM draws (where it tells), the sizing borders
       winprobe version FILE            the version resource's fixed version and strings
       winprobe icon FILE SIZE X,Y...   the colour of the file's first icon, drawn at SIZE px on
                                        magenta, at each point: R G B, one line a point

   It exits with 1 when the window, the resource or the icon is not there. */

#include <windows.h>
#include <dwmapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int window(const char* title)
{
    HWND hwnd = FindWindowA(NULL, title);
    RECT frame, client;
    POINT origin = {0, 0};
    if (!hwnd || !GetWindowRect(hwnd, &frame) || !GetClientRect(hwnd, &client) || !ClientToScreen(hwnd, &origin))
        return 1;
    printf("frame %ld %ld %ld %ld\n", frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
    printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right - client.left, client.bottom - client.top);
    RECT visible;
    if (DwmGetWindowAttribute(hwnd, DWMWA_EXTENDED_FRAME_BOUNDS, &visible, sizeof visible) == S_OK)
        printf("visible %ld %ld %ld %ld\n", visible.left, visible.top, visible.right - visible.left,
               visible.bottom - visible.top);
    printf("borders %d %d\n", GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER),
           GetSystemMetrics(SM_CYSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER));
    return 0;
}

static int version(const char* file)
{
    static const char* const names[] = {"ProductName", "FileDescription", "FileVersion", "ProductVersion",
                                        "OriginalFilename", "LegalCopyright", "CompanyName"};
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(file, &handle);
    if (!size)
        return 1;
    void* data = malloc(size);
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    if (!data || !GetFileVersionInfoA(file, 0, size, data) || !VerQueryValueA(data, "\\", (void**)&fixed, &length))
        return 1;
    printf("fixed %lu.%lu.%lu.%lu\n", fixed->dwFileVersionMS >> 16, fixed->dwFileVersionMS & 0xffff,
           fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xffff);
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        char path[128];
        char* value = NULL;
        snprintf(path, sizeof path, "\\StringFileInfo\\040904B0\\%s", names[i]);
        if (VerQueryValueA(data, path, (void**)&value, &length) && value)
            printf("%s=%s\n", names[i], value);
    }
    free(data);
    return 0;
}

static int icon(const char* file, int size, int count, char** points)
{
    HICON hicon = NULL;
    UINT id = 0;
    if (PrivateExtractIconsA(file, 0, size, size, &hicon, &id, 1, 0) != 1 || !hicon)
        return 1;
    BITMAPINFO info = {0};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;  /* top-down rows */
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    unsigned char* bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    if (!dc || !bitmap)
        return 1;
    SelectObject(dc, bitmap);
    for (int i = 0; i < size * size; ++i) {
        bits[4 * i] = 255;      /* blue */
        bits[4 * i + 1] = 0;    /* green */
        bits[4 * i + 2] = 255;  /* red */
        bits[4 * i + 3] = 0;
    }
    if (!DrawIconEx(dc, 0, 0, hicon, size, size, 0, NULL, DI_NORMAL))
        return 1;
    GdiFlush();
    for (int i = 0; i < count; ++i) {
        int x = 0, y = 0;
        if (sscanf(points[i], "%d,%d", &x, &y) != 2 || x < 0 || y < 0 || x >= size || y >= size)
            return 2;
        const unsigned char* p = bits + 4 * (y * size + x);
        printf("%d %d %d\n", p[2], p[1], p[0]);
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 3 && !strcmp(argv[1], "window"))
        return window(argv[2]);
    if (argc == 3 && !strcmp(argv[1], "version"))
        return version(argv[2]);
    if (argc >= 4 && !strcmp(argv[1], "icon"))
        return icon(argv[2], atoi(argv[3]), argc - 4, argv + 4);
    fprintf(stderr, "usage: winprobe window TITLE | version FILE | icon FILE SIZE X,Y...\n");
    return 2;
}
