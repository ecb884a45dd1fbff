// The SVG for a report, rendered as users see it: in headless Chromium,
// which measures every text, and by librsvg's rsvg-convert, whose picture
// must hold no ink outside the canvas. Runs whose texts are the longest the
// program prints, with and without the flow, answers and proportions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "viewer/tests/process.h"

namespace laplace::view::testing {
namespace {

// Path to the headless browser that measures every text; SetUp stops each test before its body
// when this file is not executable.
const char* const CHROMIUM = "/usr/bin/chromium";
const char* const RSVG = "/usr/bin/rsvg-convert";

// One rendered report: the name labels it in the measuring page and keys its measurements, and svg
// is laplace-view's standard output.
struct Picture {
  std::string name;
  std::string svg;
};

// laplace's run of `answers`, saved as `file` and given to laplace-view --svg
// with `options`; with the answers too when `with_answers`.
Picture picture(const ScratchDir& dir, const std::string& name, const std::string& answers,
                const std::vector<std::string>& options, bool with_answers, const std::string& file = "run.txt") {
  // Each call overwrites answers.txt, which is safe only because every run finishes before the
  // next picture is made.
  write_file(dir.file("answers.txt"), answers);
  write_file(dir.file(file), run_laplace(answers));
  // The run file must come last, after --svg, the options and any --answers flag.
  std::vector<std::string> argv = {view_program(), "--svg"};
  argv.insert(argv.end(), options.begin(), options.end());
  if (with_answers) argv.push_back("--answers=" + dir.file("answers.txt"));
  argv.push_back(dir.file(file));
  const Outcome o = run(argv);
  // EXPECT rather than ASSERT, so a failing run is reported and the remaining pictures are still
  // made.
  EXPECT_EQ(o.status, 0) << name << ": " << o.err;
  return {name, o.out};
}

std::vector<Picture> pictures(const ScratchDir& dir) {
  std::string many = "1 1\n0\n0\n0\n100\nY\nY\n3\n";
  // Appends twelve "B" lines, each followed by a number from 4 to 15, before the closing "D".
  for (int k = 4; k < 16; ++k) many += "B\n" + std::to_string(k) + "\n";
  many += "D\n";
  const std::vector<std::string> flow = {"--arrows", "--contours"};
  // The order matters: GridIsLabelledAsTheProgramNumbersIt takes the first two entries, "default"
  // and "flow to proportion".
  return {
      picture(dir, "default", "1 1\n0\n0\n0\n100\nY\nY\n30\nA\n0.5 1\nD\n", {}, false),
      picture(dir, "flow to proportion", "1 1\n0\n0\n0\n100\nY\nY\n30\nA\n0.5 1\nD\n",
              {"--pass=1", "--arrows", "--contours"}, true),
      // The widest printed values, 15 characters, and a fixed form of 14.
      picture(dir, "widest values", "-0.001 -7\n-1234568\n-9999999\n2147483647\n-2147483648\nY\nY\n4\nD\n", flow,
              true),
      picture(dir, "flow without answers", "0.1 0.3\n0\n0\n0\n100\nY\nY\n12\nD\n", flow, false),
      picture(dir, "contours alone, tall cells", "0.1 0.3\n0\n0\n0\n100\nY\nY\n12\nD\n", {"--contours"}, true),
      picture(dir, "no flow at all", "2 2\n5\n5\n5\n5\nY\nY\n3\nD\n", flow, true),
      picture(dir, "many passes, a long name", many, flow, true,
              std::string(120, 'W') + "\u6f22\u5b57\u6f22\u5b57 \u0645\u062b\u0627\u0644 r\xc3\xa9sultat.txt"),
      picture(dir, "a set-up without sweeps", "1 1\n0\n0\n0\n100\nY\nY\n1\nD\n", flow, true),
  };
}

// Where Chromium puts every text of each picture, with the picture's size and
// its cells: "svg NAME W H", "cell X Y W H", "text LEFT TOP RIGHT BOTTOM
// ANCHOR-X ANCHOR-Y|CONTENT".
const char* const MEASURE = R"(<script>
var out = [];
document.querySelectorAll('svg').forEach(function (svg) {
  out.push('svg ' + svg.getAttribute('data-name') + '|' + svg.getAttribute('width') + ' ' + svg.getAttribute('height'));
  svg.querySelectorAll('rect[width="108"]').forEach(function (r) {
    out.push('cell ' + [r.getAttribute('x'), r.getAttribute('y'), r.getAttribute('width'), r.getAttribute('height')].join(' '));
  });
  svg.querySelectorAll('text').forEach(function (t) {
    var b = t.getBBox();
    out.push('text ' + [b.x, b.y, b.x + b.width, b.y + b.height, t.getAttribute('x'), t.getAttribute('y')].join(' ') +
             '|' + t.textContent);
  });
});
var pre = document.createElement('pre');
pre.id = 'measured';
pre.textContent = out.join('\n');
document.body.appendChild(pre);
</script>)";

struct Box {
  double left, top, right, bottom;
  // True when b lies within this box grown by slack on every side; touching an edge counts as
  // inside.
  bool holds(const Box& b, double slack = 0.5) const {
    return b.left >= left - slack && b.right <= right + slack && b.top >= top - slack && b.bottom <= bottom + slack;
  }
};

// box is the browser's bounding box of the drawn glyphs, while x and y are the text element's own
// anchor attributes.
struct Text {
  Box box;
  double x, y;
  std::string content;
};

// width and height come from the svg element's attributes; cells are the rects whose width
// attribute is exactly 108.
struct Measured {
  double width = 0, height = 0;
  std::vector<Box> cells;
  std::vector<Text> texts;
};

// Puts every picture inline in one HTML page, lets Chromium run MEASURE over it, and parses the
// pre element the script leaves in the dumped DOM.
std::map<std::string, Measured> measure_in_chromium(const ScratchDir& dir, const std::vector<Picture>& pics) {
  std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>";
  for (const Picture& p : pics) {
    // Drops everything before the svg element so that only the element itself goes into the page.
    std::string svg = p.svg.substr(p.svg.find("<svg"));
    // Offset 4 is just past "<svg", so the attribute becomes the element's first attribute.
    svg.insert(4, " data-name=\"" + p.name + "\"");
    page += svg;
  }
  page += MEASURE;
  page += "</body></html>";
  write_file(dir.file("pictures.html"), page);
  // --dump-dom prints the DOM after the page's scripts have run, so the appended pre is in the
  // output; the profile directory lives in the scratch directory.
  const Outcome o = run({CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update", "--disable-sync",
                         "--user-data-dir=" + dir.file("profile"), "--dump-dom", "file://" + dir.file("pictures.html")});
  EXPECT_EQ(o.status, 0) << o.err;
  const std::size_t from = o.out.find("<pre id=\"measured\">");
  EXPECT_NE(from, std::string::npos) << o.out.substr(0, 2000);
  // 19 is the length of the opening tag searched for above, so only the text between the tags is
  // parsed.
  std::istringstream lines(o.out.substr(from + 19, o.out.find("</pre>", from) - from - 19));
  std::map<std::string, Measured> out;
  Measured* m = nullptr;
  for (std::string line; std::getline(lines, line);) {
    // Everything after the first '|' is kept whole, so a text that itself holds '|' is not cut; a
    // cell line has no '|', and npos + 1 wraps to 0.
    std::string content = line.substr(line.find('|') + 1);
    std::istringstream f(line.substr(0, line.find('|')));
    std::string kind;
    f >> kind;
    if (kind == "svg") {
      // The name is cut out by position, not read with >>, because names such as "flow to
      // proportion" contain spaces.
      const std::string name = line.substr(4, line.find('|') - 4);
      // Later cell and text lines attach to this entry; a pointer into a std::map stays valid
      // while other names are inserted.
      m = &out[name];
      std::istringstream size(content);
      size >> m->width >> m->height;
    } else if (kind == "cell") {
      double x, y, w, h;
      f >> x >> y >> w >> h;
      m->cells.push_back({x, y, x + w, y + h});
    } else if (kind == "text") {
      Text t{};
      f >> t.box.left >> t.box.top >> t.box.right >> t.box.bottom >> t.x >> t.y;
      // The HTML dump escapes the text's markup.
      content = std::regex_replace(content, std::regex("&amp;"), "&");
      t.content = content;
      m->texts.push_back(t);
    }
  }
  return out;
}

class Svg : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::access(CHROMIUM, X_OK), 0) << CHROMIUM << " is not installed (scripts/packages-viewer.txt lists it)";
    ASSERT_EQ(::access(RSVG, X_OK), 0) << RSVG << " is not installed (scripts/packages-viewer.txt lists librsvg2-bin)";
  }
};

