#pragma once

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
    static int run(const SandboxOptions &options);
};

} // namespace velunto::sandbox
