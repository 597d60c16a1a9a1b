#pragma once

#include "SetupPlatform.h"

// SetupPlatform on the Windows API. Texts cross the API as UTF-16.
class Win32Platform : public SetupPlatform
{
public:
    bool systemDirectory(std::string &directory) override;
    bool programFile(std::string &file) override;
    bool copyFile(const std::string &from, const std::string &to) override;
    void shellOpen(const std::string &file, const std::string &parameters,
                   const std::string &workingDirectory) override;
    std::string lastErrorReport() override;
    void showError(const std::string &caption, const std::string &text) override;
};
