/*
 * The Windows DLL's entry point. The library has no state, so there is
 * nothing to set up when a process or thread attaches and nothing to tear
 * down when it detaches: every reason code is answered with success.
 *
 * The DLL is linked without the C runtime's start-up code (see
 * cmake/WindowsDll.cmake), so this function is the whole of what runs at
 * load and unload.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
