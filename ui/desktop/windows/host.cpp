// The desktop on Windows: SDL's own Windows video driver, the monitor's DPI
// for the scale, and a message box for what stops the game.
#include "ui/desktop/host.h"

#include "ui/desktop/display_scale.h"
#include "ui/desktop/sdl_handles.h"
#include "ui/desktop/windows/wide_text.h"

#include <SDL.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace zk::ui::host {

namespace {

// The caption of the box that tells the player why the game stopped.
constexpr const wchar_t* kBoxCaption = L"ゾルカミナン";

}  // namespace

void startVideo() {
    // The playfield is pixel art drawn at a whole scale: Windows must not
    // enlarge the window itself (blurred, at 150 % uneven too). The
    // manifest says so for a start from Explorer; this covers a program
    // started without it. SDL sets it as it starts.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        throw Error(std::string("cannot open a window: ") + SDL_GetError());
    }
}

int desktopScale() {
    // The effective DPI of the monitor the window opens on (SDL's display
    // 0, the primary), which Windows sets from the player's scale: 96 at
    // 100 %, 192 at 200 %.
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) != 0 || !(dpi > 0)) return 1;
    return scaleForDpi(dpi);
}

bool answer(std::string_view text) {
    // Written where standard output goes when it goes somewhere: a file or
    // a pipe, as a script or a test reads it. A windowed program started
    // from a console prompt has none of its own, and Windows does not wait
    // for it there; it writes to that console all the same, once attached,
    // as wide text so that the console's code page does not matter.
    // Started from Explorer there is no console at all, and the answer
    // comes in a box.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    }
    const std::wstring wide = wideText(text);
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                           nullptr);
        DWORD written = 0;
        const bool wrote = console != INVALID_HANDLE_VALUE &&
                           WriteConsoleW(console, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr);
        if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
        FreeConsole();
        if (wrote) return true;
    }
    MessageBoxW(nullptr, wide.c_str(), kBoxCaption, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    return true;
}

std::unique_ptr<WindowPixels> windowPixels(SDL_Window& window) {
    return std::make_unique<SdlWindowPixels>(window);
}

void tellPlayer(std::string_view line) {
    // Standard error where there is one (started from a console or with it
    // redirected); a program started from Explorer has none, and the box
    // is what the player sees.
    std::fprintf(stderr, "zorukaminan: %.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
    const std::wstring text = wideText(line);
    MessageBoxW(nullptr, text.c_str(), kBoxCaption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace zk::ui::host
