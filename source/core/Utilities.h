// Process-wide utility functions. The file half: paths in the resource and user folders,
// whole-file reads, file deletion, path separators and the data-file cipher (portable parts
// in Utilities.cpp, the platform half in sdl/UtilitiesFiles.cpp). The attribute half
// (UtilitiesAttributes.cpp): the colour, rectangle and point conventions of the data files,
// and token replacement. Main thread only.
//
// Every path formed from a name that comes from data passes one check: with backslashes
// taken as slashes, the name must not be absolute and must not climb out of its root folder
// with "..". A name that fails gives an empty path, which every reader treats as a missing
// file. A ".." that stays inside the root is allowed.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace quorl
{

class Layer;
class Sprite;
class TargetActionList;
class TargetLayer;
class TargetSprite;
class TargetSpriteSet;
class XmlNode;
template <typename T> struct QuorlPoint;
template <typename T> struct QuorlRect;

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

    // Files of this size or more are never read (and the profiles are never written so
    // large).
    static constexpr std::size_t kMaxFileSize = std::size_t(256) * 1024 * 1024;

    // The whole file plus `extra` zeroed bytes; *size (when given) = the file size. Null
    // and size 0 for a missing, unreadable or non-regular file (a FIFO reads as missing,
    // without waiting for a writer), one of kMaxFileSize or more, or a short read.
    static std::unique_ptr<char[]> ReadFile(std::string const& path, unsigned* size,
                                            unsigned extra);
    // Removes the file; false when that fails (a missing file, say).
    static bool DestroyFile(std::string const& path);
    // True when anything at all stands at the path: a file, a folder, a dangling link.
    static bool PathExists(std::string const& path);
    // Renames a file or folder, replacing a file of the new name; false when that fails.
    static bool RenameFile(std::string const& from, std::string const& to);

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
    // The documents folder is found from $HOME, else from the password database's home;
    // with neither the user folder and every user path are empty, so nothing is saved.
    static std::string const& GetResourceFolder();
    static void SetResourceFolder(std::string const& folder);
    static std::string GetUserFolder();
    static void SetUserFolder(std::string const& folder); // empty: back to the default
    // Tests: replaces the password-database lookup of the home folder (empty result: none).
    // An empty function restores the real lookup.
    using HomeLookup = std::function<std::string()>;
    static void SetHomeLookup(HomeLookup lookup);

    // --- Attribute conventions -------------------------------------------------------------
    // A colour 0xAARRGGBB from `color`, `red`, `green`, `blue`, `alpha`. A non-empty `color`
    // names an entry of the game data's colour table (0 when there is none), which the
    // channel attributes that are present and non-empty then modify, in that order, with
    // ApplyColorModifier. Otherwise the four channels are integers (default 0), alpha 255
    // when only colour channels are given, and `def` when none of the four is present.
    // `layer` and `sprite` are the context that colour names are resolved against.
    static unsigned ParseColor(XmlNode const* node, Layer* layer, Sprite* sprite, unsigned def);
    // One channel changed by a modifier: "+N" (255 above 254 or below 0), "-N" (0 at or
    // below 0), "*N" (255 above 254 or below 0), "/N" (unsigned division; a divisor of 0 or
    // no digits leaves the value unchanged), or any other text read as an integer that
    // replaces the value. The caller keeps the low 8 bits.
    static unsigned ApplyColorModifier(unsigned value, char const* text);

    // The colour-name lookup that the game data installs: true and `color` set when the
    // name is in its colour table. Until one is installed no name is found. Empty removes it.
    using ColorLookup = std::function<bool(std::string const& name, unsigned& color)>;
    static void SetColorLookup(ColorLookup lookup);
    // Resolves the run-time name tokens of a colour name against the layer and sprite (both
    // may be null) into `out`, which may be the text itself; the start-up registration
    // installs the script names' own. Until one is installed, or after null, names are
    // looked up as written.
    using ColorNameResolver = void (*)(std::string const& text, Layer* layer, Sprite* sprite,
                                       std::string& out);
    static void SetColorNameResolver(ColorNameResolver resolver);

    // r = (left, right - 1, top, bottom - 1) from `left`, `right`, `top`, `bottom` (integers,
    // default 0): the XML gives right and bottom exclusive, memory holds them inclusive, so an
    // absent right gives -1 (4294967295 unsigned). For QuorlRect<int> and <unsigned>.
    template <typename T> static void SetRectFromAttributes(QuorlRect<T>& r, XmlNode const* node);
    // r = (x, x + width, y, y + height), exclusive, from integer attributes (default 0).
    static void SetBoundsFromAttributes(QuorlRect<int>& r, XmlNode const* node);
    // p = (x, y), floats, default 0.
    static void SetPointFromAttributes(QuorlPoint<float>& p, XmlNode const* node);

    // Looks the named list up from the first layer and sprite and, when found, runs it at
    // once (ActionList::Execute on a strong copy) with the second layer and sprite as its
    // context: true. An empty name, or one that finds nothing: false. Defined beside the
    // action-list engine (script/UtilitiesRunActionList.cpp).
    static bool RunActionList(TargetActionList const& target, Layer* layer, Sprite* sprite,
                              Layer* runLayer, Sprite* runSprite);

    // The member function with the value on the sprite the target names, or, when the set
    // target is not empty (a layer part or a set name), on every live member of the set it
    // names instead, the sprite target then unread. Nothing when the one used does not
    // resolve. Names resolve against the current layer and acting sprite. Instances for
    // unsigned and float; defined beside the targets (script/UtilitiesSpriteOrSet.cpp).
    template <typename T>
    static void ProcessSpriteOrSet(TargetSprite const& sprite, TargetSpriteSet const& set,
                                   void (Sprite::*function)(T), Layer* layer, Sprite* acting,
                                   T value);
    // With a layer text that is not empty (before resolution): the layer member function on
    // the layer it names (nothing when none), sprite and set unread; otherwise
    // ProcessSpriteOrSet. Instance for unsigned.
    template <typename T>
    static void ProcessLayerSpriteOrSet(TargetLayer const& targetLayer, TargetSprite const& sprite,
                                        TargetSpriteSet const& set, void (Layer::*layerFunction)(T),
                                        void (Sprite::*function)(T), Layer* layer, Sprite* acting,
                                        T value);

    // Replaces every occurrence of `token` in `text`, left to right and non-overlapping;
    // returns how many. An empty token replaces nothing.
    static unsigned ReplaceToken(std::string& text, std::string const& token,
                                 std::string const& replacement);

    // Calls `piece` with every piece of the text between '|' separators and with the piece
    // after the last one: "a|" gives "a" and "", an empty text one empty piece.
    static void ForEachBarPiece(std::string const& text,
                                std::function<void(std::string const&)> const& piece);
};

} // namespace quorl
