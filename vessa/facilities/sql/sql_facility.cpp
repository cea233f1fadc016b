// The SQL facility: SQLite databases in the application's configuration folder, named by the page
// as "sqlite:{file name}". Each database has one connection and one worker thread, so the page's
// statements run in the order it sent them.

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <vessa/facilities.h>

#include "database.h"
#include "db_name.h"

namespace vessa::facilities {

namespace {

// Keeps the loaded databases in m_open and turns the page's commands into work for their threads.
// Statements are checked and queued on the calling thread and answered from the database's worker,
// while load and close answer before they return.
class SqlFacility final : public Facility {
public:
    std::string_view name() const override { return "sql"; }

    // The databases close with the program, after the statements already queued ran.
    void on_exit(AppHandle&) override {
        // The map is emptied under the lock but the databases are closed after it is released,
        // because close waits for the worker to finish its queue.
        std::map<std::string, std::shared_ptr<sqldb::Database>> closing;
        {
            std::lock_guard lock(m_mutex);
            closing.swap(m_open);
        }
        for (auto& [name, database] : closing)
            database->close();
    }

    // The handlers take over the call by move and answer it exactly once on the paths they return
    // from or through the queued callback; an unknown command is rejected here.
    void invoke(AppHandle& app, std::string_view command, Invoke call, const AllowedCommand&) override {
        if (command == "load")
            return load(app, std::move(call));
        if (command == "execute" || command == "select")
            return run(command, std::move(call));
        if (command == "execute_transaction")
            return run_transaction(std::move(call));
        if (command == "close")
            return close(std::move(call));
        call.reject(not_found(call.command()));
    }

private:
    void load(AppHandle& app, Invoke call) {
        auto db = required_string_arg(call, "db");
        if (!db)
            return call.reject(db.error().message);
        auto file = sqldb::database_file(*db, app.paths().app_config);
        if (!file)
            return call.reject(file.error().message);

        // Held while the file is opened, so two loads of one name cannot both miss it in the map
        // and open two connections. Other commands that need the map wait meanwhile.
        std::lock_guard lock(m_mutex);
        if (!m_open.contains(*db)) {
            // A folder that could not be created is not reported here: opening the file in it then
            // fails, and that error reaches the page.
            std::error_code ignored;
            std::filesystem::create_directories(file->parent_path(), ignored);
            auto opened = sqldb::Database::open(*file);
            if (!opened)
                return call.reject(opened.error().message);
            m_open.emplace(*db, opened.release_value());
        }
        // The answer is the name itself, also when the database was already open; later commands
        // pass it as db.
        call.resolve(*db);
    }

    void run(std::string_view command, Invoke call) {
        auto db = required_string_arg(call, "db");
        if (!db)
            return call.reject(db.error().message);
        auto query = required_string_arg(call, "query");
        if (!query)
            return call.reject(query.error().message);
        // Missing values become an empty list. An explicit null is let through as well, and
        // bind_values counts it as no values.
        Json values = call.args().contains("values") ? call.args()["values"] : Json::array();
        if (!values.is_array() && !values.is_null())
            return call.reject(invalid_args_error(call.command(), "values", "expected a list of values").message);

        // The returned shared_ptr keeps the object alive while the statement is queued, even if a
        // close takes it out of the map meanwhile.
        auto database = find(*db);
        if (!database)
            return call.reject("database " + *db + " is not loaded");

        // std::function needs a callback that can be copied, so the call moves behind a shared_ptr
        // and copies of the callback refer to the same call. From here on, call itself is moved
        // from and must not be used.
        auto shared_call = std::make_shared<Invoke>(std::move(call));
        if (command == "execute") {
            database->execute(*query, std::move(values), [shared_call](Result<sqldb::ExecuteResult> outcome) {
                if (!outcome)
                    return shared_call->reject(outcome.error().message);
                // Two rows inserted into an empty table with an integer key are answered as [2,
                // 2]: two rows affected, last id 2.
                shared_call->resolve(Json::array({outcome->rows_affected, outcome->last_insert_id}));
            });
        } else {
            database->select(*query, std::move(values), [shared_call](Result<Json> outcome) {
                if (!outcome)
                    return shared_call->reject(outcome.error().message);
                // Text columns may hold bytes that are not UTF-8; they reach the page replaced, not lost
                // in an encoder exception.
                shared_call->resolve_json_text(outcome->dump(-1, ' ', false, Json::error_handler_t::replace));
            });
        }
    }

