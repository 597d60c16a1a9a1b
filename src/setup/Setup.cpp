#include "Setup.h"

#include "SetupPlatform.h"

namespace Setup {

const char *const applicationTitle = "Gelvo - Setup";

namespace {

bool endsWithSeparator(const std::string &text)
{
    return !text.empty() && (text.back() == '\\' || text.back() == '/');
}

std::string withBackslash(const std::string &directory)
{
    return endsWithSeparator(directory) ? directory : directory + '\\';
}

// regsvr32 takes the rest of its command line as the file name only when it
// is a single word; a blank in the system directory needs quotes.
std::string commandLineArgument(const std::string &file)
{
    if (file.find(' ') == std::string::npos)
        return file;
    return '"' + file + '"';
}

} // namespace

std::string systemDirectoryText(const std::string &reported)
{
    return withBackslash(reported);
}

std::string programDirectoryText(const std::string &programFile)
{
    const std::string::size_type cut = programFile.find_last_of("\\/");
    if (cut == std::string::npos)
        return std::string(); // a bare file name: no folder to take the files from
    std::string directory = programFile.substr(0, cut);
    // "D:" alone would mean the current directory of drive D, not its root.
    if (directory.size() == 2 && directory[1] == ':')
        directory += '\\';
    if (directory.empty())
        directory = programFile.substr(0, 1); // "\setup.exe": the root
    return withBackslash(directory);
}

Paths paths(const std::string &systemDirectory, const std::string &programDirectory)
{
    Paths p;
    p.systemDirectory = systemDirectory;
    p.programDirectory = programDirectory;
    p.librarySource = programDirectory + "prog\\af10.dll";
    p.libraryTarget = systemDirectory + "af10.dll";
    p.controlSource = programDirectory + "prog\\MapCtl10.ocx";
    p.controlTarget = systemDirectory + "MapCtl10.ocx";
    p.registrationTool = systemDirectory + "RegSvr32.exe ";
    p.registrationParameters = "/s " + commandLineArgument(p.controlTarget);
    p.furtherInstaller = programDirectory + "prog\\aesetup.exe";
    return p;
}

std::string noFolderMessage(const std::string &programFile)
{
    const std::string name = programFile.empty() ? std::string("Der eigene Dateiname von Setup ist leer")
                                                 : "Der eigene Dateiname von Setup (\u201E" + programFile
                                                       + "\u201C) nennt keinen Ordner";
    return name + ". Setup findet deshalb die Dateien im Ordner \u201Eprog\u201C daneben nicht und "
                  "installiert nichts. Bitte starten Sie Setup mit vollem Pfad aus dem Ordner des "
                  "Installationsmediums.";
}

int run(SetupPlatform &platform)
{
    std::string reported;
    if (!platform.systemDirectory(reported) || reported.empty()) {
        platform.showError(applicationTitle, platform.lastErrorReport());
        return 1;
    }
    // Every file comes from beside the program, found by its full name; never
    // from whatever folder happens to be the current one.
    std::string programFile;
    if (!platform.programFile(programFile)) {
        platform.showError(applicationTitle, platform.lastErrorReport());
        return 1;
    }
    // The name was read: a name without a folder is no failure of the
    // system, and whatever error code it last left belongs to another call.
    const std::string programDirectory = programDirectoryText(programFile);
    if (programDirectory.empty()) {
        platform.showError(applicationTitle, noFolderMessage(programFile));
        return 1;
    }
    const Paths p = paths(systemDirectoryText(reported), programDirectory);

    if (platform.copyFile(p.librarySource, p.libraryTarget)
        && platform.copyFile(p.controlSource, p.controlTarget)) {
        platform.shellOpen(p.registrationTool, p.registrationParameters, p.systemDirectory);
    }
    platform.shellOpen(p.furtherInstaller, std::string(), p.systemDirectory);
    return 0;
}

} // namespace Setup
