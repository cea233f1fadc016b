// The window-state facility: saves every window's size, position and state flags when it closes
// (and shortly after it changes), and restores them when the window is created, before it shows.

#include <glib.h>

#include <iostream>
#include <set>

#include <vessa/facilities.h>

#include "../../src/core/window.h"
#include "window_state_file.h"

namespace vessa::facilities {

namespace {

// Counted from the first change of a burst: later changes do not restart the timer, so a long drag
// is still saved about every half second.
constexpr guint save_delay_ms = 500;

bool has(WindowStateFlags flags, WindowStateFlags flag) {
    return (static_cast<unsigned>(flags) & static_cast<unsigned>(flag)) != 0;
}

// A missing or null "flags" gives the fallback, while a negative, fractional or non-numeric value
// is an error. Bits outside All are masked off.
Result<WindowStateFlags> flags_arg(const Invoke& call, WindowStateFlags fallback) {
    auto it = call.args().find("flags");
    if (it == call.args().end() || it->is_null())
        return fallback;
    if (!it->is_number_unsigned())
        return invalid_args_error(call.command(), "flags", "expected a number of state flags");
    return static_cast<WindowStateFlags>(it->get<unsigned>() & static_cast<unsigned>(WindowStateFlags::All));
}

// Tests whether the saved rectangle overlaps a monitor, and one shared pixel is enough. With a
// monitor spanning x 0 to 1920, a window at x -20 and 1024 wide passes (-20 < 1920 and 1004 > 0),
// while one at x 1920 only touches the edge and fails.
bool on_some_monitor(WindowHost& host, const SavedWindow& saved) {
    for (const auto& monitor : host.monitors()) {
        bool inside_x = saved.x < monitor.position.x + monitor.size.width && saved.x + saved.width > monitor.position.x;
        bool inside_y =
            saved.y < monitor.position.y + monitor.size.height && saved.y + saved.height > monitor.position.y;
        if (inside_x && inside_y)
            return true;
    }
    return false;
}

// Keeps one record per window label in memory. The file fills it once at start, record() updates
// single entries, and save() writes the whole map, so windows that are not open now keep their
// entries in the file.
class WindowStateFacility final : public Facility, public WindowObserver {
public:
    WindowStateFacility(std::string filename, WindowStateFlags flags)
        : m_filename(std::move(filename)), m_flags(flags) {}

    // The pending timer holds a bare pointer to this object, so it must not outlive it.
    ~WindowStateFacility() override {
        if (m_timer)
            g_source_remove(m_timer);
    }

    std::string_view name() const override { return "window-state"; }

    // Has to run before the first window is created, because restore() looks only at the records
    // loaded here.
    Result<void> initialise(AppHandle& app) override {
        m_file = app.paths().app_config / m_filename;
        auto saved = read_window_state(m_file);
        // A missing or damaged file only means that windows open as configured.
        if (saved)
            m_saved = saved.release_value();
        else if (std::filesystem::exists(m_file))
            std::cerr << "[window-state] " << saved.error().message << "\n";
        return {};
    }

    void window_created(AppHandle& app, Window& window) override { restore(app, window, m_flags); }

    // Only notes the label and makes sure a timer is pending; the window's state is read when the
    // timer fires, so a burst of changes costs one write. Labels are kept instead of pointers
    // because a window may be gone by then.
    void window_changed(AppHandle& app, Window& window) override {
        m_changed.insert(window.label());
        m_app = &app;
        if (m_timer)
            return;
        m_timer = g_timeout_add(save_delay_ms, on_timer, this);
    }

    // Records at once, while the window can still be asked for its state. Dropping the label keeps
    // a pending timer from recording this window again, though that timer still fires for the
    // others.
    void window_closing(AppHandle& app, Window& window) override {
        record(window, m_flags);
        // A failed save is already reported on standard error; the window closes all the same.
        (void)save();
        m_changed.erase(window.label());
        (void)app;
    }

