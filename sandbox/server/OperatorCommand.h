#pragma once

#include <QString>

namespace velunto::sandbox {

struct SandboxOptions;

// The operator commands of the command line. Each one sends the matching admin request to the sandbox
// that runs on the same data dir (its addresses are in <data dir>/ready.json) and prints the answer:
//   notify ALIAS TEXT [BUSINESS_TYPE BUSINESS_ID STEP_URL]
//   pass-step PHONE STEP_ID        reject-step PHONE STEP_ID [REASON]
//   set-balance PHONE AMOUNT       sms-code PHONE
//   fault PATH SPEC                clear-faults [PATH]
//   advance-clock SECONDS
//   set-clock TIME                 withdrawal PHONE ID STATUS
class OperatorCommand
{
public:
    // Checks the command and its arguments (a wrong one is named on stderr, exit status 2), then sends it.
    static int run(const SandboxOptions &options);
    // One line per command, for --help.
    static QString usage();
};

} // namespace velunto::sandbox