TEST_F(Svg, EveryTextInsideTheCanvasAndEveryValueInsideItsCellInChromium) {
  ScratchDir dir;
  const std::vector<Picture> pics = pictures(dir);
  const std::map<std::string, Measured> measured = measure_in_chromium(dir, pics);
  // Equal sizes also show that every picture name was distinct and that each svg element was
  // measured.
  ASSERT_EQ(measured.size(), pics.size());
  for (const auto& [name, m] : measured) {
    SCOPED_TRACE(name);
    ASSERT_GT(m.width, 0);
    // 35 cells make the 7-column, 5-row grid that the labelling test divides by.
    ASSERT_EQ(m.cells.size(), 35u);
    // The canvas check uses zero slack, while the cell check below allows half a unit.
    const Box canvas{0, 0, m.width, m.height};
    for (const Text& t : m.texts) {
      EXPECT_TRUE(canvas.holds(t.box, 0)) << "\"" << t.content << "\" at " << t.box.left << "," << t.box.top << " to "
                                          << t.box.right << "," << t.box.bottom << " in " << m.width << " x " << m.height;
      for (const Box& c : m.cells) {
        // A text belongs to a cell when its anchor point lies strictly inside the cell; only then
        // must its box fit within that cell.
        if (t.x > c.left && t.x < c.right && t.y > c.top && t.y < c.bottom) {
          EXPECT_TRUE(c.holds(t.box)) << "\"" << t.content << "\" spills out of its cell";
        }
      }
    }
  }
}

