#pragma once
#include <curl/curl.h>

#include <optional>
#include <span>
#include <string>

namespace engine::internal {

// The entry points of the HTTP transfer library. It is opened when the first download
// starts, not linked: most runs fetch nothing, and a link maps the library and its whole
// TLS stack into every run.
struct TransferLibrary {
    CURLcode (*globalInit)(long flags) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*setOption)(CURL* handle, CURLoption option, ...) = nullptr;
    CURLcode (*perform)(CURL* handle) = nullptr;
    CURLcode (*getInfo)(CURL* handle, CURLINFO info, ...) = nullptr;
    void (*cleanup)(CURL* handle) = nullptr;
    const char* (*describe)(CURLcode code) = nullptr;
};

// The first of the shared objects `names` that opens and has every entry point; otherwise
// nullopt and `error` says why. A library opened stays open for the life of the process.
std::optional<TransferLibrary> OpenTransferLibrary(std::span<const char* const> names,
                                                   std::string& error);

// The process's library, opened and initialised on the first call; null when it cannot be
// used, with the reason in `error` (the same answer on every call).
const TransferLibrary* SharedTransferLibrary(std::string& error);

}  // namespace engine::internal
