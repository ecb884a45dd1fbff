#include "viewer/page.h"

#include <string_view>

#include "view_core/exports.h"
#include "viewer/page_assets.h"

namespace laplace::view {

std::string render_page(const std::string& model_json, const std::string& exports_json,
                        const std::string& explanations_json, const std::string& source_name) {
  const std::string title = markup_escaped(source_name);

  // One pass over the template; what goes in is not scanned again.
  const std::string_view page = assets::page_html();
  std::string out;
  out.reserve(page.size() + model_json.size() + exports_json.size() + explanations_json.size() +
              assets::page_css().size() + assets::page_js().size() + 256);
  std::size_t k = 0;
  while (k < page.size()) {
    const std::size_t at = page.find('@', k);
    if (at == std::string_view::npos) {
      out.append(page.substr(k));
      break;
    }
    out.append(page.substr(k, at - k));
    const std::size_t close = page.find('@', at + 1);
    const std::string_view name =
        close == std::string_view::npos ? std::string_view{} : page.substr(at + 1, close - at - 1);
    if (name == "TITLE") out += title;
    else if (name == "STYLE") out.append(assets::page_css());
    else if (name == "DATA") out += model_json;
    else if (name == "EXPORTS") out += exports_json;
    else if (name == "EXPLANATIONS") out += explanations_json;
    else if (name == "SCRIPT") out.append(assets::page_js());
    else {
      out += '@';
      k = at + 1;
      continue;
    }
    k = close + 1;
  }
  return out;
}

}  // namespace laplace::view
