// Writes what every scripted session must give, worked out by the dialogue
// model apart from the program, for builds that cannot run the model where
// they run (cross builds, Windows): for each SESSION file, NAME.out (standard
// output), NAME.err (standard error) and NAME.status (the exit status) in
// OUT_DIR. A session named trap-... must end with a floating-point report,
// any other normally; otherwise nothing is written and the status is 1.
//
// Usage: laplace_session_expectations OUT_DIR SESSION...
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tests/support/dialogue_model.h"
#include "tests/support/files.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace laplace::testing;
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR SESSION...\n", argv[0]);
    return 2;
  }
  try {
    const fs::path out_dir = argv[1];
    fs::create_directories(out_dir);
    for (int k = 2; k < argc; ++k) {
      const fs::path session = argv[k];
      const std::string name = session.stem().string();
      const model::Outcome m = model::run_session(read_file(session.string()));
      const bool trap = name.rfind("trap-", 0) == 0;
      if (m.ending != (trap ? model::Ending::trap : model::Ending::normal)) {
        std::fprintf(stderr, "%s: the model does not end it %s\n", name.c_str(),
                     trap ? "with a floating-point report" : "normally");
        return 1;
      }
      write_file((out_dir / (name + ".out")).string(), m.out());
      write_file((out_dir / (name + ".err")).string(), m.err());
      write_file((out_dir / (name + ".status")).string(), std::to_string(m.status()));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
