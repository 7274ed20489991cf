#pragma once

// What every harness shares: the program's panels on the offscreen platform, a scripted
// line on port 1, the checks on the status line, and the end of an input.

#include "LineScript.h"

#include <cstddef>

namespace fuzzing {

// Creates the application object, loads both panels as the program does, assigns the start
// values, and checks every status text from then on (Require fails on a text that is not
// printable or longer than the status line). Harnesses that draw show the main panel.
void StartProgram();
// A fresh line on port 1, opened as the program opens it, whose sensor answers from the
// script.
void StartInput(LineScript &script);
// The panels and variables as the program starts, so that an input does not depend on the
// ones before it.
void RestoreStartValues();
// Paints what the input drew and releases what it let go of.
void FinishInput();

// Ends the run as a finding, with the message, when the condition does not hold.
void Require(bool condition, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Printable ASCII, at most maxLength characters.
bool IsPrintableText(const char *text, std::size_t maxLength);

} // namespace fuzzing
