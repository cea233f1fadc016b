/*
 * Collects facilities, an invoke handler and a setup hook through chained setters and turns them
 * into a GTK application. create() makes the invoke key first, so a failure there shows before
 * anything is configured. build() then starts GTK and hands everything collected to
 * GtkApp::create().
 */
#include <vessa/builder.h>

#include <gtk/gtk.h>

#include "../../builtin/builtins.h"
#include "gtk_app.h"
#include "renderer_choice.h"

namespace vessa {

Result<Builder> Builder::create() {
    Builder builder;
    builder.m_invoke_key = VESSA_TRY(make_invoke_key());
    return builder;
}

Builder& Builder::facility(std::unique_ptr<Facility> facility) {
    m_facilities.push_back(std::move(facility));
    return *this;
}

Builder& Builder::invoke_handler(InvokeHandler handler) {
    m_invoke_handler = std::move(handler);
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    m_setup = std::move(hook);
    return *this;
}

Result<std::unique_ptr<Application>> Builder::build(Context context, int argc, char** argv) {
    // Copied before gtk_init_check(), which removes the options it recognises from argv.
    std::vector<std::string> args(argv, argv + argc);
    gtk::apply_renderer_choice(gtk::requested_automation());
    if (!gtk_init_check(&argc, &argv))
        return make_error("the web view cannot start: no display could be opened");
    gtk::AppParts parts;
    parts.context = std::move(context);
    parts.invoke_key = m_invoke_key;
    // The framework's own facilities come first, so that the program's may rely on them.
    parts.facilities = builtin::facilities();
    for (auto& facility : m_facilities)
        parts.facilities.push_back(std::move(facility));
    m_facilities.clear();
    // The handler and the hook are moved out and the facility list is emptied, so a builder serves
    // for one build(); only the invoke key is copied.
    parts.invoke_handler = std::move(m_invoke_handler);
    parts.setup = std::move(m_setup);
    parts.args = std::move(args);
    auto app = VESSA_TRY(gtk::GtkApp::create(std::move(parts)));
    return std::unique_ptr<Application>(std::move(app));
}

} // namespace vessa
