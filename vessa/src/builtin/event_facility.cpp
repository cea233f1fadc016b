/*
 * Lets a page listen for, stop listening for and send events through four commands. The handlers
 * check their JSON arguments first and then reach the application: listen and unlisten go to the
 * event registry, emit to the application's EventHub side, and emit_to to the application itself.
 * The id answered by listen is what unlisten needs later, together with the same calling window.
 */
#include "../core/event_registry.h"
#include "builtins.h"
#include "command_table.h"

namespace vessa::builtin {

namespace {

Result<EventRegistry*> registry_of(AppHandle& app) {
    auto* registry = event_registry(app);
    if (!registry)
        return make_error("events are not available in this application");
    return registry;
}

// An event sent without a payload is delivered with JSON null, so leaving it out is not an error.
Json payload_of(const Invoke& call) {
    auto it = call.args().find("payload");
    return it == call.args().end() ? Json(nullptr) : *it;
}

class EventFacility final : public TableFacility {
public:
    EventFacility() : TableFacility("event") {
        on("listen", [](AppHandle& app, const Invoke& call) -> Result<Json> {
            auto event = VESSA_TRY(required_string_arg(call, "event"));
            auto* registry = VESSA_TRY(registry_of(app));
            // The listener is recorded under the calling window's label, and the page gets its id
            // back.
            return Json(registry->add_page(call.window_label(), std::move(event)));
        });
        on("unlisten", [](AppHandle& app, const Invoke& call) -> Result<Json> {
            VESSA_TRY(required_string_arg(call, "event"));
            auto id = call.args().find("eventId");
            // A missing, negative, fractional or string id is refused here, so the conversion to
            // ListenerId below starts from an unsigned number.
            if (id == call.args().end() || !id->is_number_unsigned())
                return invalid_args_error(call.command(), "eventId", "expected a listener id");
            auto* registry = VESSA_TRY(registry_of(app));
            // Removing a listener that is already gone is not an error: a page may unlisten twice.
            registry->remove(id->get<ListenerId>(), call.window_label());
            return Json(nullptr);
        });
        on("emit", [](AppHandle& app, const Invoke& call) -> Result<Json> {
            auto event = VESSA_TRY(required_string_arg(call, "event"));
            // The cast gives null when the application object does not also implement EventHub,
            // which becomes an error answer.
            auto* hub = dynamic_cast<EventHub*>(&app);
            if (!hub)
                return make_error("events are not available in this application");
            VESSA_TRY(hub->emit_from_page(event, payload_of(call)));
            return Json(nullptr);
        });
        on("emit_to", [](AppHandle& app, const Invoke& call) -> Result<Json> {
            auto event = VESSA_TRY(required_string_arg(call, "event"));
            auto target = call.args().find("target");
            std::string label;
            // The target may be a plain label such as "main" or an object such as {"label":
            // "main"}; both give the label "main". Anything else is refused.
            if (target != call.args().end() && target->is_string())
                label = target->get<std::string>();
            else if (target != call.args().end() && target->is_object() && target->contains("label") &&
                     (*target)["label"].is_string())
                label = (*target)["label"].get<std::string>();
            else
                return invalid_args_error(call.command(), "target", "expected a window label");
            VESSA_TRY(app.emit_to(label, event, payload_of(call)));
            return Json(nullptr);
        });
    }
};

} // namespace

std::unique_ptr<Facility> event() { return std::make_unique<EventFacility>(); }

} // namespace vessa::builtin
