/*
 * Turns window sizes, positions and monitor details into JSON objects, with the monitor form built
 * from the other two.
 */
#include "window.h"

namespace vessa {

Json to_json(const PhysicalSize& size) { return {{"width", size.width}, {"height", size.height}}; }

Json to_json(const PhysicalPosition& position) { return {{"x", position.x}, {"y", position.y}}; }

Json to_json(const MonitorInfo& monitor) {
    // The work area repeats the monitor's own position and size shape.
    return {{"name", monitor.name},
            {"position", to_json(monitor.position)},
            {"size", to_json(monitor.size)},
            {"workArea", {{"position", to_json(monitor.work_position)}, {"size", to_json(monitor.work_size)}}},
            {"scaleFactor", monitor.scale_factor}};
}

} // namespace vessa
