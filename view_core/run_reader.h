// Reads a saved run of laplace into a run model, fed in pieces as it is
// written: the records of the dialogue, its reports, the layer and closing
// records, the menus, and a run-time error report from standard error mixed
// in; in every form a run is saved in (see transcript_lines.h). In a
// terminal capture, or a copy of a terminal window, the echo of what was
// typed is the run's answers, read by the program's own input statements.
//
// The parts: transcript_lines (lines, line ends, encodings and the
// capture's own lines), typed_echo (what was typed, from its echo),
// answer_reader (the answers through the program's input statements),
// pass_reader (the layers of each pass); this reader follows the dialogue.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "view_core/pass_reader.h"
#include "view_core/run_model.h"
#include "view_core/thinning.h"

namespace laplace::view {

struct ReaderOptions {
  std::size_t max_frames = DEFAULT_MAX_FRAMES;  // per pass, at least 2
  std::string source;                           // the transcript's name, for the model
};

// Called with each pass once its output is over (its closing block is read,
// or the transcript has ended inside it), frames and plot complete. The
// model keeps the pass as the call leaves it: a caller that has written the
// pass out may drop its frames.
using PassSink = std::function<void(Pass& pass)>;

class RunReader {
 public:
  explicit RunReader(ReaderOptions options = {});
  ~RunReader();
  RunReader(const RunReader&) = delete;
  RunReader& operator=(const RunReader&) = delete;

  // The program's output, in pieces of any size.
  void feed(std::string_view bytes);
  // The output is complete.
  void end();

  // The answers that produced the run, as a whole file (redirected input).
  void answers_file(std::string_view bytes);
  // Input typed into the program, as it is typed: each line ends with its LF.
  void type(std::string_view bytes);

  void on_layer(LayerSink sink);
  void on_pass_over(PassSink sink);

  // A line did not fit: nothing more is read (the model's `error` says why).
  bool refused() const;

  // Grows whenever the model changes.
  unsigned long revision() const;

  // The run as read so far; its `error` is the first line that does not fit,
  // after which nothing more is read.
  RunModel model() const;
  // The same, moved out of a reader that has ended (which then holds no
  // model): for a caller done with reading, without a copy.
  RunModel take_model();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace laplace::view
