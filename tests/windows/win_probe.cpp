// What the Windows tests cannot see from the X server: the windows as
// Windows itself has them, asked from inside Wine.
//
//   win_probe client TITLE   the client area of the shown top-level window
//                            titled exactly TITLE, on the screen: "X Y W H"
//   win_probe text TITLE     the texts of that window's static controls, one
//                            a line (a message box's message)
//   win_probe close TITLE    asks that window to close (WM_CLOSE), as its
//                            close button does
//   win_probe dpi            the DPI Windows gives a DPI-aware program
//
// Exit status 0 when done, 1 when no such window is shown, 2 for bad
// arguments. Output is UTF-8.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

namespace {

void write(const std::wstring& text) {
    if (text.empty()) return;
    const int length = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), bytes, nullptr, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

struct Search {
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK matchTitle(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    if (!IsWindowVisible(window)) return TRUE;
    wchar_t title[512] = {};
    GetWindowTextW(window, title, static_cast<int>(std::size(title)));
    if (std::wcscmp(title, search->title) != 0) return TRUE;
    search->found = window;
    return FALSE;
}

HWND shownWindow(const wchar_t* title) {
    Search search{title, nullptr};
    EnumWindows(matchTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK staticText(HWND child, LPARAM) {
    wchar_t kind[64] = {};
    GetClassNameW(child, kind, static_cast<int>(std::size(kind)));
    if (_wcsicmp(kind, L"Static") != 0) return TRUE;
    const int length = GetWindowTextLengthW(child);
    if (length <= 0) return TRUE;
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(child, text.data(), length + 1)));
    write(text + L"\n");
    return TRUE;
}

}  // namespace

int main() {
    // Pixels as the screen has them, whatever scale the desktop is at, as
    // the game (per-monitor DPI aware) sees them too.
    SetProcessDPIAware();
    // Lines end in "\n" alone, for the shell that reads them.
    _setmode(_fileno(stdout), _O_BINARY);
    // The arguments as Windows has them, in UTF-16: the title is Japanese.
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr) return 2;
    const std::wstring command = argc >= 2 ? argv[1] : L"";

    if (command == L"dpi" && argc == 2) {
        const HDC screen = GetDC(nullptr);
        std::printf("%d\n", GetDeviceCaps(screen, LOGPIXELSX));
        ReleaseDC(nullptr, screen);
        return 0;
    }
    if (argc != 3 || (command != L"client" && command != L"text" && command != L"close")) {
        std::fprintf(stderr, "usage: win_probe client|text|close TITLE | dpi\n");
        return 2;
    }
    const HWND window = shownWindow(argv[2]);
    if (window == nullptr) return 1;
    if (command == L"client") {
        RECT client{};
        GetClientRect(window, &client);
        POINT corner{0, 0};
        ClientToScreen(window, &corner);
        std::printf("%ld %ld %ld %ld\n", corner.x, corner.y, client.right - client.left, client.bottom - client.top);
    } else if (command == L"text") {
        EnumChildWindows(window, staticText, 0);
    } else {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    std::fflush(stdout);
    return 0;
}
