#pragma once

// One command call from a page. The call carries the command's name and its JSON arguments, and
// must be answered exactly once: with JSON, with raw bytes (an ArrayBuffer on the page) or with an
// error text that the page's promise rejects with. An Invoke is move-only and may be answered from
// any thread; a call dropped without an answer rejects on its own so that no promise hangs.
//
// A call may also carry a raw body: bytes that the page sent as an ArrayBuffer or typed array
// beside its JSON arguments, so that uploads and file contents need neither Base64 nor JSON lists.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <vessa/json.h>
#include <vessa/result.h>
#include <vessa/shared_bytes.h>

namespace vessa {

// What travels back over the bridge. The back end turns it into the HTTP answer of the call.
struct InvokeAnswer {
    enum class Kind { Json, Bytes, Error };
    Kind kind = Kind::Json;
    std::string json;  // Kind::Json: the encoded JSON text ("null" for a unit result)
    SharedBytes bytes; // Kind::Bytes
    std::string error; // Kind::Error: the rejection text
};

// Receives the answer; implemented by the bridge (and by tests). Called at most once, on any thread.
class InvokeResponder {
public:
    virtual ~InvokeResponder() = default;
    virtual void respond(InvokeAnswer answer) = 0;
};

class Invoke {
public:
    Invoke(std::string command, Json args, std::string window_label, std::shared_ptr<InvokeResponder> responder,
           std::optional<std::vector<std::uint8_t>> raw_body = std::nullopt);
    Invoke(Invoke&&) noexcept;
    Invoke& operator=(Invoke&&) noexcept;
    Invoke(const Invoke&) = delete;
    Invoke& operator=(const Invoke&) = delete;
    ~Invoke();

    // The full command name as the page sent it: "download_file" or "plugin:sql|execute".
    const std::string& command() const { return m_command; }
    // The argument object (an empty object when the page sent none).
    const Json& args() const { return m_args; }
    // The label of the window whose page made the call.
    const std::string& window_label() const { return m_window_label; }
    // The raw body of a call sent in the raw-body form (possibly empty), or null when the call
    // carried JSON arguments only.
    const std::vector<std::uint8_t>* raw_body() const { return m_raw_body ? &*m_raw_body : nullptr; }
    // Moves the raw body out, so that a large upload is handed on without a copy; raw_body()
    // then gives an empty body. An empty optional when the call had none.
    std::optional<std::vector<std::uint8_t>> take_raw_body();

    void resolve(const Json& value);
    void resolve_json_text(std::string json_text);
    // Answers raw bytes. A vector is taken over without a copy; bytes that the command keeps
    // using after the answer (a cache write, say) are shared rather than copied.
    void resolve_bytes(SharedBytes bytes);
    void reject(std::string message);
    // Answers with the value, or rejects with the error's message.
    void answer(Result<Json> result);

    bool answered() const { return m_responder == nullptr; }

private:
    void send(InvokeAnswer answer);

    std::string m_command;
    Json m_args;
    std::string m_window_label;
    std::optional<std::vector<std::uint8_t>> m_raw_body;
    std::shared_ptr<InvokeResponder> m_responder;
};

// Argument readers shared by the program's commands and the facilities. Their error texts are the
// ones the page sees: "invalid args `{key}` for command `{command}`: {detail}".
Result<std::string> required_string_arg(const Invoke& call, std::string_view key);
Result<std::optional<std::string>> optional_string_arg(const Invoke& call, std::string_view key);
Error invalid_args_error(std::string_view command, std::string_view key, std::string_view detail);

} // namespace vessa
