/*
 * Loads libcurl at run time and gives out its functions as a table of pointers.
 * OpenTransferLibrary tries names in order and takes the first library that has every needed
 * symbol. SharedTransferLibrary does this once per process, starts the library and keeps the
 * outcome, good or bad.
 */
#include "engine/services/internal/TransferLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace engine::internal {
namespace {

// The distribution ships the library under either name, by the TLS stack it was built on.
constexpr const char* kLibraryNames[] = {"libcurl.so.4", "libcurl-gnutls.so.4"};

// `Function` comes from the member being filled. dlsym knows no types, so the member must be
// declared with the symbol's real signature.
template <class Function>
bool Resolve(void* handle, const char* symbol, Function& out, std::string& error) {
    out = reinterpret_cast<Function>(dlsym(handle, symbol));
    if (!out) error = std::string("no ") + symbol;
    return out != nullptr;
}

}  // namespace

std::optional<TransferLibrary> OpenTransferLibrary(std::span<const char* const> names,
                                                   std::string& error) {
    error = names.empty() ? "no library named" : "";
    for (const char* name : names) {
        // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps
        // the library's symbols from serving other libraries.
        void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // Read once into a variable, since dlerror clears its message when read.
            const char* why = dlerror();
            if (!error.empty()) error += "; ";
            error += why ? why : name;
            continue;
        }
        TransferLibrary lib;
        std::string missing;
        // The chain stops at the first symbol not found, so `missing` names that one.
        if (Resolve(handle, "curl_global_init", lib.globalInit, missing) &&
            Resolve(handle, "curl_easy_init", lib.easyInit, missing) &&
            Resolve(handle, "curl_easy_setopt", lib.setOption, missing) &&
            Resolve(handle, "curl_easy_perform", lib.perform, missing) &&
            Resolve(handle, "curl_easy_getinfo", lib.getInfo, missing) &&
            Resolve(handle, "curl_easy_cleanup", lib.cleanup, missing) &&
            Resolve(handle, "curl_easy_strerror", lib.describe, missing)) {
            // Earlier names may have left reasons behind; success clears them. The handle stays
            // open because the pointers in `lib` lead into the mapped library.
            error.clear();
            return lib;
        }
        dlclose(handle);
        if (!error.empty()) error += "; ";
        error += std::string(name) + ": " + missing;
    }
    return std::nullopt;
}

const TransferLibrary* SharedTransferLibrary(std::string& error) {
    static std::once_flag once;
    static std::optional<TransferLibrary> shared;
    static std::string why;
    // Threads arriving during the first call wait for it. A failure is kept too, so later calls do
    // not try again.
    std::call_once(once, [] {
        shared = OpenTransferLibrary(kLibraryNames, why);
        if (shared && shared->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            shared.reset();
            why = "it failed to start";
        }
    });
    // `why` is written only inside the once-block, so reading it here needs no lock; it is empty
    // after success.
    error = why;
    return shared ? &*shared : nullptr;
}

}  // namespace engine::internal
