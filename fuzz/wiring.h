// The ways standard input and output are connected, as the fake platform
// plays them, and which inputs every one of them must read alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tests/support/fake_platform.h"

namespace laplace::fuzz {

enum class Wiring {
  redirected,            // files or pipes: separate connections, reads as large as asked
  redirected_in_pieces,  // the same, from a pipe that delivers random pieces
  console,               // a terminal on both sides: the shared console, a line per read
  typed_to_file,         // typed lines in, output to a file: separate connections
};

inline constexpr std::array<Wiring, 4> ALL_WIRINGS = {
    Wiring::redirected, Wiring::redirected_in_pieces, Wiring::console, Wiring::typed_to_file};

inline bool typed(Wiring w) { return w == Wiring::console || w == Wiring::typed_to_file; }

// A seed drawn from `input`'s bytes (FNV-1a), never 0, so that a finding replays.
inline std::uint64_t seed_of(const std::string& input) {
  std::uint64_t seed = 0xcbf29ce484222325u;
  for (const char c : input) seed = (seed ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  return seed | 1;
}

// Plays `w` on `p`. Every wiring but the plain redirected one also has
// handles that are not ready at random moments, as descriptors left
// non-blocking are: nothing it reads or prints may change by that.
inline void wire(testing::FakePlatform& p, Wiring w, const std::string& input) {
  p.input_is_character_device = typed(w);
  p.output_is_character_device = w == Wiring::console;
  p.line_at_a_time = typed(w);
  if (w == Wiring::redirected_in_pieces) p.piece_seed = seed_of(input);
  if (w != Wiring::redirected) p.would_block_seed = seed_of(input) + 2 * static_cast<std::uint64_t>(w);
}

inline bool shared_console(Wiring w) { return w == Wiring::console; }

inline const char* name_of(Wiring w) {
  switch (w) {
    case Wiring::redirected: return "redirected";
    case Wiring::redirected_in_pieces: return "redirected_in_pieces";
    case Wiring::console: return "console";
    case Wiring::typed_to_file: return "typed_to_file";
  }
  return "?";
}

// True when typed lines and redirected records must give the same values:
// every line, with its LF, fits a typed record of 132 bytes, and a last line
// without LF is shorter than that (a typed one of 132 bytes is too long).
// Redirected input in pieces must always read as redirected input does.
inline bool read_alike_everywhere(const std::string& input) {
  constexpr std::size_t RECORD = 132;
  std::size_t line_start = 0;
  for (std::size_t k = 0; k < input.size(); ++k) {
    if (input[k] == '\n') {
      if (k + 1 - line_start > RECORD) return false;
      line_start = k + 1;
    }
  }
  return input.size() - line_start < RECORD;
}

}  // namespace laplace::fuzz
