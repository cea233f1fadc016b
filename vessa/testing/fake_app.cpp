/*
 * Lets a facility be tested without a real application or page. call() wraps a command in an
 * Invoke whose responder is an AnswerBox, hands it to the facility and blocks until the box is
 * filled or the wait runs out. FakeApp stands in for the application handle, recording events and
 * focus requests under a mutex for later inspection. ScratchDir supplies a temporary folder that
 * is removed with the object.
 */
#include "fake_app.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace vessa::testing {

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vessa-test-XXXXXX").string();
    // mkdtemp() writes the chosen name over the X characters in place, so pattern holds the real
    // path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    // Resolving symlinks in the temporary path lets tests compare it directly with canonical
    // paths.
    m_path = std::filesystem::canonical(pattern);
}

ScratchDir::~ScratchDir() {
    // A test may have taken the folder's rights away to make writes fail.
    std::error_code ignored;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path ScratchDir::write(std::string_view relative, std::string_view content) const {
    auto file = m_path / relative;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the content is handed to the
    // system before the path is returned. An existing file is replaced.
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

void AnswerBox::respond(InvokeAnswer answer) {
    std::lock_guard lock(m_mutex);
    // Only the first answer is kept; a later one wakes the waiters but changes nothing.
    if (!m_answer)
        m_answer = std::move(answer);
    m_cv.notify_all();
}

std::optional<InvokeAnswer> AnswerBox::wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    // The predicate is tested before sleeping, so an answer that came earlier returns at once. On
    // a timeout the result is empty.
    m_cv.wait_for(lock, limit, [&] { return m_answer.has_value(); });
    return m_answer;
}

FakeApp::FakeApp() {
    m_context.product_name = "Quillmere";
    m_context.version = "6.1.14";
    m_context.identifier = "com.Quillmere.qm";
}

// Both data paths share one folder. The log, runtime, website and download folders are only named,
// not created, so a test that needs them has to make them.
FakeApp::FakeApp(const std::filesystem::path& root) : FakeApp() {
    m_paths.app_data = root / "data";
    m_paths.app_local_data = root / "data";
    m_paths.app_config = root / "config";
    m_paths.app_cache = root / "cache";
    m_paths.app_log = root / "log";
    m_paths.runtime = root / "runtime";
    m_paths.website_data = root / "website";
    m_paths.home = root / "home";
    m_paths.downloads = root / "home" / "Downloads";
    for (auto* folder : {&m_paths.app_data, &m_paths.app_config, &m_paths.app_cache, &m_paths.home})
        std::filesystem::create_directories(*folder);
}

Result<void> FakeApp::emit(std::string_view event, const Json& payload) {
    Event recorded{std::string(event), payload, {}};
    std::vector<EventListener> targets;
    std::function<void(const Event&)> hook;
    bool fail = false;
    {
        std::lock_guard lock(m_mutex);
        m_emitted.push_back(recorded);
        for (auto& [id, entry] : m_listeners)
            if (entry.first == event)
                targets.push_back(entry.second);
        // Copies of the hook and listeners are taken under the lock, so a listener removed during
        // this emit still receives the event.
        hook = m_hook;
        fail = m_fail_emits;
    }
    // The hook and the listeners run outside the lock, since they may emit events of their own.
    if (hook)
        hook(recorded);
    for (auto& listener : targets)
        listener(recorded);
    // A failing emit has still been recorded and delivered; only the returned result differs.
    if (fail)
        return make_error("the event bridge is closed");
    return {};
}

ListenerId FakeApp::listen(std::string event, EventListener listener) {
    std::lock_guard lock(m_mutex);
    ListenerId id = m_next_id++;
    m_listeners.emplace(id, std::pair{std::move(event), std::move(listener)});
    return id;
}

void FakeApp::unlisten(ListenerId id) {
    std::lock_guard lock(m_mutex);
    m_listeners.erase(id);
}

bool FakeApp::focus_window(std::string_view label) {
    std::lock_guard lock(m_mutex);
    m_focus_requests.emplace_back(label);
    return true;
}

Result<void> FakeApp::open_external(std::string_view url) {
    if (external_opener)
        return external_opener(url);
    return make_error("no opener");
}

void FakeApp::set_external_opener(ExternalOpener opener) { external_opener = std::move(opener); }

void FakeApp::on_emit(std::function<void(const Event&)> hook) {
    // There is one hook slot, so a new hook replaces the last.
    std::lock_guard lock(m_mutex);
    m_hook = std::move(hook);
}

void FakeApp::fail_emits(bool fail) {
    std::lock_guard lock(m_mutex);
    m_fail_emits = fail;
}

std::vector<Event> FakeApp::emitted() const {
    std::lock_guard lock(m_mutex);
    return m_emitted;
}

std::vector<std::string> FakeApp::focus_requests() const {
    std::lock_guard lock(m_mutex);
    return m_focus_requests;
}

std::size_t FakeApp::listener_count(std::string_view event) const {
    std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    for (const auto& [id, entry] : m_listeners)
        count += entry.first == event ? 1 : 0;
    return count;
}

InvokeAnswer call(Facility& facility, AppHandle& app, std::string_view command, Json args,
                  const AllowedCommand& allowed, std::optional<std::vector<std::uint8_t>> raw_body) {
    // The box is shared with the call, so an answer arriving after the wait has ended still finds
    // a live object.
    auto box = std::make_shared<AnswerBox>();
    std::string full = "plugin:" + std::string(facility.name()) + "|" + std::string(command);
    Invoke invoke(full, std::move(args), "main", box, std::move(raw_body));
    facility.invoke(app, command, std::move(invoke), allowed);
    // A facility that destroys the call unanswered triggers its rejection, which ends the wait
    // early with that error.
    return box->wait().value_or(InvokeAnswer{InvokeAnswer::Kind::Error, {}, {}, "test: no answer in time"});
}

// Errors and bytes become one-key objects that a test can compare like any JSON. Bytes are reduced
// to their count, so three bytes give {"test_bytes": 3}.
Json json_of(const InvokeAnswer& answer) {
    if (answer.kind == InvokeAnswer::Kind::Error)
        return Json{{"test_error", answer.error}};
    if (answer.kind == InvokeAnswer::Kind::Bytes)
        return Json{{"test_bytes", answer.bytes.size()}};
    return Json::parse(answer.json);
}

} // namespace vessa::testing
