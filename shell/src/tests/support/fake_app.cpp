#include "fake_app.h"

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
    std::function<void(const vessa::Event&)> hook;
    vessa::Event recorded{std::string(event), payload, {}};
    {
        std::lock_guard lock(m_mutex);
        if (m_fail_emits)
            return vessa::Error("the event bridge is closed");
        m_emitted.push_back(recorded);
        hook = m_hook;
    }
    if (hook)
        hook(recorded);
    return {};
}

void FakeAppHandle::on_emit(std::function<void(const vessa::Event&)> hook) {
    std::lock_guard lock(m_mutex);
    m_hook = std::move(hook);
}

void FakeAppHandle::fail_emits(bool fail) {
    std::lock_guard lock(m_mutex);
    m_fail_emits = fail;
}

std::vector<vessa::Event> FakeAppHandle::emitted() const {
    std::lock_guard lock(m_mutex);
    return m_emitted;
}

} // namespace quillmere::testing
