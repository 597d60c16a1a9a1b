// setup.exe: a program without a window, run once from the distribution medium.
#include "Setup.h"
#include "Win32Platform.h"

#include <windows.h>
#include <objbase.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // Run from a removable medium: libraries loaded later come from the
    // system directory only, never from the medium's folder. (Looked up at
    // run time: older systems without the function still run setup.)
    using SetDllDirectoriesFn = BOOL(WINAPI *)(DWORD);
    if (const HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
        if (const auto restrictSearch = reinterpret_cast<SetDllDirectoriesFn>(
                reinterpret_cast<void *>(GetProcAddress(kernel, "SetDefaultDllDirectories"))))
            restrictSearch(LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    // The shell's open operation may hand over to shell extensions, which need COM.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    Win32Platform platform;
    const int exitCode = Setup::run(platform);

    if (SUCCEEDED(com))
        CoUninitialize();
    return exitCode;
}
