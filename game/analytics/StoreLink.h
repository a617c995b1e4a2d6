#pragma once
#include <optional>
#include <string>
#include <string_view>

// Addresses of app pages in the store app: "market://details?id=" + a package identifier.
namespace StoreLink {

inline constexpr std::string_view kMarketPrefix = "market://details?id=";

// The address for `packageId`, or none when it is empty or holds anything but ASCII
// letters, digits, '.' and '_' (a setting must not smuggle more into the address).
std::optional<std::string> Address(std::string_view packageId);

// Hands the address of `packageId` to the platform's URL opener (never a shell). A
// malformed id is logged and opens nothing. True when the address was handed over.
bool Open(std::string_view packageId);

}  // namespace StoreLink
