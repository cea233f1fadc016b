#include "test_support.h"

#include "dispatcher.h"

namespace quillmere::testing {

DispatchedCall dispatch(vessa::AppHandle& app, std::string command, vessa::Json args) {
    auto responder = std::make_shared<vessa::testing::AnswerBox>();
    vessa::Invoke call(std::move(command), std::move(args), "main", responder);
    bool handled = app_invoke_handler(app, call);
    return {handled, call.answered(), responder};
}

} // namespace quillmere::testing
