#pragma once

// Hands calls to the dispatcher as the bridge does, with the framework's fake application.

#include <memory>
#include <string>

#include <vessa/app_handle.h>
#include <vessa/invoke.h>

#include "fake_app.h"

namespace quillmere::testing {

struct DispatchedCall {
    bool handled = false;
    // Whether the call had been answered or moved away when the dispatcher returned.
    bool settled_at_return = false;
    std::shared_ptr<vessa::testing::AnswerBox> responder;
};

// Hands one call to the dispatcher, as the bridge does.
DispatchedCall dispatch(vessa::AppHandle& app, std::string command, vessa::Json args = vessa::Json::object());

} // namespace quillmere::testing
