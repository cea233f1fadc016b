#include <exception>
#include <future>
#include <memory>

#include "commands.h"
#include "http_request.h"

namespace quillmere {

namespace {

constexpr const char* COMMAND = "app_fetch";

// The operating system's own HTTP stack, which can answer a proxy that demands the signed-in
// user's integrated authentication, exists only on Windows. Elsewhere the transfer fails at once
// without touching the network.
vessa::Result<HttpResponse> system_transfer(const HttpRequest&) {
    return vessa::Error("WinHTTP transport is only available on Windows");
}

// Runs the transfer on a blocking task of its own and waits for it, so that a transport stuck in
// the network never holds the command task's thread longer than the transfer itself.
vessa::Result<HttpResponse> run_blocking_transfer(HttpRequest request) {
    auto promise = std::make_shared<std::promise<vessa::Result<HttpResponse>>>();
    auto answer = promise->get_future();
    vessa::spawn_task([promise, request = std::move(request)] {
        try {
            promise->set_value(system_transfer(request));
        } catch (const std::exception& error) {
            promise->set_value(vessa::Error(std::string("app_fetch task failed: ") + error.what()));
        } catch (...) {
            promise->set_value(vessa::Error("app_fetch task failed: unknown error"));
        }
    });
    try {
        return answer.get();
    } catch (const std::future_error& error) {
        // The task was torn down before it answered.
        return vessa::Error(std::string("app_fetch task failed: ") + error.what());
    }
}

} // namespace

void app_fetch(vessa::AppHandle&, vessa::Invoke call) {
    const auto& args = call.args();
    auto argument = args.find("request");
    if (argument == args.end()) {
        return call.reject(vessa::invalid_args_error(
                               COMMAND, "request", std::string("command ") + COMMAND + " missing required key request")
                               .message);
    }
    auto request = decode_http_request(*argument);
    if (!request.ok())
        return call.reject(vessa::invalid_args_error(COMMAND, "request", request.error().message).message);

    auto response = run_blocking_transfer(request.release_value());
    if (!response.ok())
        return call.reject(response.error().message);
    call.resolve_json_text(encode_http_response(response.value()));
}

} // namespace quillmere
