/*
 * Builds the run's HTML page from a template held in page_assets. The template is split at @DATA@:
 * page_before_data writes the part before it with the title filled in, the caller writes the model
 * between, and page_after_data writes the rest with the downloads, explanations and script. fill
 * turns each @NAME@ into its text, handing pieces to a PageOut callback so the page need not be
 * held whole; render_page uses that callback to collect everything into one string.
 */
#include "viewer/page.h"

#include "view_core/exports.h"
#include "viewer/page_assets.h"

namespace laplace::view {
namespace {

constexpr std::string_view DATA = "@DATA@";

// Fills in the template's names between `from` and `to`; what goes in is not
// scanned again.
void fill(const PageOut& out, std::string_view page, const std::string& title, const PageWriter& exports,
          const PageWriter& explanations) {
  std::size_t k = 0;
  while (k < page.size()) {
    // An unknown name, or an @ with no closing @, writes a literal "@" and resumes just after it:
    // in "x@y@TITLE@" the name "y" is unknown, so "@y" is written and the next @ opens TITLE.
    const std::size_t at = page.find('@', k);
    if (at == std::string_view::npos) {
      out(page.substr(k));
      break;
    }
    out(page.substr(k, at - k));
    const std::size_t close = page.find('@', at + 1);
    const std::string_view name =
        close == std::string_view::npos ? std::string_view{} : page.substr(at + 1, close - at - 1);
    if (name == "TITLE") out(markup_escaped(title));
    else if (name == "STYLE") out(assets::page_css());
    else if (name == "EXPORTS") exports(out);
    else if (name == "EXPLANATIONS") explanations(out);
    else if (name == "SCRIPT") out(assets::page_js());
    else {
      out("@");
      k = at + 1;
      continue;
    }
    k = close + 1;
  }
}

}  // namespace

void page_before_data(const PageOut& out, const std::string& title) {
  const std::string_view page = assets::page_html();
  // The title is filled in only before the data, so the part after gets an empty one.
  fill(out, page.substr(0, page.find(DATA)), title, {}, {});
}

void page_after_data(const PageOut& out, const PageWriter& exports, const PageWriter& explanations) {
  const std::string_view page = assets::page_html();
  fill(out, page.substr(page.find(DATA) + DATA.size()), {}, exports, explanations);
}

std::string render_page(const std::string& model_json, const std::string& exports_json,
                        const std::string& explanations_json, const std::string& title) {
  std::string page;
  // Every piece, from both halves and the model between them, is appended in order to `page`.
  const PageOut out = [&page](std::string_view piece) { page.append(piece); };
  page_before_data(out, title);
  page.append(model_json);
  page_after_data(
      out, [&](const PageOut& o) { o(exports_json); }, [&](const PageOut& o) { o(explanations_json); });
  return page;
}

}  // namespace laplace::view
