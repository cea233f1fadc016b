#include "dispatcher.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "cancel_set.h"
#include "commands.h"
#include "downloads.h"
#include "globals.h"
#include "updater_commands.h"

namespace quillmere {

namespace {

using namespace std::string_view_literals;

void cancel_download(vessa::Invoke& call) {
    auto id = vessa::required_string_arg(call, "id");
    if (!id.ok())
        return call.reject(id.error().message);
    auto inserted = cancelled_downloads().with_lock([&](auto& ids) { ids.insert(id.release_value()); });
    if (!inserted.ok())
        return call.reject(inserted.error().message);
    call.resolve(nullptr);
}

void get_pending_deep_link(vessa::Invoke& call) {
    auto taken = pending_deep_link().with_lock([](auto& slot) { return std::exchange(slot, std::nullopt); });
    // A poisoned slot answers as an empty one and stays as it is.
    if (!taken.ok() || !taken.value().has_value())
        return call.resolve(nullptr);
    call.resolve(*taken.value());
}

void should_use_proxy_fetch(vessa::Invoke& call) {
    // The system transport behind app_fetch only exists on Windows.
    call.resolve(false);
}

using InlineBody = void (*)(vessa::Invoke&);
using TaskBody = void (*)(vessa::AppHandle&, vessa::Invoke);

struct Command {
    std::string_view name;
    InlineBody inline_body;
    TaskBody task_body;
};

constexpr std::array COMMANDS{
    Command{"app_fetch"sv, nullptr, app_fetch},
    Command{"download_file"sv, nullptr, download_file},
    Command{"updater_check"sv, nullptr, updater_check},
    Command{"cancel_download"sv, cancel_download, nullptr},
    Command{"get_pending_deep_link"sv, get_pending_deep_link, nullptr},
    Command{"should_use_proxy_fetch"sv, should_use_proxy_fetch, nullptr},
    Command{"download_file_to_memory"sv, nullptr, download_file_to_memory},
    Command{"updater_download_and_install"sv, nullptr, updater_download_and_install},
};

const Command* find_command(std::string_view name) {
    // Length first, then the bytes: exact and case-sensitive, so neither a prefix nor a name
    // differing in case or by a trailing blank ever matches.
    for (const auto& command : COMMANDS) {
        if (command.name.size() == name.size() && command.name == name)
            return &command;
    }
    return nullptr;
}

} // namespace

bool app_invoke_handler(vessa::AppHandle& app, vessa::Invoke& call) {
    const Command* command = find_command(call.command());
    if (!command)
        return false;
    if (command->inline_body) {
        command->inline_body(call);
        return true;
    }
    // std::function needs a copyable callable, so the move-only call travels behind a pointer.
    // The handle outlives every task: the application lives until the process ends.
    auto moved = std::make_shared<vessa::Invoke>(std::move(call));
    auto* handle = &app;
    vessa::spawn_task([body = command->task_body, handle, moved] { body(*handle, std::move(*moved)); });
    return true;
}

} // namespace quillmere
