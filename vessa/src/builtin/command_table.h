/*
 * Maps command names to handlers that a derived class registers with on(), usually in its
 * constructor; invoke() runs the match and passes its result to call.answer() before returning.
 */
#pragma once

// A facility whose commands are answered at once from a table of handlers by name.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <vessa/facility.h>

namespace vessa::builtin {

class TableFacility : public Facility {
public:
    using Handler = std::function<Result<Json>(AppHandle&, const Invoke&)>;

    explicit TableFacility(std::string name) : m_name(std::move(name)) {}
    std::string_view name() const override { return m_name; }

    void invoke(AppHandle& app, std::string_view command, Invoke call, const AllowedCommand&) override {
        auto it = m_handlers.find(command);
        if (it == m_handlers.end()) {
            call.reject(not_found(call.command()));
            return;
        }
        call.answer(it->second(app, call));
    }

protected:
    // emplace keeps the first handler when a name is registered twice; the later one is dropped
    // silently.
    void on(std::string command, Handler handler) { m_handlers.emplace(std::move(command), std::move(handler)); }

private:
    std::string m_name;
    // std::less<> lets invoke() look up a string_view without building a std::string.
    std::map<std::string, Handler, std::less<>> m_handlers;
};

} // namespace vessa::builtin
