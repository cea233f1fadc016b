#include "database.h"

#include <future>
#include <string>

#include <sqlite3.h>

namespace vessa::sqldb {

namespace {

// A prepared statement that finalises itself.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

Error sqlite_error(sqlite3* db) { return make_error(sqlite3_errmsg(db)); }

using Guard = StatementGuard;

// A page's statements reach only the database it loaded: attaching another file (which VACUUM INTO
// does as well) or detaching one is refused, so no SQL can read or create files past the
// file-system scope. Inside a batch, the statements that would end or nest its transaction are
// refused as well: with them, the batch could commit half of its work, which is what running it as
// one transaction rules out.
int authorize(void* data, int action, const char*, const char*, const char*, const char*) {
    auto& guard = *static_cast<Guard*>(data);
    if (action == SQLITE_ATTACH || action == SQLITE_DETACH) {
        guard.refused_other_file = true;
        return SQLITE_DENY;
    }
    if (guard.in_batch && (action == SQLITE_TRANSACTION || action == SQLITE_SAVEPOINT))
        return SQLITE_DENY;
    return SQLITE_OK;
}

constexpr const char* refusal_text = "statement refused: a database may not attach, detach or copy to other files";

// The error of a statement that failed; a refusal of another file (when the statement is prepared,
// or for VACUUM INTO when it runs) says why.
Error statement_error(sqlite3* db, int rc, const Guard& guard) {
    if (rc == SQLITE_AUTH && guard.refused_other_file)
        return make_error(std::string(refusal_text) + " (" + sqlite3_errmsg(db) + ")");
    return sqlite_error(db);
}

// Binds the values to the statement's parameters by position. Strings, numbers, booleans and null
// map to SQLite's own types; arrays and objects are stored as their JSON text, which is what a
// page that hands a structured value to a TEXT column expects.
Result<void> bind_values(sqlite3* db, sqlite3_stmt* stmt, const Json& values) {
    const int wanted = sqlite3_bind_parameter_count(stmt);
    const int given = values.is_array() ? static_cast<int>(values.size()) : 0;
    if (wanted > given)
        return make_error("the statement has " + std::to_string(wanted) + " parameters but " + std::to_string(given) +
                          " values were given");
    for (int i = 0; i < wanted; ++i) {
        const Json& value = values[static_cast<std::size_t>(i)];
        int rc = SQLITE_OK;
        if (value.is_null()) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else if (value.is_boolean()) {
            rc = sqlite3_bind_int(stmt, i + 1, value.get<bool>() ? 1 : 0);
        } else if (value.is_number_integer()) {
            rc = sqlite3_bind_int64(stmt, i + 1, value.get<std::int64_t>());
        } else if (value.is_number_unsigned()) {
            rc = sqlite3_bind_int64(stmt, i + 1, static_cast<std::int64_t>(value.get<std::uint64_t>()));
        } else if (value.is_number_float()) {
            rc = sqlite3_bind_double(stmt, i + 1, value.get<double>());
        } else {
            const std::string text = value.is_string() ? value.get<std::string>()
                                                       : value.dump(-1, ' ', false, Json::error_handler_t::replace);
            rc = sqlite3_bind_text(stmt, i + 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            return sqlite_error(db);
    }
    return {};
}

Json column_value(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(stmt, column);
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, column);
    case SQLITE_TEXT: {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
    }
    case SQLITE_BLOB: {
        auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        Json bytes = Json::array();
        for (int i = 0; i < size; ++i)
            bytes.push_back(data[i]);
        return bytes;
    }
    default: return nullptr;
    }
}

// Runs every statement of the query text in turn; each is bound with the same values by position.
// `on_row` sees the rows of every statement (only selects produce any).
Result<void> run_query(sqlite3* db, Guard& guard, const std::string& query, const Json& values,
                       const std::function<void(sqlite3_stmt*)>& on_row) {
    guard.refused_other_file = false;
    const char* cursor = query.c_str();
    const char* end = cursor + query.size();
    while (cursor < end) {
        Statement stmt;
        const char* tail = nullptr;
        if (int rc = sqlite3_prepare_v2(db, cursor, static_cast<int>(end - cursor), &stmt.handle, &tail);
            rc != SQLITE_OK)
            return statement_error(db, rc, guard);
        cursor = tail;
        if (!stmt.handle)
            continue; // only blanks or a comment were left
        VESSA_TRY(bind_values(db, stmt.handle, values));
        for (;;) {
            int rc = sqlite3_step(stmt.handle);
            if (rc == SQLITE_ROW) {
                on_row(stmt.handle);
                continue;
            }
            if (rc == SQLITE_DONE)
                break;
            return statement_error(db, rc, guard);
        }
    }
    return {};
}

// Leaves the connection in autocommit mode: rolls back whatever transaction is still open.
void end_open_transaction(sqlite3* db) {
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

Result<std::vector<ExecuteResult>> run_transaction(sqlite3* db, Guard& guard,
                                                   const std::vector<TransactionStatement>& statements) {
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqlite_error(db);
    std::vector<ExecuteResult> results;
    results.reserve(statements.size());
    guard.in_batch = true;
    for (const auto& statement : statements) {
        auto outcome = run_query(db, guard, statement.query, statement.values, [](sqlite3_stmt*) {});
        if (!outcome) {
            guard.in_batch = false;
            end_open_transaction(db);
            return outcome.release_error();
        }
        results.push_back({sqlite3_changes64(db), sqlite3_last_insert_rowid(db)});
    }
    guard.in_batch = false;
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Error failure = sqlite_error(db);
        end_open_transaction(db);
        return failure;
    }
    return results;
}

} // namespace

Result<std::shared_ptr<Database>> Database::open(const std::filesystem::path& file) {
    std::shared_ptr<Database> database(new Database());
    database->m_worker = std::thread([raw = database.get()] { raw->run(); });
    std::promise<Result<void>> opened;
    database->post([raw = database.get(), &opened, file] {
        int rc = sqlite3_open_v2(file.c_str(), &raw->m_db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            std::string text = raw->m_db ? sqlite3_errmsg(raw->m_db) : sqlite3_errstr(rc);
            sqlite3_close(raw->m_db);
            raw->m_db = nullptr;
            opened.set_value(make_error(text));
            return;
        }
        // Waits briefly instead of failing at once when another connection holds a lock.
        sqlite3_busy_timeout(raw->m_db, 5000);
        sqlite3_set_authorizer(raw->m_db, authorize, &raw->m_guard);
        sqlite3_limit(raw->m_db, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_db_config(raw->m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        opened.set_value(Result<void>{});
    });
    auto outcome = opened.get_future().get();
    if (!outcome) {
        database->close();
        return outcome.release_error();
    }
    return database;
}

Database::~Database() { close(); }

void Database::post(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(work));
    m_cv.notify_one();
}

void Database::run() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            m_cv.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                break;
            work = std::move(m_queue.front());
            m_queue.pop_front();
        }
        work();
    }
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void Database::execute(std::string query, Json values, std::function<void(Result<ExecuteResult>)> done) {
    post([this, query = std::move(query), values = std::move(values), done = std::move(done)] {
        auto outcome = run_query(m_db, m_guard, query, values, [](sqlite3_stmt*) {});
        if (!outcome)
            return done(outcome.release_error());
        done(ExecuteResult{sqlite3_changes64(m_db), sqlite3_last_insert_rowid(m_db)});
    });
}

void Database::execute_transaction(std::vector<TransactionStatement> statements,
                                   std::function<void(Result<std::vector<ExecuteResult>>)> done) {
    post([this, statements = std::move(statements), done = std::move(done)] {
        done(run_transaction(m_db, m_guard, statements));
    });
}

void Database::select(std::string query, Json values, std::function<void(Result<Json>)> done) {
    post([this, query = std::move(query), values = std::move(values), done = std::move(done)] {
        Json rows = Json::array();
        auto outcome = run_query(m_db, m_guard, query, values, [&rows](sqlite3_stmt* stmt) {
            Json row = Json::object();
            const int columns = sqlite3_column_count(stmt);
            for (int c = 0; c < columns; ++c)
                row[sqlite3_column_name(stmt, c)] = column_value(stmt, c);
            rows.push_back(std::move(row));
        });
        if (!outcome)
            return done(outcome.release_error());
        done(std::move(rows));
    });
}

void Database::close() {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
        m_cv.notify_one();
    }
    if (m_worker.joinable()) {
        if (m_worker.get_id() == std::this_thread::get_id())
            m_worker.detach();
        else
            m_worker.join();
    }
}

} // namespace vessa::sqldb
