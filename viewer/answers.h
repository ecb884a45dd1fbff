// The answers that produced a run: the file that was typed or piped into
// laplace, read as the program reads it (free format: values separated by
// blanks, tabs or a comma, "/" ending an answer, r*value repeating a value,
// an empty value leaving a variable as it was), matched question by question
// to the transcript.
#pragma once

#include <istream>

#include "viewer/transcript.h"

namespace laplace::view {

// Gives each pass of `run` the spacings, boundary values and count in force
// when it started. Throws TranscriptError naming the line of the answers
// that does not fit the transcript, or that is missing.
void add_answers(std::istream& answers, Run& run);

}  // namespace laplace::view
