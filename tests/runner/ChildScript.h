// The child side of the runner's tests and benchmark: the test program starts
// itself again with "--child=<script>" and plays the script.
//
// A script is a list of steps separated by commas:
//   o<hex>  e<hex>  write these bytes to standard output / standard error, in one write
//   p<ms>           pause
//   x<code>         end now with this exit code (decimal)
//   crash           end by an access violation
//   cmdline cwd pid write the command line / current directory / process id, as text
//   pipes           write "pipes:" and the value of each pipe handle held besides
//                   the standard handles, each followed by a blank
//   h<name>         hand over: signal the event <name>.written, then wait until the
//                   event <name>.taken is signalled
//   w<name>         wait until the event <name> is signalled
//   grand<name>     start a grandchild that inherits our output and waits until the
//                   event <name> is signalled; write "grandchild:<pid>"
//   mix<n>          write MixedChunk(0..n-1), the even ones to standard output and the
//                   odd ones to standard error, without pauses
//   flood<MiB>      write that much text, in lines, as fast as it can
// Without an x step the script ends with exit code 0. A wait for an event that is
// never signalled gives up after kChildWaitMs, so that a failed test leaves no
// process behind for long.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace runner_test {

// Where main() finds the script: in the command line after "--child=", or, for a
// child started with no command line at all, in this environment variable.
constexpr char kChildSwitch[] = "--child=";
constexpr char kChildVariable[] = "RUNNER_TEST_CHILD";

constexpr unsigned kChildWaitMs = 60000;

// The names of the two events of a hand-over step named `name`.
std::string WrittenEventName(const std::string& name);
std::string TakenEventName(const std::string& name);

// The script in this process's command line or environment; false when it has none.
bool FindChildScript(std::string& script);

int RunChildScript(const std::string& script);

// Builders for the steps.
std::string WriteStep(bool toStderr, const std::string& bytes);
std::string PauseStep(int ms);

// Letters and LFs only: no CR, no blank, no zero byte, no marker and no status text.
std::string MixedChunk(int index);

// A handle value of this process that is a pipe, for each one open now.
std::vector<std::uintptr_t> PipeHandleValues();

}  // namespace runner_test
