/*
 * Carries one page call to its handler and its single answer back. Each way of answering ends in
 * send(), which gives up m_responder, so a non-null responder means the call is still open.
 * Destroying or overwriting an open call rejects it. The free functions at the end read string
 * arguments and build the errors that a handler can pass to reject() or answer().
 */
#include <vessa/invoke.h>

namespace vessa {

Invoke::Invoke(std::string command, Json args, std::string window_label, std::shared_ptr<InvokeResponder> responder,
               std::optional<std::vector<std::uint8_t>> raw_body)
    : m_command(std::move(command)), m_args(std::move(args)), m_window_label(std::move(window_label)),
      m_raw_body(std::move(raw_body)), m_responder(std::move(responder)) {
    // Only null is replaced. An array or scalar stays as it is, and the string readers below treat
    // it as having no keys.
    if (m_args.is_null())
        m_args = Json::object();
}

// Moving a shared_ptr leaves the source null, so the moved-from call's destructor sends nothing
// and only the new object can answer.
Invoke::Invoke(Invoke&& other) noexcept
    : m_command(std::move(other.m_command)), m_args(std::move(other.m_args)),
      m_window_label(std::move(other.m_window_label)), m_raw_body(std::move(other.m_raw_body)),
      m_responder(std::move(other.m_responder)) {}

Invoke& Invoke::operator=(Invoke&& other) noexcept {
    // Without this test, self-assignment would reject the call it is meant to keep.
    if (this != &other) {
        // The old call is settled before its fields are overwritten, while m_command still names
        // it.
        if (m_responder)
            send({InvokeAnswer::Kind::Error, {}, {}, "command " + m_command + " was dropped without an answer"});
        m_command = std::move(other.m_command);
        m_args = std::move(other.m_args);
        m_window_label = std::move(other.m_window_label);
        m_raw_body = std::move(other.m_raw_body);
        m_responder = std::move(other.m_responder);
    }
    return *this;
}

Invoke::~Invoke() {
    // A call that nobody answered must still settle its promise on the page.
    if (m_responder)
        send({InvokeAnswer::Kind::Error, {}, {}, "command " + m_command + " was dropped without an answer"});
}

// The first take moves the bytes out but leaves the optional engaged, so a second take gives an
// empty vector. An empty optional means that there was no raw body at all.
std::optional<std::vector<std::uint8_t>> Invoke::take_raw_body() {
    if (!m_raw_body)
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> body(std::move(*m_raw_body));
    m_raw_body->clear();
    return body;
}

void Invoke::send(InvokeAnswer answer) {
    // The member is emptied before respond() runs, so the first answer wins and a later one is
    // silently dropped, even one made from inside respond().
    auto responder = std::move(m_responder);
    m_responder = nullptr;
    if (responder)
        responder->respond(std::move(answer));
}

void Invoke::resolve(const Json& value) { resolve_json_text(value.dump()); }

void Invoke::resolve_json_text(std::string json_text) {
    send({InvokeAnswer::Kind::Json, std::move(json_text), {}, {}});
}

void Invoke::resolve_bytes(SharedBytes bytes) { send({InvokeAnswer::Kind::Bytes, {}, std::move(bytes), {}}); }

void Invoke::reject(std::string message) { send({InvokeAnswer::Kind::Error, {}, {}, std::move(message)}); }

void Invoke::answer(Result<Json> result) {
    if (result.ok())
        resolve(result.value());
    else
        reject(result.error().message);
}

// For key "path" and command "open", the text begins "invalid args `path` for command `open`: ",
// followed by the detail.
Error invalid_args_error(std::string_view command, std::string_view key, std::string_view detail) {
    std::string text = "invalid args `";
    text.append(key).append("` for command `").append(command).append("`: ").append(detail);
    return Error(std::move(text));
}

namespace {

std::string missing_key_detail(std::string_view command, std::string_view key) {
    std::string text = "command ";
    text.append(command).append(" missing required key ").append(key);
    return text;
}

std::string type_detail(const Json& value) {
    // Worded like a JSON decoder's message, so the page sees the usual shape.
    return std::string("invalid type: ") + value.type_name() + ", expected a string";
}

} // namespace

Result<std::string> required_string_arg(const Invoke& call, std::string_view key) {
    const auto& args = call.args();
    auto it = args.is_object() ? args.find(std::string(key)) : args.end();
    if (it == args.end())
        return invalid_args_error(call.command(), key, missing_key_detail(call.command(), key));
    // An explicit null lands here as a wrong type, not as a missing key.
    if (!it->is_string())
        return invalid_args_error(call.command(), key, type_detail(*it));
    return it->get<std::string>();
}

Result<std::optional<std::string>> optional_string_arg(const Invoke& call, std::string_view key) {
    const auto& args = call.args();
    auto it = args.is_object() ? args.find(std::string(key)) : args.end();
    // A missing key and an explicit null both succeed with an empty optional; other non-string
    // values are still errors.
    if (it == args.end() || it->is_null())
        return std::optional<std::string>{};
    if (!it->is_string())
        return invalid_args_error(call.command(), key, type_detail(*it));
    return std::optional<std::string>(it->get<std::string>());
}

} // namespace vessa
