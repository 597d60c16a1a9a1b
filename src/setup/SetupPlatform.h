#pragma once

#include <string>

// What the setup program needs of the operating system. Texts are UTF-8;
// Win32Platform is the real implementation, the unit tests use a fake one.
class SetupPlatform
{
public:
    virtual ~SetupPlatform() = default;

    // The Windows system directory as the system reports it (at most 260
    // characters). Returns false when it cannot be read; lastErrorReport()
    // then tells why.
    virtual bool systemDirectory(std::string &directory) = 0;

    // The full file name of the running setup program. Returns false when it
    // cannot be read or is too long; lastErrorReport() then tells why.
    virtual bool programFile(std::string &file) = 0;

    // Copies `from` to `to`, replacing an existing `to`. Returns whether the
    // copy succeeded.
    virtual bool copyFile(const std::string &from, const std::string &to) = 0;

    // Starts `file` through the shell's open operation in a normal window and
    // returns at once, without waiting for it and without examining the
    // result. Empty `parameters` means none.
    virtual void shellOpen(const std::string &file, const std::string &parameters,
                           const std::string &workingDirectory) = 0;

    // The system's report of the last error, as shown to the user.
    virtual std::string lastErrorReport() = 0;

    // Shows an error report under `caption`.
    virtual void showError(const std::string &caption, const std::string &text) = 0;
};
