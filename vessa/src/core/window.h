#pragma once

// The framework's view of a native window, in physical pixels, without any toolkit type. The
// back end implements it; the window facility answers its getters from it and the window-state
// facility saves and restores through it. Every method runs on the main thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <vessa/app_handle.h>
#include <vessa/json.h>

namespace vessa {

struct PhysicalSize {
    int width = 0;
    int height = 0;
};

struct PhysicalPosition {
    int x = 0;
    int y = 0;
};

struct MonitorInfo {
    std::string name;
    PhysicalPosition position;
    PhysicalSize size;
    PhysicalPosition work_position;
    PhysicalSize work_size;
    double scale_factor = 1;
};

Json to_json(const PhysicalSize& size);
Json to_json(const PhysicalPosition& position);
Json to_json(const MonitorInfo& monitor);

class Window {
public:
    virtual ~Window() = default;

    virtual const std::string& label() const = 0;
    virtual std::string title() const = 0;
    virtual double scale_factor() const = 0;
    virtual PhysicalSize inner_size() const = 0;
    virtual PhysicalSize outer_size() const = 0;
    virtual PhysicalPosition inner_position() const = 0;
    virtual PhysicalPosition outer_position() const = 0;
    virtual bool is_focused() const = 0;
    virtual bool is_maximized() const = 0;
    virtual bool is_minimized() const = 0;
    virtual bool is_fullscreen() const = 0;
    virtual bool is_visible() const = 0;
    virtual bool is_decorated() const = 0;
    virtual bool is_resizable() const = 0;
    virtual bool is_maximizable() const = 0;
    virtual bool is_minimizable() const = 0;
    virtual bool is_closable() const = 0;
    virtual bool is_always_on_top() const = 0;
    virtual bool is_enabled() const = 0;
    virtual std::string theme() const = 0; // "light" or "dark"
    virtual std::optional<MonitorInfo> current_monitor() const = 0;

    virtual void set_inner_size(PhysicalSize size) = 0;
    virtual void set_outer_position(PhysicalPosition position) = 0;
    virtual void set_maximized(bool maximized) = 0;
    virtual void set_fullscreen(bool fullscreen) = 0;
    virtual void set_decorated(bool decorated) = 0;
    virtual void set_visible(bool visible) = 0;
    virtual void toggle_maximize() = 0;
};

// A facility that also implements this hears about every window's life.
class WindowObserver {
public:
    virtual ~WindowObserver() = default;
    // The window exists but has not been shown yet.
    virtual void window_created(AppHandle&, Window&) {}
    // Its size, position or state changed (maximised, full screen, shown, hidden).
    virtual void window_changed(AppHandle&, Window&) {}
    // The window is about to close; it is still fully readable.
    virtual void window_closing(AppHandle&, Window&) {}
};

// What the back end's application handle offers beyond AppHandle; reached with window_host().
class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual Window* window(std::string_view label) = 0;
    virtual std::vector<Window*> windows() = 0;
    virtual std::vector<MonitorInfo> monitors() const = 0;
    virtual std::optional<MonitorInfo> primary_monitor() const = 0;
    virtual PhysicalPosition cursor_position() const = 0;
};

inline WindowHost* window_host(AppHandle& app) { return dynamic_cast<WindowHost*>(&app); }

} // namespace vessa
