/*
 * Wraps the dynamic loader's calls so that one object holds one dlopen handle. Open() is the way
 * to a first object, moves hand the handle on, and a null handle marks an object with nothing left
 * to close.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

#include <utility>

namespace platform {

namespace {
std::string LastLoaderError() {
    // dlerror() clears the message as it returns it, so the text is fetched once and kept.
    const char* text = ::dlerror();
    return text ? text : "unknown reason";
}
}  // namespace

std::optional<SharedLibrary> SharedLibrary::Open(const std::string& name, std::string* error) {
    // Bound at once: a missing function shows here, not in the middle of a write.
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error) *error = "the library " + name + " could not be loaded: " + LastLoaderError();
        return std::nullopt;
    }
    // The temporary is moved into the optional, which nulls its handle, so its destructor does not
    // unload the library.
    return SharedLibrary(name, handle);
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : m_name(std::move(other.m_name)), m_handle(std::exchange(other.m_handle, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        if (m_handle) ::dlclose(m_handle);
        m_name = std::move(other.m_name);
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

SharedLibrary::~SharedLibrary() {
    if (m_handle) ::dlclose(m_handle);
}

// The first dlerror() drops any older message, so the text added below belongs to this lookup.
void* SharedLibrary::Address(const char* symbol, std::string* error) const {
    ::dlerror();
    void* address = ::dlsym(m_handle, symbol);
    if (!address && error) *error = "the library " + m_name + " has no " + symbol + ": " + LastLoaderError();
    return address;
}

}  // namespace platform
