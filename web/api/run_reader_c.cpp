#include "web/api/run_reader_c.h"

#include <new>
#include <string>
#include <string_view>

#include "view_core/exports.h"
#include "view_core/model_json.h"
#include "view_core/run_reader.h"

struct laplace_view_reader {
  explicit laplace_view_reader(std::size_t max_frames) : reader({max_frames, ""}) {}
  laplace::view::RunReader reader;
  std::string text;  // the last string returned
};

extern "C" {

laplace_view_reader* laplace_view_reader_new(unsigned max_frames) {
  return new (std::nothrow)
      laplace_view_reader(max_frames == 0 ? laplace::view::DEFAULT_MAX_FRAMES : std::size_t{max_frames});
}

void laplace_view_reader_free(laplace_view_reader* reader) { delete reader; }

void laplace_view_reader_feed(laplace_view_reader* reader, const char* bytes, size_t size) {
  reader->reader.feed(std::string_view(bytes, size));
}

void laplace_view_reader_type(laplace_view_reader* reader, const char* bytes, size_t size) {
  reader->reader.type(std::string_view(bytes, size));
}

void laplace_view_reader_end(laplace_view_reader* reader) { reader->reader.end(); }

unsigned long laplace_view_reader_revision(const laplace_view_reader* reader) { return reader->reader.revision(); }

const char* laplace_view_reader_json(laplace_view_reader* reader) {
  reader->text = laplace::view::model_json(reader->reader.model(), "laplace-view " LAPLACE_VERSION);
  return reader->text.c_str();
}

const char* laplace_view_reader_export(laplace_view_reader* reader, const char* format, int pass, long long layer) {
  const std::string_view f = format != nullptr ? format : "";
  const laplace::view::RunModel model = reader->reader.model();
  if (f == "json") {
    reader->text = laplace::view::model_json(model, "laplace-view " LAPLACE_VERSION);
  } else if (f == "csv") {
    reader->text = laplace::view::model_csv(model);
  } else if (f == "svg") {
    laplace::view::SvgChoice choice;
    if (pass > 0) choice.pass = pass;
    if (layer > 0) choice.layer = layer;
    std::string why;
    reader->text = laplace::view::model_svg(model, choice, why);
    if (reader->text.empty()) return nullptr;
  } else {
    return nullptr;
  }
  return reader->text.c_str();
}

}  // extern "C"
