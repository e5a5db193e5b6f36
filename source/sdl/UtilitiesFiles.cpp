// The platform half of Utilities: folders, whole-file reads, deletion and renaming on Linux.
#include "core/Utilities.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quorl
{

namespace
{

// Empty means not worked out yet. GetResourceFolder fills it on first use and hands out a
// reference to it, so a later SetResourceFolder also changes what holders of that reference read.
std::string s_resourceFolder;
// While this is non-empty, GetUserFolder returns it as it stands and never looks for a home or
// documents folder.
std::string s_userFolderOverride;
// Asked in place of the password database, and only once $HOME has turned out unset or empty.
Utilities::HomeLookup s_homeLookup;

// "/opt/game/" loses its slash and gives "/opt/game/Resources"; the fallback "./" gives
// "./Resources", relative to the working directory.
std::string DefaultResourceFolder()
{
    std::string base;
    if (char* p = SDL_GetBasePath())
    {
        base = p;
        // SDL hands the string over to the caller, so it is freed here, after the copy into base.
        SDL_free(p);
    }
    else
    {
        base = "./";
    }
    if (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/Resources";
}

// The home folder that the password database gives this user; empty when there is none.
std::string PasswordDatabaseHome()
{
    // sysconf gives -1 when the system names no size, hence the 16384 bytes to start with.
    long const suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? std::size_t(suggested) : 16384u);
    struct passwd entry = {};
    struct passwd* found = nullptr;
    // ERANGE means the buffer was too small for the entry. Doubling from 16384 reaches the 1 MiB
    // bound after six rounds; if that is still too small, found stays null and the result is
    // empty.
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    // pw_dir points into buffer, so it has to be copied before the function returns.
    return found && found->pw_dir ? std::string(found->pw_dir) : std::string();
}

// $HOME, else the password database's home; empty when neither names one.
std::string HomeFolder()
{
    char const* home = std::getenv("HOME");
    if (home && *home)
        return home;
    return s_homeLookup ? s_homeLookup() : PasswordDatabaseHome();
}

// XDG_DOCUMENTS_DIR from ~/.config/user-dirs.dirs (or $XDG_CONFIG_HOME), else ~/Documents.
// Empty when there is no home folder.
std::string DocumentsFolder()
{
    std::string const home = HomeFolder();
    if (home.empty())
        return std::string();
    char const* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string const config =
        (configHome && *configHome ? std::string(configHome) : home + "/.config") +
        "/user-dirs.dirs";
    if (FILE* f = std::fopen(config.c_str(), "r"))
    {
        char line[4096];
        std::string found;
        // There is no early exit: a later usable line replaces an earlier one, as it would if a
        // shell read the file.
        while (std::fgets(line, sizeof line, f))
        {
            char const* p = line;
            while (*p == ' ' || *p == '\t')
                ++p;
            if (std::strncmp(p, "XDG_DOCUMENTS_DIR=", 18) != 0)
                continue;
            std::string value(p + 18);
            while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
                value.pop_back();
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            // With home "/home/u", the value "$HOME/Docs" keeps "/Docs" from index 5 on and
            // becomes "/home/u/Docs". A name such as "$HOMEX/Docs" matches neither test and is
            // dropped below.
            if (value == "$HOME" || value.compare(0, 6, "$HOME/") == 0)
                value = home + value.substr(5);
            // Only absolute paths count; a relative or empty value leaves an earlier find in
            // place.
            if (!value.empty() && value[0] == '/')
                found = value;
        }
        std::fclose(f);
        if (!found.empty())
            return found;
    }
    return home + "/Documents";
}

// mkdir -p; failures are ignored (later file operations then fail as missing files).
void MakeFolders(std::string const& path)
{
    // For "/a/b" this makes "/a" at i = 2 and "/a/b" at i = 4. Starting at 1 skips the leading
    // slash, and an empty path makes nothing.
    for (std::size_t i = 1; i <= path.size(); ++i)
    {
        if (i == path.size() || path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0755);
    }
}

} // namespace

std::string const& Utilities::GetResourceFolder()
{
    if (s_resourceFolder.empty())
        s_resourceFolder = DefaultResourceFolder();
    return s_resourceFolder;
}

void Utilities::SetResourceFolder(std::string const& folder)
{
    s_resourceFolder = folder;
}

// Only works out the name; the folder itself is made by GetUserPath. Empty when there is neither
// an override nor a home.
std::string Utilities::GetUserFolder()
{
    if (!s_userFolderOverride.empty())
        return s_userFolderOverride;
    std::string const documents = DocumentsFolder();
    if (documents.empty())
        return std::string();
    // The last part is glibc's name for the running program, so a renamed executable gets a
    // different folder.
    return documents + "/" + program_invocation_short_name;
}

void Utilities::SetUserFolder(std::string const& folder)
{
    s_userFolderOverride = folder;
}

void Utilities::SetHomeLookup(HomeLookup lookup)
{
    s_homeLookup = std::move(lookup);
}

std::string Utilities::GetUserPath(std::string const& name)
{
    std::string const folder = GetUserFolder();
    if (folder.empty())
        return std::string(); // no home folder: nothing is saved
    MakeFolders(folder);
    if (!IsContainedName(name))
        return std::string();
    return folder + "/" + name;
}

// The result holds extra zero bytes after the content, which *size does not count: with extra 1,
// text ends in a null. Every failure returns null with *size at 0.
std::unique_ptr<char[]> Utilities::ReadFile(std::string const& path, unsigned* size, unsigned extra)
{
    if (size)
        *size = 0;
    if (path.empty())
        return nullptr;
    // Non-blocking, so that opening a FIFO or a device cannot wait; only a regular file is
    // read, and for one the flag changes nothing.
    int const fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    // The checks use the open descriptor, not the path, so they describe the very file that is
    // read.
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        std::size_t(st.st_size) >= kMaxFileSize)
    {
        close(fd);
        return nullptr;
    }
    std::size_t const fileSize = std::size_t(st.st_size);
    std::unique_ptr<char[]> data(new char[fileSize + extra]);
    std::size_t done = 0;
    // read may deliver less than asked or be interrupted by a signal, so it is repeated from where
    // it got to. A return of 0 means the file has become shorter since fstat.
    while (done < fileSize)
    {
        ssize_t const n = read(fd, data.get() + done, fileSize - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    close(fd);
    if (done != fileSize)
        return nullptr; // a short read is a failure, never uninitialised content
    std::memset(data.get() + fileSize, 0, extra);
    if (size)
        *size = unsigned(fileSize);
    return data;
}

bool Utilities::DestroyFile(std::string const& path)
{
    return !path.empty() && std::remove(path.c_str()) == 0;
}

// lstat does not follow a symbolic link, so a link whose target is gone still counts as existing.
bool Utilities::PathExists(std::string const& path)
{
    struct stat st = {};
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

// An existing file at the target is replaced in one step; a move to another file system fails.
bool Utilities::RenameFile(std::string const& from, std::string const& to)
{
    return !from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace quorl
