#pragma once

// WebKit draws pages through its DMA-BUF renderer whenever it can. On a machine with a GPU that is
// the fast road. On a machine without one (no render node that the program can open: a virtual
// machine, a container without /dev/dri, a user left out of the render group) WebKit still takes
// it and draws with software GL, and there the first frame of a screen with gradients, rounded
// corners and web fonts takes a second or more, against well under a tenth of a second with
// WebKit's other renderer. So, before GTK starts, the framework turns the DMA-BUF renderer off when
// no render node can be opened, and leaves WebKit to choose when one can. A user who set
// WEBKIT_DISABLE_DMABUF_RENDERER themselves, to any value, keeps their setting.
//
// Under automation WebKit keeps its own choice too: with the other renderer, a WebDriver
// screenshot of a page that does not change waits for a frame that never comes (WebKitGTK 2.50).

#include <filesystem>

#include "automation_print.h"

namespace vessa::gtk {

inline constexpr const char* dmabuf_renderer_setting = "WEBKIT_DISABLE_DMABUF_RENDERER";

enum class RenderNode { Missing, Usable };

// Whether a render node ("renderD" and its minor number) in `folder` can be opened for reading and
// writing, as the GPU's drivers open it.
RenderNode find_render_node(const std::filesystem::path& folder = "/dev/dri");

enum class Renderer { WebKitsChoice, WithoutDmabuf };

// The renderer for this start. `setting` is the value of WEBKIT_DISABLE_DMABUF_RENDERER as the
// program found it, null when it is not set.
Renderer choose_renderer(const char* setting, RenderNode node, Automation automation);

// Makes the choice for this process and the web processes it will start, and returns it. It
// changes the environment, so it runs before GTK and WebKit start and before any thread that
// reads the environment.
Renderer apply_renderer_choice(Automation automation);

} // namespace vessa::gtk
