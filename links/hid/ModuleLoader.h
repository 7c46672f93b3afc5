#pragma once
// Loading libraries of named entry points at run time.
//
// The HID and SetupAPI bindings look every function they use up by name in a library that is
// loaded by name, and work only when all of them are found. On this system a "library" is a
// HidModule: a table of named, typed entry points, provided under a library name. The program's
// own provider (HidrawBackend.h) answers "HID.dll" and "SetupApi.dll" with an implementation over
// hidraw and sysfs; tests install their own modules (a fake device backend, or nothing at all for
// the "library absent" path) with ScopedModuleOverride.
//
// A looked-up entry point is typed: it is found only when the binding asks for it with the very
// signature under which the module registered it, so a mismatch reads as a missing name.
//
// Threads: loading, unloading and overrides happen on the GUI thread; a loaded module stays
// alive (and its entry points valid) until it is unloaded.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace kova::links::hid {

// A library handle; 0 when not loaded.
using ModuleHandle = std::uintptr_t;

class HidModule {
public:
    template <class Sig>
    void Add(const std::string& name, std::function<Sig> fn) {
        entries_.insert_or_assign(name, Entry{std::type_index(typeid(Sig)), std::make_shared<std::function<Sig>>(std::move(fn))});
    }
    // A data export: bytes that ReadModuleData / WriteModuleData copy from and to.
    void AddData(const std::string& name, std::size_t size) {
        entries_.insert_or_assign(name, Entry{std::type_index(typeid(DataBlock)), std::make_shared<DataBlock>(size)});
    }
    void Remove(const std::string& name) { entries_.erase(name); }
    bool Has(std::string_view name) const { return entries_.find(std::string(name)) != entries_.end(); }

    // The entry point of that name and signature, or null.
    template <class Sig>
    const std::function<Sig>* Find(std::string_view name) const {
        auto it = entries_.find(std::string(name));
        if (it == entries_.end() || it->second.type != std::type_index(typeid(Sig))) return nullptr;
        return static_cast<const std::function<Sig>*>(it->second.fn.get());
    }

    using DataBlock = std::vector<std::uint8_t>;
    // The data export of that name, or null.
    DataBlock* FindData(std::string_view name) const {
        auto it = entries_.find(std::string(name));
        if (it == entries_.end() || it->second.type != std::type_index(typeid(DataBlock))) return nullptr;
        return static_cast<DataBlock*>(it->second.fn.get());
    }

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<void> fn;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

// Provides a module for a library name, or null when no such library exists.
using ModuleProvider = std::function<std::shared_ptr<const HidModule>(std::string_view name)>;

// Replaces the provider of one library name while it exists (tests). A null module makes the
// library absent.
class ScopedModuleOverride {
public:
    ScopedModuleOverride(std::string name, std::shared_ptr<const HidModule> module);
    ~ScopedModuleOverride();
    ScopedModuleOverride(const ScopedModuleOverride&) = delete;
    ScopedModuleOverride& operator=(const ScopedModuleOverride&) = delete;

private:
    std::string name_;
};

// Sets the default provider (the program's own, unless changed). Returns the previous one.
ModuleProvider SetDefaultModuleProvider(ModuleProvider provider);

// If handle is 0, loads the library by name; true when handle is then non-zero. A non-zero
// handle stays unchanged and nothing is loaded again.
bool LoadModule(ModuleHandle& handle, std::string_view name);
// The load methods of LoadModuleEx (TModuleLoadMethod), as flags.
inline constexpr std::uint32_t DONT_RESOLVE_DLL_REFERENCES = 1;
inline constexpr std::uint32_t LOAD_LIBRARY_AS_DATAFILE = 2;
inline constexpr std::uint32_t LOAD_WITH_ALTERED_SEARCH_PATH = 8;
bool LoadModuleEx(ModuleHandle& handle, std::string_view name, std::uint32_t flags);
// Releases a non-zero handle; handle := 0.
void UnloadModule(ModuleHandle& handle);
// The module behind a handle, or null.
std::shared_ptr<const HidModule> ModuleOf(ModuleHandle handle);
// Number of handles loaded now (tests).
std::size_t LoadedModuleCount();

// The entry point of that name and signature, or null for handle 0 or an unknown name.
template <class Sig>
const std::function<Sig>* GetModuleSymbol(ModuleHandle handle, std::string_view name) {
    auto m = ModuleOf(handle);
    return m ? m->Find<Sig>(name) : nullptr;
}
// As GetModuleSymbol; accumulator := accumulator and (result non-null).
template <class Sig>
const std::function<Sig>* GetModuleSymbolEx(ModuleHandle handle, std::string_view name, bool& accumulator) {
    const auto* fn = GetModuleSymbol<Sig>(handle, name);
    accumulator = accumulator && fn != nullptr;
    return fn;
}

// If the data export exists, copies size bytes from it into buffer (Read) or from buffer into
// it (Write); false when it does not exist or holds fewer bytes.
bool ReadModuleData(ModuleHandle handle, std::string_view name, void* buffer, std::size_t size);
bool WriteModuleData(ModuleHandle handle, std::string_view name, const void* buffer, std::size_t size);

enum class TModuleLoadMethod { ltDontResolveDllReferences, ltLoadAsDataFile, ltAlteredSearchPath };
using TModuleLoadMethods = std::uint32_t;  // set of (1 << method)
inline constexpr TModuleLoadMethods LoadMethod(TModuleLoadMethod m) { return 1u << static_cast<unsigned>(m); }

// One library kept loaded by an object.
class TModuleLoader {
public:
    TModuleLoader(std::string libraryName, TModuleLoadMethods methods = 0);
    virtual ~TModuleLoader();
    TModuleLoader(const TModuleLoader&) = delete;
    TModuleLoader& operator=(const TModuleLoader&) = delete;

    virtual void Load(TModuleLoadMethods methods);
    virtual void Unload();
    // Called with an error code when loading or a look-up fails; does nothing here.
    virtual void Error(std::uint32_t /*errorCode*/) {}

    bool Loaded() const { return handle_ != 0; }
    const std::string& DLLName() const { return name_; }
    ModuleHandle Handle() const { return handle_; }

    // If loaded and proc is null: proc := the entry point; false (and Error) when not found.
    template <class Sig>
    bool GetProcedure(std::string_view name, const std::function<Sig>*& proc) {
        if (!Loaded()) return false;
        if (proc == nullptr) {
            proc = GetModuleSymbol<Sig>(handle_, name);
            if (proc == nullptr) Error(kElementNotFound);
        }
        return proc != nullptr;
    }
    // The library's data export: copied out of or into buffer.
    bool GetExportedSymbol(std::string_view name, void* buffer, std::size_t size);
    bool SetExportedSymbol(std::string_view name, const void* buffer, std::size_t size);
    // Whether the library loads and, when a name is given, has that entry point (any signature).
    static bool IsAvaliable(std::string_view libraryName, std::string_view procedureName = {});

    static constexpr std::uint32_t kElementNotFound = 0x8002802B;  // TYPE_E_ELEMENTNOTFOUND

private:
    ModuleHandle handle_ = 0;
    std::string name_;
};

}  // namespace kova::links::hid
