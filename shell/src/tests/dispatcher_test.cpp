/*
 * Sends commands by name through dispatch() to a FakeApp and checks whether a call was handled and
 * what it answered. The cancel set and the pending link slot are process-wide and outlive a test,
 * so tests sharing a process must leave the slot empty and use ids of their own. Tests that poison
 * one of them do so in a child process, where the lasting flag cannot reach the other tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cancel_set.h"
#include "globals.h"
#include "test_support.h"

namespace quillmere {
namespace {

using testing::dispatch;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using vessa::testing::FakeApp;
using Kind = vessa::InvokeAnswer::Kind;

// The answer's text when it is of the expected kind, else a description of what came instead.
std::string answer_of_kind(const testing::DispatchedCall& call, Kind expected) {
    auto answer = call.responder->wait();
    if (!answer)
        return "<no answer>";
    // The brackets keep the kinds apart: returning the bare text would let a rejection pass for a
    // resolution with the same wording, and a failed comparison now shows what came.
    if (answer->kind != expected)
        return answer->kind == Kind::Error ? "<rejected with " + answer->error + ">"
                                           : "<resolved with " + answer->json + ">";
    return expected == Kind::Error ? answer->error : answer->json;
}

std::string rejection(const testing::DispatchedCall& call) { return answer_of_kind(call, Kind::Error); }
std::string resolution(const testing::DispatchedCall& call) { return answer_of_kind(call, Kind::Json); }

// A poisoned set also gives false, since value() is read only after a successful lock operation,
// so false alone does not prove that the id is absent.
bool is_cancelled(const std::string& id) {
    auto found = cancelled_downloads().with_lock([&](auto& ids) { return ids.contains(id); });
    return found.ok() && found.value();
}

TEST(Dispatcher, leaves_names_that_are_not_exactly_a_command_unhandled_and_unanswered) {
    FakeApp app;
    // The entry with an embedded NUL is given its length; built from the bare literal it would end
    // at the NUL and become `app_fetch`, a real command. Other names differ by case, by a space or
    // newline, or by being cut short or lengthened, which catches prefix and case-blind matching.
    const std::string names[] = {"Cancel_download",
                                 "CANCEL_DOWNLOAD",
                                 "cancel_download ",
                                 " cancel_download",
                                 "cancel_downloa",
                                 "cancel",
                                 "should_use_proxy_fetch_",
                                 "download_file_to",
                                 "updater_checks",
                                 "app_fetch\n",
                                 std::string("app_fetch\0", 10),
                                 "",
                                 "plugin:sql|execute",
                                 "get_pending_deep_link()"};
    for (const auto& name : names) {
        auto call = dispatch(app, name);
        EXPECT_FALSE(call.handled) << '"' << name << '"';
        EXPECT_FALSE(call.settled_at_return) << '"' << name << '"';
    }
}

// Calls carry no arguments, so a command that needs some may answer with a rejection. That counts
// too: what matters is that the caller is not left waiting.
TEST(Dispatcher, handles_each_of_the_eight_commands_and_answers_every_call) {
    FakeApp app;
    for (const char* name : {"app_fetch", "download_file", "updater_check", "cancel_download", "get_pending_deep_link",
                             "should_use_proxy_fetch", "download_file_to_memory", "updater_download_and_install"}) {
        auto call = dispatch(app, name);
        EXPECT_TRUE(call.handled) << name;
        EXPECT_TRUE(call.settled_at_return) << name;
        EXPECT_TRUE(call.responder->wait().has_value()) << name << " never answered";
    }
}

TEST(Dispatcher, should_use_proxy_fetch_answers_false_whatever_the_state) {
    FakeApp app;
    // A waiting link must not sway the answer. The slot is emptied at the end because the test of
    // get_pending_deep_link expects to find it empty.
    ASSERT_TRUE(pending_deep_link().with_lock([](auto& slot) { slot = "quillmere:///read/a/b"; }).ok());
    EXPECT_EQ(resolution(dispatch(app, "should_use_proxy_fetch")), "false");
    EXPECT_EQ(resolution(dispatch(app, "should_use_proxy_fetch", {{"ignored", 1}})), "false");
    (void)pending_deep_link().with_lock([](auto& slot) { slot.reset(); });
}

TEST(Dispatcher, cancel_download_inserts_any_id_once_and_answers_null) {
    FakeApp app;
    EXPECT_EQ(resolution(dispatch(app, "cancel_download", {{"id", "1700000000000-0.25"}})), "null");
    EXPECT_EQ(resolution(dispatch(app, "cancel_download", {{"id", "1700000000000-0.25"}})), "null");
    EXPECT_TRUE(is_cancelled("1700000000000-0.25"));
    // Counts the entries, as contains() would say the same for one copy or two.
    auto count = cancelled_downloads().with_lock(
        [](auto& ids) { return std::count(ids.begin(), ids.end(), "1700000000000-0.25"); });
    EXPECT_EQ(count.value(), 1);
}

TEST(Dispatcher, cancel_download_rejects_a_missing_or_mistyped_id_with_the_invalid_args_text) {
    FakeApp app;
    EXPECT_EQ(rejection(dispatch(app, "cancel_download")),
              "invalid args `id` for command `cancel_download`: command cancel_download missing required key id");
    EXPECT_EQ(rejection(dispatch(app, "cancel_download", {{"ID", "x"}})),
              "invalid args `id` for command `cancel_download`: command cancel_download missing required key id");
    auto numeric = rejection(dispatch(app, "cancel_download", {{"id", 42}}));
    EXPECT_THAT(numeric, StartsWith("invalid args `id` for command `cancel_download`: "));
    EXPECT_THAT(numeric, HasSubstr("number"));
    // The number must not have been turned into the string `42` and stored despite the rejection.
    EXPECT_FALSE(is_cancelled("42"));
}

// Reading empties the slot: the first call finds nothing, the call after the store gets the link
// as quoted JSON text, and the one after that gets null again.
TEST(Dispatcher, get_pending_deep_link_takes_the_stored_link_once) {
    FakeApp app;
    EXPECT_EQ(resolution(dispatch(app, "get_pending_deep_link")), "null");
    ASSERT_TRUE(pending_deep_link().with_lock([](auto& slot) { slot = "quillmere:///read/c/b?p=3"; }).ok());
    EXPECT_EQ(resolution(dispatch(app, "get_pending_deep_link")), "\"quillmere:///read/c/b?p=3\"");
    EXPECT_EQ(resolution(dispatch(app, "get_pending_deep_link")), "null");
}

// Poisoning is permanent for the life of the process, so each of these runs in a process of its
// own: the statement of a death test runs in a child, which reports a mismatch as a non-zero
// exit status.
class PoisonedGlobals : public ::testing::Test {
protected:
    // The threadsafe style runs the test binary afresh for the child instead of only forking, so a
    // lock held by another thread of the parent cannot leave the child stuck.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Reaching the end of `statement` exits with 0, the one status accepted, while a failed check
// leaves earlier with its own code. Checks inside must call std::exit, as a failed EXPECT in the
// child would print and still end in 0. A comma outside parentheses would split the macro's
// argument.
#define EXPECT_IN_CHILD(statement)                                                                                     \
    EXPECT_EXIT(                                                                                                       \
        {                                                                                                              \
            statement;                                                                                                 \
            std::exit(0);                                                                                              \
        },                                                                                                             \
        ::testing::ExitedWithCode(0), "")

TEST_F(PoisonedGlobals, cancel_download_rejects_once_the_set_is_poisoned) {
    // The id is well formed, so a rejection with this text comes from the lock and not from
    // reading the arguments.
    EXPECT_IN_CHILD({
        FakeApp app;
        cancelled_downloads().poison_for_testing();
        auto answer = dispatch(app, "cancel_download", {{"id", "a"}}).responder->wait();
        if (!answer || answer->kind != Kind::Error || answer->error != POISONED_LOCK_MESSAGE)
            std::exit(2);
    });
}

TEST_F(PoisonedGlobals, get_pending_deep_link_answers_null_once_the_slot_is_poisoned) {
    // Unlike cancel_download, this command does not report the poisoned lock: it resolves with
    // null although a link was stored before. Status 3 would mean that the call had cleared the
    // flag.
    EXPECT_IN_CHILD({
        FakeApp app;
        (void)pending_deep_link().with_lock([](auto& slot) { slot = "quillmere:///read/c/b"; });
        pending_deep_link().poison_for_testing();
        auto answer = dispatch(app, "get_pending_deep_link").responder->wait();
        if (!answer || answer->kind != Kind::Json || answer->json != "null")
            std::exit(2);
        if (!pending_deep_link().poisoned())
            std::exit(3);
    });
}

TEST_F(PoisonedGlobals, an_operation_that_throws_poisons_the_lock_for_every_later_one) {
    EXPECT_IN_CHILD({
        try {
            (void)cancelled_downloads().with_lock([](auto& ids) -> void {
                // Inserting before the throw leaves the set really changed when the exception
                // escapes.
                ids.insert("half done");
                throw std::runtime_error("failed inside");
            });
            // Reached only if with_lock swallowed the exception instead of rethrowing it.
            std::exit(2);
        } catch (const std::runtime_error&) {
        }
        auto later = cancelled_downloads().with_lock([](auto& ids) { return ids.size(); });
        if (later.ok() || later.error().message != POISONED_LOCK_MESSAGE)
            std::exit(3);
        // The other global is a lock of its own and stays usable.
        if (!pending_deep_link().with_lock([](auto& slot) { slot.reset(); }).ok())
            std::exit(4);
    });
}

TEST(Dispatcher, app_fetch_rejects_a_bad_request_with_the_invalid_args_text) {
    FakeApp app;
    EXPECT_EQ(rejection(dispatch(app, "app_fetch")),
              "invalid args `request` for command `app_fetch`: command app_fetch missing required key request");
    // What follows the prefix is the message of the request decoder, passed on unchanged.
    EXPECT_EQ(rejection(dispatch(app, "app_fetch", {{"request", vessa::Json::array()}})),
              "invalid args `request` for command `app_fetch`: invalid length 0, expected struct HttpRequest with 4 "
              "elements");
}

TEST(Dispatcher, app_fetch_fails_every_well_formed_request_with_the_platform_text) {
    FakeApp app;
    for (const vessa::Json& request :
         {vessa::Json{{"url", "https://api.quillmere.local/api/qm/v14/get/all"}, {"method", "POST"}},
          vessa::Json::array({"https://example.test/"})}) {
        // The text has no `invalid args` prefix: the object and the one-element array both got
        // through decoding, and the failure comes from the transport.
        EXPECT_EQ(rejection(dispatch(app, "app_fetch", {{"request", request}})),
                  "WinHTTP transport is only available on Windows");
    }
    EXPECT_TRUE(app.emitted().empty());
}

TEST(Dispatcher, updater_commands_run_as_tasks_and_read_their_token_first) {
    FakeApp app;
    for (const char* name : {"updater_check", "updater_download_and_install"}) {
        // Without the updater facility registered, as in this test, there is nothing to build.
        EXPECT_EQ(rejection(dispatch(app, name, {{"token", "abc"}})), "the updater facility is not registered");
        // The facility is missing here as well, so looking it up first would give the text above.
        // The argument error shows that the token is read before it.
        EXPECT_THAT(rejection(dispatch(app, name, {{"token", 5}})),
                    StartsWith(std::string("invalid args `token` for command `") + name + "`: "));
    }
}

} // namespace
} // namespace quillmere
