// The renderer a start chooses: WebKit's DMA-BUF renderer is turned off only when no render node
// can be opened, the user left the setting alone and no WebDriver runs the program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "renderer_choice.h"

namespace vessa::testing {
namespace {

using gtk::Automation;
using gtk::Renderer;
using gtk::RenderNode;
namespace fs = std::filesystem;

// Gives each case an empty folder of its own to fill with entries named like device nodes, and
// removes it with its contents afterwards.
class DeviceFolder {
public:
    DeviceFolder() {
        // mkdtemp replaces the six X in place, so it needs a writable array. The path copies the
        // result before the array goes out of scope.
        char pattern[] = "/tmp/vessa-dri-XXXXXX";
        m_root = mkdtemp(pattern);
    }
    ~DeviceFolder() {
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the destructor.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    const fs::path& path() const { return m_root; }
    // An empty ordinary file will do, since a node counts by its name and by whether it can be
    // opened.
    void file(const char* name) { std::ofstream(m_root / name) << ""; }

private:
    fs::path m_root;
};

TEST(RendererChoice, ARenderNodeCountsOnlyWhenOneNamedSoCanBeOpened) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below can capture nothing and work only on the
        // folder they are given.
        void (*make)(DeviceFolder&);
        RenderNode expected;
    };
    const Case cases[] = {
        {"an empty folder", [](DeviceFolder&) {}, RenderNode::Missing},
        {"a display node only", [](DeviceFolder& d) { d.file("card0"); }, RenderNode::Missing},
        {"a render node that points nowhere",
         [](DeviceFolder& d) { fs::create_symlink(d.path() / "gone", d.path() / "renderD128"); }, RenderNode::Missing},
        {"a folder where the node should be", [](DeviceFolder& d) { fs::create_directory(d.path() / "renderD128"); },
         RenderNode::Missing},
        {"a render node that opens", [](DeviceFolder& d) { d.file("renderD128"); }, RenderNode::Usable},
        {"a broken node beside one that opens",
         [](DeviceFolder& d) {
             // The link's target is never created, so opening renderD128 fails; the search must
             // not stop there, as renderD129 beside it opens.
             fs::create_symlink(d.path() / "gone", d.path() / "renderD128");
             d.file("renderD129");
         },
         RenderNode::Usable},
    };
    for (const auto& c : cases) {
        DeviceFolder folder;
        c.make(folder);
        EXPECT_EQ(gtk::find_render_node(folder.path()), c.expected) << c.what;
    }
    // A missing folder is an ordinary answer and not an error.
    EXPECT_EQ(gtk::find_render_node("/tmp/vessa-no-such-folder/dri"), RenderNode::Missing) << "no folder at all";
}

TEST(RendererChoice, OnlyAMachineWithoutARenderNodeAndWithoutTheUsersOwnSettingGoesWithoutDmabuf) {
    struct Case {
        // Null means the variable is unset. An empty string counts as set by the user and leaves
        // the choice to WebKit, just as "0" and "1" do.
        const char* setting;
        RenderNode node;
        Automation automation;
        Renderer expected;
    };
    const Case cases[] = {
        {nullptr, RenderNode::Missing, Automation::Off, Renderer::WithoutDmabuf},
        {nullptr, RenderNode::Usable, Automation::Off, Renderer::WebKitsChoice},
        // The user asked WebKit to keep the DMA-BUF renderer, even without a GPU.
        {"0", RenderNode::Missing, Automation::Off, Renderer::WebKitsChoice},
        {"1", RenderNode::Usable, Automation::Off, Renderer::WebKitsChoice},
        {"", RenderNode::Missing, Automation::Off, Renderer::WebKitsChoice},
        // A WebDriver's screenshots of a still page need WebKit's own renderer.
        {nullptr, RenderNode::Missing, Automation::On, Renderer::WebKitsChoice},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gtk::choose_renderer(c.setting, c.node, c.automation), c.expected)
            << (c.setting ? c.setting : "(unset)") << (c.node == RenderNode::Usable ? ", usable node" : ", no node")
            << (c.automation == Automation::On ? ", under automation" : "");
}

// Other tests in this program have started WebKit already, so the setting is put back afterwards.
class SavedSetting {
public:
    // Must be constructed before the test touches the variable. An unset variable leaves the
    // optional empty, so the destructor can tell it from one set to an empty string.
    SavedSetting() {
        if (const char* value = std::getenv(gtk::dmabuf_renderer_setting))
            m_value = value;
    }
    ~SavedSetting() {
        if (m_value)
            setenv(gtk::dmabuf_renderer_setting, m_value->c_str(), 1);
        else
            unsetenv(gtk::dmabuf_renderer_setting);
    }

private:
    // A copy, since the pointer from getenv may no longer be valid once the variable is changed.
    std::optional<std::string> m_value;
};

TEST(RendererChoice, TheChoiceReachesTheEnvironmentAndNeverOverwritesTheUsersSetting) {
    SavedSetting saved;
    unsetenv(gtk::dmabuf_renderer_setting);
    // Looks at the real machine, so the expectations follow it and the test holds with and without
    // a GPU.
    const bool without_gpu = gtk::find_render_node() == RenderNode::Missing;
    EXPECT_EQ(gtk::apply_renderer_choice(Automation::Off),
              without_gpu ? Renderer::WithoutDmabuf : Renderer::WebKitsChoice);
    // Without a node the variable becomes "1"; with one it stays unset, because WebKit's own
    // choice needs no entry.
    const char* chosen = std::getenv(gtk::dmabuf_renderer_setting);
    EXPECT_EQ(chosen ? std::string(chosen) : "(unset)", without_gpu ? "1" : "(unset)");

    // With "0" already there, the call must leave it as it is even on a machine without a render
    // node.
    setenv(gtk::dmabuf_renderer_setting, "0", 1);
    EXPECT_EQ(gtk::apply_renderer_choice(Automation::Off), Renderer::WebKitsChoice);
    EXPECT_STREQ(std::getenv(gtk::dmabuf_renderer_setting), "0");
}

} // namespace
} // namespace vessa::testing
