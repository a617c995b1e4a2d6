/*
 * Reads a remote configuration from a URL or a file and flattens it into key and text pairs.
 * FetchRemoteDocument chooses the reader, and both readers end in ParseRemoteDocument. A transfer
 * gathers its body through callbacks that share one Transfer object on the stack. Failures are
 * returned as a document with `ok` false and a reason, so a caller must look at `ok` before using
 * the values.
 */
#include "engine/services/internal/RemoteDocument.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/NumberText.h"
#include "engine/services/internal/TransferLibrary.h"

namespace engine::internal {
namespace {
// 1 MiB, applied to a file before it is read and to a transfer as it grows.
constexpr size_t kMaxDocumentBytes = 1 << 20;

// Only `text` is lowered, so `prefix` must be given in lower case. The ASCII arithmetic does not
// depend on the locale.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

RemoteDocument Failed(std::string why) {
    RemoteDocument doc;
    doc.error = std::move(why);
    return doc;
}

RemoteDocument ReadFileDocument(std::string_view source) {
    if (StartsWithIgnoringCase(source, "file://")) source.remove_prefix(7);
    const std::filesystem::path path{std::string(source)};
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return Failed("no such file");
    // A pipe or device could block the worker for ever; only plain files are read.
    if (!std::filesystem::is_regular_file(path, ec)) return Failed("not a regular file");
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return Failed("cannot read the file");
    if (size > kMaxDocumentBytes) return Failed("file larger than 1 MiB");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A failed open sets the fail bit without the end-of-file bit, which is what this catches.
    if (!in && !in.eof()) return Failed("cannot read the file");
    return ParseRemoteDocument(text.str());
}

// Shared by both callbacks during one transfer. `cancel` must be set before the transfer starts,
// as OnProgress reads through it unchecked.
struct Transfer {
    std::string body;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

// The body comes in pieces, and returning less than a piece's size makes libcurl stop. With
// 1048000 bytes held, a piece of 1000 would pass 1048576, so it is refused before being appended.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > kMaxDocumentBytes) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

// A non-zero return ends the transfer as aborted by callback, which ReadUrlDocument reports as
// "cancelled".
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

RemoteDocument ReadUrlDocument(const std::string& url, std::chrono::milliseconds timeout,
                               const std::atomic<bool>& cancel) {
    std::string why;
    const TransferLibrary* lib = SharedTransferLibrary(why);
    if (!lib) return Failed("transfer library unavailable (" + why + ")");
    CURL* curl = lib->easyInit();
    if (!curl) return Failed("transfer library unavailable");
    Transfer transfer;
    transfer.cancel = &cancel;
    // Starts zeroed so that an empty text means libcurl wrote no message. It must outlive the
    // handle, which is cleaned up before this function returns.
    char errorText[CURL_ERROR_SIZE] = {};
    // libcurl takes a timeout of 0 as its default, which for the whole transfer is no limit, so
    // zero and negative values become 1 ms.
    const long ms = static_cast<long>(timeout.count() > 0 ? timeout.count() : 1);
    // The option call is variadic, so numbers must be passed as long (1L, not 1). Redirects are
    // followed up to three times and held to the same protocols. Progress must be switched on
    // (NOPROGRESS 0) or OnProgress is not called and cancelling has no effect.
    const auto set = lib->setOption;
    set(curl, CURLOPT_URL, url.c_str());
    set(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    set(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(curl, CURLOPT_FOLLOWLOCATION, 1L);
    set(curl, CURLOPT_MAXREDIRS, 3L);
    set(curl, CURLOPT_TIMEOUT_MS, ms);
    set(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
    set(curl, CURLOPT_NOSIGNAL, 1L);  // worker thread: no alarm signals
    set(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    set(curl, CURLOPT_USERAGENT, "zentak-remote-config");
    // Through the pointer the library gets no type check, so each callback is cast to the
    // exact type it expects.
    set(curl, CURLOPT_WRITEFUNCTION, static_cast<curl_write_callback>(OnBody));
    set(curl, CURLOPT_WRITEDATA, &transfer);
    set(curl, CURLOPT_NOPROGRESS, 0L);
    set(curl, CURLOPT_XFERINFOFUNCTION, static_cast<curl_xferinfo_callback>(OnProgress));
    set(curl, CURLOPT_XFERINFODATA, &transfer);
    set(curl, CURLOPT_ERRORBUFFER, errorText);
    // Blocks until the transfer ends, with the callbacks running inside this call.
    const CURLcode code = lib->perform(curl);
    long status = 0;
    // Read before cleanup, which ends the handle; body and error text are our own memory and stay
    // usable.
    lib->getInfo(curl, CURLINFO_RESPONSE_CODE, &status);
    lib->cleanup(curl);

    // Tested before the code, because stopping in OnBody would otherwise be reported as a general
    // write error.
    if (transfer.tooLarge) return Failed("document larger than 1 MiB");
    if (code == CURLE_OPERATION_TIMEDOUT) {
        RemoteDocument doc = Failed("timed out after " + FormatInt(ms) + " ms");
        doc.timedOut = true;
        return doc;
    }
    if (code == CURLE_ABORTED_BY_CALLBACK) return Failed("cancelled");
    if (code != CURLE_OK) return Failed(errorText[0] ? errorText : lib->describe(code));
    // With redirects followed, this is the status of the last response; an error page is thus not
    // parsed as configuration.
    if (status < 200 || status > 299) return Failed("HTTP status " + FormatInt(status));
    return ParseRemoteDocument(transfer.body);
}
}  // namespace

bool IsUrlSource(std::string_view source) {
    return StartsWithIgnoringCase(source, "http://") || StartsWithIgnoringCase(source, "https://");
}

RemoteDocument ParseRemoteDocument(std::string_view text) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return Failed("malformed JSON");
    if (!json.is_object()) return Failed("the document is not a JSON object");
    RemoteDocument doc;
    doc.ok = true;
    // A null, array or nested object is only noted as skipped, and the document stays ok.
    // {"a":1.5,"b":true,"c":null} gives a="1.5", b="true" and the skipped key "c".
    for (const auto& [key, value] : json.items()) {
        if (value.is_string())
            doc.values[key] = value.get<std::string>();
        else if (value.is_boolean())
            doc.values[key] = value.get<bool>() ? "true" : "false";
        else if (value.is_number())
            doc.values[key] = value.dump();  // the serializer's number text is locale-free
        else
            doc.skippedKeys.push_back(key);
    }
    return doc;
}

RemoteDocument FetchRemoteDocument(const std::string& source, std::chrono::milliseconds timeout,
                                   const std::atomic<bool>& cancel) {
    // Whatever lacks an http or https prefix is taken as a file path, other schemes included.
    return IsUrlSource(source) ? ReadUrlDocument(source, timeout, cancel)
                               : ReadFileDocument(source);
}

}  // namespace engine::internal