// Column k's number under column k, row j's number beside row j, row 1 the
// lowest; and the cells' values where the program's numbering puts them.
TEST_F(Svg, GridIsLabelledAsTheProgramNumbersIt) {
  ScratchDir dir;
  const std::vector<Picture> pics = pictures(dir);
  const std::map<std::string, Measured> measured = measure_in_chromium(dir, {pics[0], pics[1]});
  for (const auto& [name, m] : measured) {
    SCOPED_TRACE(name);
    // The grid's extent is the union of all cell boxes.
    double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    for (const Box& c : m.cells) {
      left = std::min(left, c.left);
      right = std::max(right, c.right);
      top = std::min(top, c.top);
      bottom = std::max(bottom, c.bottom);
    }
    // Each column takes a seventh of the extent and each row a fifth; a grid 756 units wide, for
    // example, gives columns 108 wide.
    const double width = (right - left) / 7, height = (bottom - top) / 5;
    std::map<std::string, int> seen;
    for (const Text& t : m.texts) {
      const double mx = (t.box.left + t.box.right) / 2, my = (t.box.top + t.box.bottom) / 2;
      // Only one-character texts from 1 to 7 are taken as labels; every other text is skipped.
      if (t.content.size() != 1 || t.content[0] < '1' || t.content[0] > '7') continue;
      const int n = t.content[0] - '0';
      // A centre less than 30 units below the grid is a column label, and it must fall within
      // column n's span, counted from the left.
      if (my > bottom && my < bottom + 30) {  // under the grid: a column
        EXPECT_GT(mx, left + (n - 1) * width) << "column " << n;
        EXPECT_LT(mx, left + n * width) << "column " << n;
        ++seen["column " + t.content];
      } else if (mx < left && mx > left - 40) {  // beside it: a row, counted from the bottom
        EXPECT_GT(my, bottom - n * height) << "row " << n;
        EXPECT_LT(my, bottom - (n - 1) * height) << "row " << n;
        ++seen["row " + t.content];
      }
    }
    // Twelve labels are the 7 column numbers and the 5 row numbers, and each must appear exactly
    // once.
    EXPECT_EQ(seen.size(), 12u);
    for (const auto& [label, count] : seen) EXPECT_EQ(count, 1) << label;
  }
  // Layer 30 of pass 1 (dx = dy = 1, 0 0 0 100): the upper edge holds 100,
  // the lower 0, the left and right columns 0 below the corners.
  const std::string& svg = pics[1].svg;
  EXPECT_NE(svg.find("Pass 1, layer 30"), std::string::npos);
  EXPECT_NE(svg.find("computed by laplace-view from the printed values, not by the program"), std::string::npos);
  EXPECT_NE(svg.find("Drawn to the proportions |dx| : |dy| = 1 : 1."), std::string::npos);
}

