/*
 * Probes for a render node that opens, weighs that against the user's setting and automation, and
 * sets the environment variable only when the DMA-BUF renderer is to be off.
 */
#include "renderer_choice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace vessa::gtk {

RenderNode find_render_node(const std::filesystem::path& folder) {
    std::error_code ec;
    // A missing or unreadable folder sets `ec`, which ends the loop without an exception and
    // counts as Missing.
    for (std::filesystem::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
        if (!entry->path().filename().string().starts_with("renderD"))
            continue;
        int fd = open(entry->path().c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0) {
            close(fd);
            return RenderNode::Usable;
        }
    }
    return RenderNode::Missing;
}

Renderer choose_renderer(const char* setting, RenderNode node, Automation automation) {
    if (setting != nullptr || node == RenderNode::Usable || automation == Automation::On)
        return Renderer::WebKitsChoice;
    return Renderer::WithoutDmabuf;
}

Renderer apply_renderer_choice(Automation automation) {
    const Renderer renderer = choose_renderer(std::getenv(dmabuf_renderer_setting), find_render_node(), automation);
    // The final 0 keeps an existing value from being overwritten.
    if (renderer == Renderer::WithoutDmabuf)
        setenv(dmabuf_renderer_setting, "1", 0);
    return renderer;
}

} // namespace vessa::gtk
