// Built into the game only with ZK_SANITIZE: no shared library is unloaded
// before the process ends.
//
// LeakSanitizer looks for leaks when the program exits, by following
// pointers from every library still loaded. SDL_Quit closes the X display,
// and with it Mesa unloads its GL driver (swrast_dri.so); what the driver
// allocated and kept pointers to in its own data is then pointed at by
// nothing, and every exit of the game was reported as a leak the game cannot
// do anything about (with stacks naming whatever library now lies at the
// unloaded addresses). Defined here, dlclose is the one every library calls.
#include <dlfcn.h>

extern "C" int dlclose(void*) noexcept { return 0; }
