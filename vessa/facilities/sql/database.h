#pragma once

// One open SQLite database with its own worker thread. Statements run on the worker in the order
// they were queued, so the page's statements keep the order in which it sent them even though
// each call is answered from another thread.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <vessa/json.h>
#include <vessa/result.h>

struct sqlite3;

namespace vessa::sqldb {

struct ExecuteResult {
    std::int64_t rows_affected = 0;
    std::int64_t last_insert_id = 0;
};

// One statement of a transaction: its query text and the values bound to its parameters.
struct TransactionStatement {
    std::string query;
    Json values;
};

// What the connection's authorizer refuses beyond other files, and whether it refused one.
struct StatementGuard {
    bool in_batch = false; // inside execute_transaction: no COMMIT, ROLLBACK or SAVEPOINT
    bool refused_other_file = false;
};

class Database {
public:
    // Opens (creating it when missing) the file on the worker thread.
    static Result<std::shared_ptr<Database>> open(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Queue work for the worker; `done` runs on the worker with the outcome.
    void execute(std::string query, Json values, std::function<void(Result<ExecuteResult>)> done);
    void select(std::string query, Json values, std::function<void(Result<Json>)> done);
    // Runs the statements in order as one transaction (BEGIN IMMEDIATE … COMMIT): either all of
    // them take effect or, when one fails, none do and the failure carries SQLite's text. The
    // connection is back in autocommit mode afterwards either way.
    void execute_transaction(std::vector<TransactionStatement> statements,
                             std::function<void(Result<std::vector<ExecuteResult>>)> done);
    // Runs everything queued before it, then closes the connection and ends the worker.
    void close();

private:
    Database() = default;
    void post(std::function<void()> work);
    void run();

    sqlite3* m_db = nullptr;
    StatementGuard m_guard;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace vessa::sqldb
