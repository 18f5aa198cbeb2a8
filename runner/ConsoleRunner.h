// Runs a console program hidden, reads its standard output and standard error
// through one pipe, and hands each piece's status and play position to a callback.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "text/Text.h"

// Called with the status of the latest piece and the latest play position.
using CaptureCallback = std::function<void(const Text& status, const Text& playPosition)>;

// The folder a child started from `executablePath` works in: the path up to and
// including its last backslash; empty (the caller's current folder) without one.
Text ChildWorkingFolder(const Text& executablePath);

// Optional arguments count as given when passed: an empty callback, a null
// processId and a null collectedOutput are "not given".
void RunConsoleCapture(const Text& executablePath,
                       const std::optional<Text>& commandLine = std::nullopt,
                       const CaptureCallback& callback = nullptr,
                       std::int32_t* processId = nullptr,
                       Text* collectedOutput = nullptr);