    // {db, statements: [{query, values}]}: the statements as one transaction; the answer lists
    // [rows affected, last insert id] per statement.
    void run_transaction(Invoke call) {
        auto db = required_string_arg(call, "db");
        if (!db)
            return call.reject(db.error().message);
        // One branch is a temporary, so the expression yields a value of its own, which the
        // reference keeps alive to the end of the method. A missing list becomes null and fails
        // the check below.
        const Json& list = call.args().contains("statements") ? call.args()["statements"] : Json();
        if (!list.is_array())
            return call.reject(
                invalid_args_error(call.command(), "statements", "expected a list of statements").message);
        // The whole list is checked and copied before anything is queued, so a malformed item
        // refuses the batch without running the items ahead of it.
        std::vector<sqldb::TransactionStatement> statements;
        statements.reserve(list.size());
        for (const Json& item : list) {
            // The order of the tests matters: a member may be looked up only once the item is
            // known to be an object that contains it.
            const bool has_query = item.is_object() && item.contains("query") && item["query"].is_string();
            const Json values = has_query && item.contains("values") ? item["values"] : Json::array();
            if (!has_query || !(values.is_array() || values.is_null()))
                return call.reject(invalid_args_error(call.command(), "statements",
                                                      "expected {query, values} with a text query and a list of values")
                                       .message);
            statements.push_back({item["query"].get<std::string>(), values});
        }

        auto database = find(*db);
        if (!database)
            return call.reject("database " + *db + " is not loaded");
        auto shared_call = std::make_shared<Invoke>(std::move(call));
        database->execute_transaction(
            std::move(statements), [shared_call](Result<std::vector<sqldb::ExecuteResult>> outcome) {
                if (!outcome)
                    return shared_call->reject(outcome.error().message);
                // Results keep the order of the statements, and an empty batch is answered with an
                // empty list.
                Json answer = Json::array();
                for (const auto& result : *outcome)
                    answer.push_back(Json::array({result.rows_affected, result.last_insert_id}));
                shared_call->resolve(answer);
            });
    }

    // With a db it closes that database and rejects a name that is not loaded; without one it
    // closes all that are open, even if there are none.
    void close(Invoke call) {
        auto db = optional_string_arg(call, "db");
        if (!db)
            return call.reject(db.error().message);
        std::map<std::string, std::shared_ptr<sqldb::Database>> closing;
        {
            std::lock_guard lock(m_mutex);
            if (db->has_value()) {
                auto it = m_open.find(**db);
                if (it == m_open.end())
                    return call.reject("database " + **db + " is not loaded");
                // Extracting moves the entry out of m_open, so a later find misses it and a later
                // load opens the file anew.
                closing.insert(m_open.extract(it));
            } else {
                closing.swap(m_open);
            }
        }
        // Statements queued before the close still run: close waits for them.
        for (auto& [name, database] : closing)
            database->close();
        call.resolve(true);
    }

    // Returns its own reference, so the caller can use the database after the lock is released;
    // null means not loaded.
    std::shared_ptr<sqldb::Database> find(const std::string& db) {
        std::lock_guard lock(m_mutex);
        auto it = m_open.find(db);
        return it == m_open.end() ? nullptr : it->second;
    }

    // Guards m_open, not the databases in it, which have a lock of their own for their queue.
    std::mutex m_mutex;
    // Keyed by the full name as the page wrote it, prefix included, such as
    // "sqlite:quillmere.sqlite".
    std::map<std::string, std::shared_ptr<sqldb::Database>> m_open;
};

} // namespace

std::unique_ptr<Facility> sql() { return std::make_unique<SqlFacility>(); }

} // namespace vessa::facilities
