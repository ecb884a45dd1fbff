// Reads the output of a run of laplace into a run model, fed in pieces as it
// is written: the records of the dialogue, its reports, the layer and closing
// records, the menus, and a run-time error report from standard error mixed
// in. Lines may end in LF, CR LF (as the program writes them) or CR CR LF (a
// terminal's record of them). A terminal capture, where each typed answer is
// echoed on the lines after its prompt, is read too: the echoed lines are the
// run's answers, read by the program's own input statements.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "view_core/run_model.h"
#include "view_core/thinning.h"

namespace laplace::view {

struct ReaderOptions {
  std::size_t max_frames = DEFAULT_MAX_FRAMES;  // per pass, at least 2
  std::string source;                           // the transcript's name, for the model
};

// Called with every complete layer as it is read (layer 1 of each pass too),
// before any thinning.
using LayerSink = std::function<void(const Pass& pass, std::int64_t layer, const Interior& values)>;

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
  // Input typed into the program, a line at a time, as it is typed.
  void type(std::string_view bytes);

  void on_layer(LayerSink sink);

  // The first line that does not fit, once there is one; nothing more is
  // read after it.
  const std::optional<ReadError>& error() const;

  // Grows whenever the model changes.
  unsigned long revision() const;

  // The run as read so far.
  RunModel model() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace laplace::view
