#pragma once

#include <webkit2/webkit2.h>

namespace vessa::gtk {

class GtkApp;

// Registers the app scheme ("vessa": the asset store and the command bridge) and the "asset"
// scheme (files within the asset scope) on the web context, both secure and CORS-enabled.
void register_schemes(GtkApp& app, WebKitWebContext* context);

} // namespace vessa::gtk
