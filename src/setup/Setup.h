#pragma once

#include <string>

class SetupPlatform;

// The setup program: copies the map control and its library from the
// distribution medium into the Windows system directory, registers the
// control silently and starts the further installer shipped on the medium.
//
// The medium holds setup.exe in its top folder and beside it a folder "prog"
// with "af10.dll", "MapCtl10.ocx" and "aesetup.exe".
namespace Setup {

// The application title; the caption of the one error report setup can show.
extern const char *const applicationTitle;

// Every file name the run uses, built from the two directories (each ending
// in exactly one backslash).
struct Paths
{
    std::string systemDirectory;
    std::string programDirectory;
    std::string librarySource;
    std::string libraryTarget;
    std::string controlSource;
    std::string controlTarget;
    std::string registrationTool;       // ends with a blank
    std::string registrationParameters; // "/s " + the control target
    std::string furtherInstaller;
};

// The system directory as reported, with a backslash appended unless it ends
// in one already (a drive root such as "C:\").
std::string systemDirectoryText(const std::string &reported);

// The directory of the program file "D:\cd\setup.exe" as "D:\cd\"; of a
// program in a drive root "D:\setup.exe" as "D:\". Empty for a name without
// any folder.
std::string programDirectoryText(const std::string &programFile);

Paths paths(const std::string &systemDirectory, const std::string &programDirectory);

// The report when the program's own file name, as the system gave it, names
// no folder (or is empty): German, UTF-8, with no system error code, since
// no call failed.
std::string noFolderMessage(const std::string &programFile);

// One run. Returns the process exit code: 0, or 1 when the system directory
// or the program's own file name could not be read, or that name names no
// folder (reported, nothing copied or started).
int run(SetupPlatform &platform);

} // namespace Setup
