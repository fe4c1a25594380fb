#pragma once

namespace velunto::testing {

// AddressSanitizer's defaults for a test binary that makes web views. The web engine (libQt6WebEngineCore,
// which we do not build) frees objects with a size other than the one it allocated them with when a web view
// closes, and that check, unlike a leak or undefined behaviour, cannot be suppressed by where it happens:
// such a binary turns it off for itself, with one file of its own that answers the sanitizer's question:
//
//     extern "C" const char *__asan_default_options() { return velunto::testing::kWebEngineAsanOptions; }
//
// Options given in ASAN_OPTIONS (scripts/test --sanitize) come on top; every other binary keeps the check.
inline constexpr const char *kWebEngineAsanOptions = "new_delete_type_mismatch=0";

} // namespace velunto::testing
