// This binary makes web views: the sanitizers' defaults for it (support/WebEngineSanitizerOptions.h).
#include "support/WebEngineSanitizerOptions.h"

extern "C" const char *__asan_default_options()
{
    return velunto::testing::kWebEngineAsanOptions;
}

extern "C" const char *__lsan_default_suppressions()
{
    return velunto::testing::kWebEngineLeaks;
}
