#pragma once
// A shared library opened when a feature first needs it, in place of linking
// it into the program: what the program does not use at its start is not
// loaded, relocated and bound at every start. Each optional library has one
// loader of its own that looks up the functions it calls here.

#include <optional>
#include <string>

namespace platform {

class SharedLibrary {
public:
    // The library by its file name (searched as the dynamic loader does), or
    // nothing, with the reason in `error`, when it cannot be loaded.
    static std::optional<SharedLibrary> Open(const std::string& name, std::string* error = nullptr);

    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary();

    const std::string& Name() const { return m_name; }

    // The function of that name, or null with the reason in `error`.
    template <typename Function>
    Function* Find(const char* symbol, std::string* error = nullptr) const {
        return reinterpret_cast<Function*>(Address(symbol, error));
    }

private:
    SharedLibrary(std::string name, void* handle) : m_name(std::move(name)), m_handle(handle) {}
    void* Address(const char* symbol, std::string* error) const;

    std::string m_name;
    void* m_handle = nullptr;
};

}  // namespace platform
