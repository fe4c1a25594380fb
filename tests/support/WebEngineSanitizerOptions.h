#pragma once

namespace velunto::testing {

// The sanitizers' defaults for a test binary that makes web views, given by one file of its own in that
// binary:
//
//     extern "C" const char *__asan_default_options() { return velunto::testing::kWebEngineAsanOptions; }
//     extern "C" const char *__lsan_default_suppressions() { return velunto::testing::kWebEngineLeaks; }
//
// - The web engine (libQt6WebEngineCore, which we do not build) frees objects with a size other than the one
//   it allocated them with when a web view closes; that check, unlike a leak or undefined behaviour, cannot
//   be suppressed by where it happens, so such a binary turns it off for itself.
// - The engine keeps objects for the life of the process (its profile, its threads' task state, the
//   renderer's caches, the devices it listed through libudev) and never frees them at exit. A leak
//   suppression matches any frame of the allocation's stack, and our own callbacks run under the engine's
//   frames, so such a binary keeps two frames of each allocation's stack (malloc_context_size=2): the
//   suppressions then match only an allocation the engine (or libudev) made itself, and a leak of ours stays
//   a report. To see more of the stack of a report, run the binary again with
//   ASAN_OPTIONS=malloc_context_size=30.
//
// Options given in ASAN_OPTIONS (scripts/test --sanitize) come on top; every other binary keeps the
// size check and whole stacks, and has no engine leak to suppress (tests/sanitize/lsan.supp).
inline constexpr const char *kWebEngineAsanOptions = "new_delete_type_mismatch=0:malloc_context_size=2";
inline constexpr const char *kWebEngineLeaks = "leak:libQt6WebEngineCore.so\nleak:libudev.so\n";

} // namespace velunto::testing