    void invoke(AppHandle& app, std::string_view command, Invoke call, const AllowedCommand&) override {
        if (command == "filename") {
            call.resolve(m_filename);
        } else if (command == "save_window_state") {
            // The flags limit which members are refreshed. The others keep their earlier values,
            // and save() writes both.
            auto flags = flags_arg(call, m_flags);
            if (!flags)
                return call.reject(flags.error().message);
            if (auto* host = window_host(app)) {
                for (auto* window : host->windows())
                    record(*window, *flags);
            }
            auto written = save();
            written ? call.resolve(nullptr) : call.reject(written.error().message);
        } else if (command == "restore_state") {
            auto label = required_string_arg(call, "label");
            auto flags = flags_arg(call, m_flags);
            if (!label)
                return call.reject(label.error().message);
            if (!flags)
                return call.reject(flags.error().message);
            auto* host = window_host(app);
            // Without a window host the label counts as not found.
            Window* window = host ? host->window(*label) : nullptr;
            if (!window)
                return call.reject("window not found: " + *label);
            restore(app, *window, *flags);
            call.resolve(nullptr);
        } else {
            call.reject(not_found(call.command()));
        }
    }

private:
    static gboolean on_timer(gpointer data) {
        auto& self = *static_cast<WindowStateFacility*>(data);
        // Returning G_SOURCE_REMOVE destroys this source, so its id must be forgotten. A stale id
        // would stop window_changed() from ever starting another timer and would make the
        // destructor remove a source that no longer exists.
        self.m_timer = 0;
        if (auto* host = self.m_app ? window_host(*self.m_app) : nullptr) {
            for (const auto& label : self.m_changed) {
                if (auto* window = host->window(label))
                    self.record(*window, self.m_flags);
            }
        }
        self.m_changed.clear();
        // A failed save is already reported; the next change tries again.
        (void)self.save();
        return G_SOURCE_REMOVE;
    }

    void record(Window& window, WindowStateFlags flags) {
        // Creates a default entry for a label seen for the first time. If that window is
        // maximised, its width and height stay 0, which restore() takes as no saved size.
        auto& saved = m_saved[window.label()];
        bool normal = !window.is_maximized() && !window.is_fullscreen() && !window.is_minimized();
        // A maximised or full-screen window keeps the geometry it had before, so that it comes
        // back to that size when the user leaves the state again.
        if (normal && has(flags, WindowStateFlags::Size)) {
            auto size = window.inner_size();
            // An empty size would overwrite the last usable one, so it is skipped.
            if (size.width > 0 && size.height > 0) {
                saved.width = size.width;
                saved.height = size.height;
            }
        }
        if (normal && has(flags, WindowStateFlags::Position)) {
            auto position = window.outer_position();
            saved.x = position.x;
            saved.y = position.y;
        }
        if (has(flags, WindowStateFlags::Maximized))
            saved.maximized = window.is_maximized();
        if (has(flags, WindowStateFlags::Visible))
            saved.visible = window.is_visible();
        if (has(flags, WindowStateFlags::Decorations))
            saved.decorated = window.is_decorated();
        if (has(flags, WindowStateFlags::Fullscreen))
            saved.fullscreen = window.is_fullscreen();
    }

    // Reports a failure here as well as returning it, so callers with nobody to answer can drop
    // the result.
    Result<void> save() {
        auto written = write_window_state(m_file, m_saved);
        if (!written)
            std::cerr << "[window-state] " << written.error().message << "\n";
        return written;
    }

    // Does nothing for a label without a record. Decorations, size and position are set before the
    // maximised and full-screen states, so the normal geometry is in place underneath them, and
    // visibility comes last so that the window appears already arranged.
    void restore(AppHandle& app, Window& window, WindowStateFlags flags) {
        auto it = m_saved.find(window.label());
        if (it == m_saved.end())
            return;
        const SavedWindow& saved = it->second;
        if (has(flags, WindowStateFlags::Decorations))
            window.set_decorated(saved.decorated);
        if (has(flags, WindowStateFlags::Size) && saved.width > 0 && saved.height > 0)
            window.set_inner_size({saved.width, saved.height});
        // A position on a monitor that is no longer attached would leave the window out of reach.
        auto* host = window_host(app);
        if (has(flags, WindowStateFlags::Position) && host && on_some_monitor(*host, saved))
            window.set_outer_position({saved.x, saved.y});
        // Only a saved true is applied here and for full screen; a saved false leaves the window
        // in whatever state it has.
        if (has(flags, WindowStateFlags::Maximized) && saved.maximized)
            window.set_maximized(true);
        if (has(flags, WindowStateFlags::Fullscreen) && saved.fullscreen)
            window.set_fullscreen(true);
        // Applied in both directions: a window saved as hidden is hidden again.
        if (has(flags, WindowStateFlags::Visible))
            window.set_visible(saved.visible);
    }

    std::string m_filename;
    WindowStateFlags m_flags;
    std::filesystem::path m_file;
    SavedWindows m_saved;
    // Labels changed since the last timer run; a set, so repeated changes to one window count
    // once.
    std::set<std::string> m_changed;
    // Null until the first change. window_changed() sets it before starting the timer that reads
    // it.
    AppHandle* m_app = nullptr;
    // The GLib source id of the pending save, or 0 when none is pending.
    guint m_timer = 0;
};

} // namespace

std::unique_ptr<Facility> window_state(std::string filename, WindowStateFlags flags) {
    return std::make_unique<WindowStateFacility>(std::move(filename), flags);
}

} // namespace vessa::facilities
