/*
 * Implements the setup program's system calls with the wide-character Windows API, converting
 * between UTF-8 and UTF-16 at each call. Failures travel through the thread's last-error code, so
 * lastErrorReport has to be called before another API call replaces it.
 */
#include "Win32Platform.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

namespace {

std::wstring wide(const std::string &text)
{
    // The API treats a length of zero as an error, so empty text is answered here.
    if (text.empty())
        return std::wstring();
    // The first call only measures. With an explicit length no terminator is counted, so the
    // string gets exactly the converted characters.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring result(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &result[0], size);
    return result;
}

std::string utf8(const wchar_t *text, size_t length)
{
    if (length == 0)
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
    std::string result(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, int(length), &result[0], size, nullptr, nullptr);
    return result;
}

} // namespace

bool Win32Platform::systemDirectory(std::string &directory)
{
    wchar_t buffer[MAX_PATH];
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    if (length == 0)
        return false;
    // On success the length excludes the terminator; if the buffer is too small it is the size
    // needed. The error code is set by hand so that lastErrorReport has a matching reason.
    if (length >= MAX_PATH) { // did not fit: the buffer holds nothing usable
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    directory = utf8(buffer, length);
    return true;
}

bool Win32Platform::programFile(std::string &file)
{
    // Long paths are allowed: grow the buffer until the name fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return false;
        // A name that does not fit is cut and the buffer size returned, so only a smaller length
        // proves the name complete.
        if (length < buffer.size()) {
            file = utf8(buffer.data(), length);
            return true;
        }
        // The buffer doubles from 260 up to 33280, the first size past this limit; if that is
        // still too small, the search ends with an error.
        if (buffer.size() >= 32768) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool Win32Platform::copyFile(const std::string &from, const std::string &to)
{
    // FALSE means do not fail if the target exists, so an existing file is replaced.
    return CopyFileW(wide(from).c_str(), wide(to).c_str(), FALSE) != 0;
}

void Win32Platform::shellOpen(const std::string &file, const std::string &parameters,
                              const std::string &workingDirectory)
{
    const std::wstring wideFile = wide(file);
    const std::wstring wideParameters = wide(parameters);
    const std::wstring wideDirectory = wide(workingDirectory);
    ShellExecuteW(nullptr, L"open", wideFile.c_str(),
                  parameters.empty() ? nullptr : wideParameters.c_str(),
                  wideDirectory.c_str(), SW_SHOWNORMAL);
}

std::string Win32Platform::lastErrorReport()
{
    // Read first, since the calls below may change the code.
    const DWORD code = GetLastError();
    wchar_t *message = nullptr;
    // Windows allocates the text and stores its address in message, hence the cast; LocalFree must
    // release it. Ignoring inserts keeps placeholders such as %1 from needing arguments.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&message), 0, nullptr);
    std::string text = utf8(message ? message : L"", message ? length : 0);
    if (message)
        LocalFree(message);
    // System messages usually end in a line break, which would leave blank space in the box. For
    // an unknown code the text stays empty and the report still gives the number.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return "Systemfehler. Code: " + std::to_string(code) + ".\r\n\r\n" + text;
}

void Win32Platform::showError(const std::string &caption, const std::string &text)
{
    MessageBoxW(nullptr, wide(text).c_str(), wide(caption).c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