// A PNG of 8-bit RGBA, as rsvg-convert writes it: width, height, pixels.
struct Image {
  // rgba holds four bytes per pixel, row after row from the top.
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

std::uint32_t be32(const std::string& s, std::size_t at) {
  // Each byte is cast to uint8_t before widening, so bytes above 127 do not sign-extend; 00 00 01
  // 2C gives 300.
  return (std::uint32_t{static_cast<std::uint8_t>(s[at])} << 24) | (std::uint32_t{static_cast<std::uint8_t>(s[at + 1])} << 16) |
         (std::uint32_t{static_cast<std::uint8_t>(s[at + 2])} << 8) | std::uint32_t{static_cast<std::uint8_t>(s[at + 3])};
}

Image decode_png(const std::string& png) {
  Image image;
  std::string data;
  // The loop skips the 8-byte signature, and each chunk is a length, a type, the data and a CRC,
  // which is why it advances by 12 + length; the CRCs are not checked.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::uint32_t length = be32(png, at);
    const std::string type = png.substr(at + 4, 4);
    if (type == "IHDR") {
      image.width = be32(png, at + 8);
      image.height = be32(png, at + 12);
      // Bit depth, colour type and interlace method sit at offsets 8, 9 and 12 of the IHDR data.
      EXPECT_EQ(png[at + 16], 8);  // bits per sample
      EXPECT_EQ(png[at + 17], 6);  // RGBA
      EXPECT_EQ(png[at + 20], 0);  // not interlaced
    } else if (type == "IDAT") {
      // The IDAT contents are joined first, because together they form a single zlib stream.
      data += png.substr(at + 8, length);
    }
    at += 12 + length;
  }
  const std::size_t stride = 4 * std::size_t{image.width};
  // Each decompressed row starts with one filter byte, so a row takes stride + 1 bytes.
  std::vector<std::uint8_t> raw(image.height * (stride + 1));
  uLongf size = raw.size();
  EXPECT_EQ(::uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(data.data()), data.size()), Z_OK);
  image.rgba.assign(image.height * stride, 0);
  for (std::size_t y = 0; y < image.height; ++y) {
    const std::uint8_t filter = raw[y * (stride + 1)];
    const std::uint8_t* in = &raw[y * (stride + 1) + 1];
    std::uint8_t* row = &image.rgba[y * stride];
    const std::uint8_t* up = y > 0 ? &image.rgba[(y - 1) * stride] : nullptr;
    for (std::size_t x = 0; x < stride; ++x) {
      // a, b and c are the same channel's byte to the left, above and above-left, read from rows
      // already rebuilt; outside the image each is 0.
      const int a = x >= 4 ? row[x - 4] : 0, b = up != nullptr ? up[x] : 0, c = x >= 4 && up != nullptr ? up[x - 4] : 0;
      int predicted = 0;
      switch (filter) {
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          // On ties the left byte wins, then the one above; with a=10, b=20, c=15, p is 15, pa=5,
          // pb=5, pc=0, so c is chosen.
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: break;
      }
      // The cast keeps the sum modulo 256, as the filters require.
      row[x] = static_cast<std::uint8_t>(in[x] + predicted);
    }
  }
  return image;
}

TEST_F(Svg, LibrsvgDrawsNothingOutsideTheCanvas) {
  ScratchDir dir;
  constexpr int MARGIN = 120;
  for (const Picture& p : pictures(dir)) {
    SCOPED_TRACE(p.name);
    // The same picture in a canvas larger by MARGIN on every side.
    std::smatch size;
    // Assumes width, height and a viewBox starting at "0 0" stand together in this order.
    ASSERT_TRUE(std::regex_search(p.svg, size, std::regex("width=\"(\\d+)\" height=\"(\\d+)\" viewBox=\"0 0 \\d+ \\d+\"")));
    const int w = std::stoi(size[1]), h = std::stoi(size[2]);
    // Only the first match is replaced, and a viewBox starting at -MARGIN puts the original canvas
    // at MARGIN at a scale of 1; with w = 800 the new width is 1040.
    const std::string padded = std::regex_replace(
        p.svg, std::regex("width=\"\\d+\" height=\"\\d+\" viewBox=\"0 0 \\d+ \\d+\""),
        "width=\"" + std::to_string(w + 2 * MARGIN) + "\" height=\"" + std::to_string(h + 2 * MARGIN) + "\" viewBox=\"" +
            std::to_string(-MARGIN) + " " + std::to_string(-MARGIN) + " " + std::to_string(w + 2 * MARGIN) + " " +
            std::to_string(h + 2 * MARGIN) + "\"",
        std::regex_constants::format_first_only);
    write_file(dir.file("padded.svg"), padded);
    const Outcome o = run({RSVG, dir.file("padded.svg"), "-o", dir.file("padded.png")});
    ASSERT_EQ(o.status, 0) << o.err;
    const Image image = decode_png(read_file(dir.file("padded.png")));
    ASSERT_EQ(image.width, static_cast<std::uint32_t>(w + 2 * MARGIN));
    int outside = 0, inside = 0;
    for (std::uint32_t y = 0; y < image.height; ++y)
      for (std::uint32_t x = 0; x < image.width; ++x) {
        const bool in = x >= MARGIN && x < static_cast<std::uint32_t>(MARGIN + w) && y >= MARGIN &&
                        y < static_cast<std::uint32_t>(MARGIN + h);
        const std::uint8_t alpha = image.rgba[(std::size_t{y} * image.width + x) * 4 + 3];
        // Any pixel with nonzero alpha counts as ink.
        if (alpha != 0) ++(in ? inside : outside);
      }
    EXPECT_EQ(outside, 0) << "pixels drawn outside the canvas";
    // Every canvas pixel must be drawn, so the ground covers the canvas with no gap.
    EXPECT_EQ(inside, w * h);  // the white ground, the whole canvas
  }
}

}  // namespace
}  // namespace laplace::view::testing
