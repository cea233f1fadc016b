#include "test_support.h"

#include "dispatcher.h"

namespace quillmere::testing {

void RecordingResponder::respond(vessa::InvokeAnswer answer) {
    std::lock_guard lock(m_mutex);
    ++m_count;
    if (!m_answer)
        m_answer = std::move(answer);
    m_changed.notify_all();
}

std::optional<vessa::InvokeAnswer> RecordingResponder::wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [&] { return m_answer.has_value(); });
    return m_answer;
}

bool RecordingResponder::answered() const {
    std::lock_guard lock(m_mutex);
    return m_count > 0;
}

vessa::Result<void> FakeAppHandle::emit(std::string_view event, const vessa::Json& payload) {
    std::lock_guard lock(m_mutex);
    m_emitted.push_back({std::string(event), payload, {}});
    return {};
}

std::vector<vessa::Event> FakeAppHandle::emitted() const {
    std::lock_guard lock(m_mutex);
    return m_emitted;
}

DispatchedCall dispatch(vessa::AppHandle& app, std::string command, vessa::Json args) {
    auto responder = std::make_shared<RecordingResponder>();
    vessa::Invoke call(std::move(command), std::move(args), "main", responder);
    bool handled = app_invoke_handler(app, call);
    return {handled, call.answered(), responder};
}

} // namespace quillmere::testing
