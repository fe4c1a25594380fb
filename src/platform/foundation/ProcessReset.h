#pragma once

#include <functional>

namespace velunto::foundation {

// What the process keeps from one use to the next outside any screen: each stateful shared object
// registers, next to itself, how to bring it back to its state at launch, and resetAll() does it for all of
// them (the tests call it before each test, so that no test sees what an earlier one left behind).
//
//     namespace { const foundation::ProcessReset::Entry kImageLoaderReset(ProcessReset::Stage::Kit, [] { ...
//     }); }
class ProcessReset
{
public:
    // Resets run stage by stage, lower layers first, so that a higher one starts from lower ones already
    // reset (e.g. the signed-in user is signed out once the user defaults are the new ones).
    enum class Stage { Platform, Kit, Features };

    using Reset = std::function<void()>;

    static void add(Stage stage, Reset reset);
    static void resetAll();

    // Registers a reset at static initialisation: one object per shared object's source file.
    struct Entry
    {
        Entry(Stage stage, Reset reset) { add(stage, std::move(reset)); }
    };
};

} // namespace velunto::foundation
