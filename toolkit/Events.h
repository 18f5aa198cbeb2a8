// Message processing and the clock of the window toolkit.
#pragma once

#include <cstdint>

namespace toolkit {

// Processes the window messages that wait for the calling thread. Returns as soon
// as none waits, or a quit message waits; never waits for a message itself.
void ProcessPendingEvents();

// Milliseconds since the system started, as a 32-bit count that wraps.
std::uint32_t TickCount();

}  // namespace toolkit
