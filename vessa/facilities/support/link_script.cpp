#include "link_script.h"

#include <vessa/json.h>

namespace vessa::facilities {

std::string external_link_script(std::string_view command, LinkClicks clicks) {
    const bool modifiers = clicks == LinkClicks::WithModifiers;
    // Two facilities install this script; the first listener that takes a click prevents its
    // default, and the second leaves a prevented click alone, so a link opens once.
    std::string script = R"JS((function () {
  var command = )JS" + Json(std::string(command)).dump() +
                         R"JS(;
  var withModifiers = )JS" +
                         (modifiers ? "true" : "false") + R"JS(;
  var schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  document.addEventListener('click', function (e) {
    if (e.defaultPrevented || e.button !== 0 || e.altKey || e.metaKey) return;
    if (!withModifiers && (e.ctrlKey || e.shiftKey)) return;
    var node = e.target;
    while (node && !(node.tagName === 'A' && node.href)) node = node.parentElement;
    if (!node || node.target !== '_blank') return;
    var url;
    try { url = new URL(node.href, location.href); } catch (err) { return; }
    if (schemes.indexOf(url.protocol) < 0) return;
    e.preventDefault();
    window.__VESSA__.core.invoke(command, { url: url.href }).catch(function (err) {
      console.warn('[vessa] the link could not be opened:', err);
    });
  }, true);
})();
)JS";
    return script;
}

} // namespace vessa::facilities
