/*
 * Opens the spreadsheet library at run time and looks up the functions the export calls, sharing
 * one loaded copy between callers.
 */
#include "unattended/xlsx_library.h"

#include <mutex>
#include <type_traits>

namespace reports {

std::optional<XlsxLibrary> LoadXlsxLibrary(const std::string& name, std::string* error) {
    std::optional<platform::SharedLibrary> library = platform::SharedLibrary::Open(name, error);
    if (!library) return std::nullopt;
    XlsxFunctions functions;
// Expands to one lookup per listed function and leaves LoadXlsxLibrary at the first one missing,
// so a partly filled table is never returned.
#define TARV_XLSX_FIND(name)                                                                       \
    functions.name = library->Find<std::remove_pointer_t<decltype(functions.name)>>(#name, error); \
    if (!functions.name) return std::nullopt;
    TARV_XLSX_FUNCTIONS(TARV_XLSX_FIND)
#undef TARV_XLSX_FIND
    return XlsxLibrary{std::move(*library), functions};
}

const XlsxFunctions* XlsxWriter(std::string* error) {
    static std::mutex mutex;
    static std::optional<XlsxLibrary> loaded;
    const std::lock_guard lock(mutex);
    if (!loaded) loaded = LoadXlsxLibrary(kXlsxLibraryName, error);
    return loaded ? &loaded->functions : nullptr;
}

}  // namespace reports
