// Process-wide utility functions: paths in the resource and user folders, whole-file reads,
// file deletion, path separators and the data-file cipher. The platform half (folders,
// reading, deletion) is in sdl/UtilitiesFiles.cpp. Main thread only.
//
// Every path formed from a name that comes from data passes one check: with backslashes
// taken as slashes, the name must not be absolute and must not climb out of its root folder
// with "..". A name that fails gives an empty path, which every reader treats as a missing
// file. A ".." that stays inside the root is allowed.
#pragma once

#include <memory>
#include <string>

namespace quorl
{

class Utilities
{
public:
    Utilities() = delete;

    // The resource folder and the name joined by "/", the name appended as it stands
    // ("./gamedata.xml" stays unnormalised). Empty when the name leaves the folder.
    static std::string GetResourcePath(std::string const& name);
    // Creates the user folder (with its parents) when missing, then the user folder and
    // the name joined by "/". Empty when the name leaves the folder.
    static std::string GetUserPath(std::string const& name);

    // The whole file plus `extra` zeroed bytes; *size (when given) = the file size. Null
    // and size 0 for a missing, unreadable or non-regular file, one of 256 MiB or more, or
    // a short read.
    static std::unique_ptr<char[]> ReadFile(std::string const& path, unsigned* size,
                                            unsigned extra);
    // Removes the file; false when that fails (a missing file, say).
    static bool DestroyFile(std::string const& path);

    // Every backslash becomes a forward slash, in place.
    static void FixFilePath(std::string& path);
    static void FixFilePath(char* path);

    // b[i] ^= key[keyPosition++ mod 128] for each byte: enciphers and deciphers alike. A
    // whole file of N bytes starts at position N.
    static void CryptBuffer(unsigned char* buffer, unsigned length, unsigned& keyPosition);

    // True when `name`, with backslashes as slashes, is relative and never climbs above the
    // folder it is joined to.
    static bool IsContainedName(std::string const& name);

    // Folders. The resource folder defaults to "Resources" beside the executable; the user
    // folder to the XDG documents folder joined with the process name. Tests set either.
    static std::string const& GetResourceFolder();
    static void SetResourceFolder(std::string const& folder);
    static std::string GetUserFolder();
    static void SetUserFolder(std::string const& folder); // empty: back to the default
};

} // namespace quorl
