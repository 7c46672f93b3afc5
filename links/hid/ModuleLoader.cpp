/*
 * Keeps a process-wide registry that turns library names into handles of loaded modules. A name is
 * looked up first among scoped overrides, where a null override makes the library absent;
 * otherwise it goes to the default provider, which is HidrawModule unless replaced. Each
 * successful load gets a new handle that keeps its module alive until UnloadModule. Data reads and
 * writes go through the handle, and TModuleLoader wraps one handle.
 */
#include "links/hid/ModuleLoader.h"

#include <cstring>

#include "links/hid/HidrawBackend.h"

namespace kova::links::hid {
namespace {

// mutex guards every field. std::less<> lets overrides be searched with a string_view.
struct Registry {
    std::mutex mutex;
    ModuleProvider provider = &HidrawModule;
    std::map<std::string, std::shared_ptr<const HidModule>, std::less<>> overrides;
    std::map<ModuleHandle, std::shared_ptr<const HidModule>> loaded;
    ModuleHandle nextHandle = 1;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

// Replaces any earlier override of the same name. The destructor erases the name outright, so a
// shadowed earlier override is not restored.
ScopedModuleOverride::ScopedModuleOverride(std::string name, std::shared_ptr<const HidModule> module)
    : name_(std::move(name)) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.overrides[name_] = std::move(module);
}

ScopedModuleOverride::~ScopedModuleOverride() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.overrides.erase(name_);
}

// Returns the provider it replaced, so callers can put it back later.
ModuleProvider SetDefaultModuleProvider(ModuleProvider provider) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::swap(r.provider, provider);
    return provider;
}

bool LoadModule(ModuleHandle& handle, std::string_view name) { return LoadModuleEx(handle, name, 0); }

bool LoadModuleEx(ModuleHandle& handle, std::string_view name, std::uint32_t /*flags*/) {
    // A non-zero handle counts as already loaded and is left as it is. The flags are ignored.
    if (handle != 0) return true;
    auto& r = registry();
    std::shared_ptr<const HidModule> module;
    ModuleProvider provider;
    {
        std::lock_guard lock(r.mutex);
        auto it = r.overrides.find(name);
        if (it != r.overrides.end()) {
            module = it->second;
            if (!module) return false;
        } else {
            provider = r.provider;
        }
    }
    // The provider is called outside the lock, so it may call back into the registry.
    if (!module && provider) module = provider(name);
    if (!module) return false;
    std::lock_guard lock(r.mutex);
    // Handles start at 1, so 0 always means none. Loading the same name twice gives two handles
    // that share one module.
    handle = r.nextHandle++;
    r.loaded[handle] = std::move(module);
    return true;
}

void UnloadModule(ModuleHandle& handle) {
    if (handle == 0) return;
    auto& r = registry();
    // The handle is cleared even when it was not registered.
    std::shared_ptr<const HidModule> release;  // freed outside the lock
    {
        std::lock_guard lock(r.mutex);
        auto it = r.loaded.find(handle);
        if (it != r.loaded.end()) {
            release = std::move(it->second);
            r.loaded.erase(it);
        }
    }
    handle = 0;
}

std::shared_ptr<const HidModule> ModuleOf(ModuleHandle handle) {
    if (handle == 0) return nullptr;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.loaded.find(handle);
    return it == r.loaded.end() ? nullptr : it->second;
}

std::size_t LoadedModuleCount() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.loaded.size();
}

bool ReadModuleData(ModuleHandle handle, std::string_view name, void* buffer, std::size_t size) {
    auto m = ModuleOf(handle);
    auto* data = m ? m->FindData(name) : nullptr;
    // Copies only the first size bytes. An entry shorter than size fails.
    if (!data || data->size() < size) return false;
    std::memcpy(buffer, data->data(), size);
    return true;
}

bool WriteModuleData(ModuleHandle handle, std::string_view name, const void* buffer, std::size_t size) {
    auto m = ModuleOf(handle);
    auto* data = m ? m->FindData(name) : nullptr;
    if (!data || data->size() < size) return false;
    std::memcpy(data->data(), buffer, size);
    return true;
}

TModuleLoader::TModuleLoader(std::string libraryName, TModuleLoadMethods methods) : name_(std::move(libraryName)) {
    Load(methods);
}

TModuleLoader::~TModuleLoader() { UnloadModule(handle_); }

void TModuleLoader::Load(TModuleLoadMethods methods) {
    static constexpr std::uint32_t kFlags[] = {DONT_RESOLVE_DLL_REFERENCES, LOAD_LIBRARY_AS_DATAFILE,
                                               LOAD_WITH_ALTERED_SEARCH_PATH};
    std::uint32_t flags = 0;
    // Bit i of methods selects kFlags[i]. For example, 0b101 gives DONT_RESOLVE_DLL_REFERENCES |
    // LOAD_WITH_ALTERED_SEARCH_PATH.
    for (unsigned i = 0; i < 3; ++i)
        if (methods & (1u << i)) flags |= kFlags[i];
    if (handle_ == 0) LoadModuleEx(handle_, name_, flags);
    if (handle_ == 0) Error(126);  // the module could not be found
}

void TModuleLoader::Unload() { UnloadModule(handle_); }

bool TModuleLoader::GetExportedSymbol(std::string_view name, void* buffer, std::size_t size) {
    if (!Loaded()) return false;
    if (ReadModuleData(handle_, name, buffer, size)) return true;
    Error(kElementNotFound);
    return false;
}

bool TModuleLoader::SetExportedSymbol(std::string_view name, const void* buffer, std::size_t size) {
    if (!Loaded()) return false;
    if (WriteModuleData(handle_, name, buffer, size)) return true;
    Error(kElementNotFound);
    return false;
}

// Loads the library only for this check and always unloads it again. An empty procedure name tests
// only whether the library can be loaded.
bool TModuleLoader::IsAvaliable(std::string_view libraryName, std::string_view procedureName) {
    ModuleHandle h = 0;
    if (!LoadModule(h, libraryName)) return false;
    bool ok = true;
    if (!procedureName.empty()) {
        auto m = ModuleOf(h);
        ok = m && m->Has(procedureName);
    }
    UnloadModule(h);
    return ok;
}

}  // namespace kova::links::hid
