/*
 * Answers a page's questions about windows, monitors and the cursor. Commands about a window go
 * through getter(), which finds the window that made the call and passes it to a small reader
 * function, so those readers never see a missing window. Commands about the whole desktop ask the
 * window host directly. They have their own answer for an application without a host, such as an
 * empty list or null, where the window commands answer with an error.
 */
#include "../core/window.h"
#include "builtins.h"
#include "command_table.h"

namespace vessa::builtin {

namespace {

// Every getter answers for the window whose page made the call.
Result<Window*> calling_window(AppHandle& app, const Invoke& call) {
    // An application without a window host and a label that the host does not know end in the same
    // error. The returned pointer is borrowed from the host and is used only within the current
    // call.
    auto* host = window_host(app);
    Window* window = host ? host->window(call.window_label()) : nullptr;
    if (!window)
        return make_error("window not found: " + call.window_label());
    return window;
}

// A window or host may have no monitor to report, and the page then gets null in place of an
// object.
Json monitor_or_null(const std::optional<MonitorInfo>& monitor) { return monitor ? to_json(*monitor) : Json(nullptr); }

class WindowFacility final : public TableFacility {
public:
    WindowFacility() : TableFacility("window") {
        getter("title", [](Window& w) { return Json(w.title()); });
        getter("scale_factor", [](Window& w) { return Json(w.scale_factor()); });
        getter("inner_size", [](Window& w) { return to_json(w.inner_size()); });
        getter("outer_size", [](Window& w) { return to_json(w.outer_size()); });
        getter("inner_position", [](Window& w) { return to_json(w.inner_position()); });
        getter("outer_position", [](Window& w) { return to_json(w.outer_position()); });
        getter("is_focused", [](Window& w) { return Json(w.is_focused()); });
        getter("is_maximized", [](Window& w) { return Json(w.is_maximized()); });
        getter("is_minimized", [](Window& w) { return Json(w.is_minimized()); });
        getter("is_fullscreen", [](Window& w) { return Json(w.is_fullscreen()); });
        getter("is_visible", [](Window& w) { return Json(w.is_visible()); });
        getter("is_decorated", [](Window& w) { return Json(w.is_decorated()); });
        getter("is_resizable", [](Window& w) { return Json(w.is_resizable()); });
        getter("is_maximizable", [](Window& w) { return Json(w.is_maximizable()); });
        getter("is_minimizable", [](Window& w) { return Json(w.is_minimizable()); });
        getter("is_closable", [](Window& w) { return Json(w.is_closable()); });
        getter("is_always_on_top", [](Window& w) { return Json(w.is_always_on_top()); });
        getter("is_enabled", [](Window& w) { return Json(w.is_enabled()); });
        getter("theme", [](Window& w) { return Json(w.theme()); });
        getter("current_monitor", [](Window& w) { return monitor_or_null(w.current_monitor()); });
        // Mobile-only notions: a desktop window has neither.
        getter("activity_name", [](Window&) { return Json(nullptr); });
        getter("scene_identifier", [](Window&) { return Json(nullptr); });
        // Unlike its neighbours this command changes the window; it is registered through getter()
        // because it too needs just the calling window. A window that is not both maximizable and
        // resizable is left as it is, and the page gets null either way.
        getter("internal_toggle_maximize", [](Window& w) {
            if (w.is_maximizable() && w.is_resizable())
                w.toggle_maximize();
            return Json(nullptr);
        });

        // Answers with the labels alone, in the host's order; without a host the list is empty.
        on("get_all_windows", [](AppHandle& app, const Invoke&) -> Result<Json> {
            Json labels = Json::array();
            if (auto* host = window_host(app)) {
                for (auto* window : host->windows())
                    labels.push_back(window->label());
            }
            return labels;
        });
        on("available_monitors", [](AppHandle& app, const Invoke&) -> Result<Json> {
            Json list = Json::array();
            if (auto* host = window_host(app)) {
                for (const auto& monitor : host->monitors())
                    list.push_back(to_json(monitor));
            }
            return list;
        });
        on("primary_monitor", [](AppHandle& app, const Invoke&) -> Result<Json> {
            auto* host = window_host(app);
            return host ? monitor_or_null(host->primary_monitor()) : Json(nullptr);
        });
        // The page gets a position object in both cases: without a host it is a default
        // PhysicalPosition, not null.
        on("cursor_position", [](AppHandle& app, const Invoke&) -> Result<Json> {
            auto* host = window_host(app);
            return host ? to_json(host->cursor_position()) : to_json(PhysicalPosition{});
        });
        on("monitor_from_point", [](AppHandle& app, const Invoke& call) -> Result<Json> {
            auto x = call.args().find("x");
            auto y = call.args().find("y");
            // Both coordinates must be present and numeric. Fractions are accepted, as the values
            // are read as doubles.
            if (x == call.args().end() || !x->is_number() || y == call.args().end() || !y->is_number())
                return invalid_args_error(call.command(), "x", "expected the point's x and y");
            auto* host = window_host(app);
            if (!host)
                return Json(nullptr);
            double px = x->get<double>(), py = y->get<double>();
            for (const auto& m : host->monitors()) {
                // The left and top edges belong to a monitor, the right and bottom edges do not,
                // so side-by-side monitors share no point. With one 1920 wide at x 0 and another
                // starting at 1920, x 1919.5 falls in the first and 1920 in the second. Where
                // monitors overlap, as when mirrored, the first in the host's list wins.
                if (px >= m.position.x && px < m.position.x + m.size.width && py >= m.position.y &&
                    py < m.position.y + m.size.height)
                    return to_json(m);
            }
            // A point in a gap or outside the desktop is no error; it belongs to no monitor.
            return Json(nullptr);
        });
    }

private:
    // Wraps a reader in a handler that looks the window up anew at each call, so no Window pointer
    // is kept between calls. The reader is moved into the handler, which lives in the command
    // table as long as the facility.
    void getter(std::string name, std::function<Json(Window&)> read) {
        on(std::move(name), [read = std::move(read)](AppHandle& app, const Invoke& call) -> Result<Json> {
            return read(*VESSA_TRY(calling_window(app, call)));
        });
    }
};

} // namespace

std::unique_ptr<Facility> window() { return std::make_unique<WindowFacility>(); }

} // namespace vessa::builtin
