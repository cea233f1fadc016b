/*
 * Drives the SQL facility through its commands, as a page would, against real SQLite files in a
 * scratch folder. The fixture's helpers send a command and wait for its answer as JSON, in which a
 * rejected call shows as an object with "test_error". The tests about order call invoke directly
 * and collect the answers later, so that several statements are queued at once. Apart from the
 * tests on names and on databases not loaded, a test calls load first, since statements are
 * refused until then.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <vessa/facilities.h>

#include "db_name.h"
#include "fake_app.h"

using namespace vessa;
using vessa::testing::call;
using vessa::testing::json_of;

namespace {

// The helpers below use this one name, and its file is expected as quillmere.sqlite in the
// configuration folder.
constexpr const char* kDb = "sqlite:quillmere.sqlite";

// The members' order matters: the app is built from the folder's path, and destruction in reverse
// order lets the facility go before the folder its files are in.
class SqlFacilityTest : public ::testing::Test {
protected:
    vessa::testing::ScratchDir dir;
    vessa::testing::FakeApp app{dir.path()};
    std::unique_ptr<Facility> facility = facilities::sql();

    // Returns once the call is answered, so consecutive helper calls do not overlap.
    Json run(std::string_view command, Json args) { return json_of(call(*facility, app, command, std::move(args))); }
    Json load() { return run("load", {{"db", kDb}}); }
    Json exec(const std::string& query, Json values = Json::array()) {
        return run("execute", {{"db", kDb}, {"query", query}, {"values", values}});
    }
    Json select(const std::string& query, Json values = Json::array()) {
        return run("select", {{"db", kDb}, {"query", query}, {"values", values}});
    }
    Json transaction(Json statements) { return run("execute_transaction", {{"db", kDb}, {"statements", statements}}); }
    // Builds one item for transaction without sending anything.
    static Json statement(const std::string& query, Json values = Json::array()) {
        return {{"query", query}, {"values", values}};
    }
    // Lists the ids by rowid, which in these tests is the order of insertion, so a check covers
    // order as well as content.
    Json ids() { return select("SELECT id FROM t ORDER BY rowid"); }
};

TEST(SqlDatabaseName, OnlyABareFileNameAfterThePrefixIsAccepted) {
    const std::filesystem::path config = "/cfg";
    auto good = sqldb::database_file("sqlite:quillmere.sqlite", config);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, config / "quillmere.sqlite");
    // The names cover the separate reasons for refusal: "sqlite::memory:" leaves ":memory:", which
    // starts with a colon, "sqlite:" leaves nothing, and the percent sign is refused so that an
    // encoded "../" does not pass as a plain name.
    for (const char* bad :
         {"quillmere.sqlite", "sqlite:", "sqlite:../x.sqlite", "sqlite:a/b.sqlite", "sqlite:/etc/passwd", "sqlite:a\\b",
          "sqlite:..", "sqlite::memory:", "sqlite:%2e%2e%2fx", "mysql:x"})
        EXPECT_FALSE(sqldb::database_file(bad, config).ok()) << bad;
}

TEST_F(SqlFacilityTest, LoadCreatesTheFileInTheConfigFolderAndTwiceGivesTheSameDatabase) {
    EXPECT_EQ(load(), kDb);
    EXPECT_TRUE(std::filesystem::exists(app.paths().app_config / "quillmere.sqlite"));
    exec("CREATE TABLE t (id TEXT PRIMARY KEY, data TEXT)");
    exec("INSERT INTO t VALUES (?, ?)", {"a", "1"});
    EXPECT_EQ(load(), kDb);
    // The row written before the second load is still there, so loading again neither replaced nor
    // emptied the database.
    EXPECT_EQ(select("SELECT COUNT(*) AS n FROM t")[0]["n"], 1);
}

TEST_F(SqlFacilityTest, LoadRefusesANameWithAPath) {
    auto answer = run("load", {{"db", "sqlite:../escape.sqlite"}});
    EXPECT_TRUE(answer.contains("test_error"));
    // Had the ".." been followed, the file would have appeared one folder above the configuration
    // folder.
    EXPECT_FALSE(std::filesystem::exists(app.paths().app_config.parent_path() / "escape.sqlite"));
}

TEST_F(SqlFacilityTest, ExecuteAnswersRowsAffectedAndLastInsertId) {
    load();
    exec("CREATE TABLE n (id INTEGER PRIMARY KEY, v TEXT)");
    // Two rows go into an empty table and get the ids 1 and 2, hence two rows affected and last id
    // 2.
    EXPECT_EQ(exec("INSERT INTO n (v) VALUES (?), (?)", {"x", "y"}), Json::array({2, 2}));
    // An update changes one row but leaves the connection's last insert id at 2.
    EXPECT_EQ(exec("UPDATE n SET v = ? WHERE id = ?", {"z", 1}), Json::array({1, 2}));
}

TEST_F(SqlFacilityTest, ValuesOfEveryKindRoundTrip) {
    load();
    exec("CREATE TABLE v (i INTEGER, r REAL, t TEXT, n TEXT, b BLOB, o TEXT)");
    // The text holds quotes and a DROP TABLE to show that bound values are not read as SQL. The
    // blob is written as a literal because bind_values has no blob case: a list would be stored as
    // its JSON text.
    exec("INSERT INTO v VALUES (?, ?, ?, ?, X'00FF10', ?)",
         {9007199254740991LL, 2.5, "it's \"quoted\"; DROP TABLE v", nullptr, Json{{"k", 1}}});
    auto rows = select("SELECT * FROM v");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["i"], 9007199254740991LL);
    EXPECT_EQ(rows[0]["r"], 2.5);
    EXPECT_EQ(rows[0]["t"], "it's \"quoted\"; DROP TABLE v");
    EXPECT_TRUE(rows[0]["n"].is_null());
    // A blob comes back as a list of its bytes: 00, FF and 10 in hexadecimal are 0, 255 and 16.
    EXPECT_EQ(rows[0]["b"], Json::array({0, 255, 16}));
    // An object is bound as its JSON text and stays text when read; the facility does not parse it
    // back.
    EXPECT_EQ(rows[0]["o"], "{\"k\":1}");
}

TEST_F(SqlFacilityTest, AStatementTakesNineHundredNinetyNineParametersAndMore) {
    load();
    exec("CREATE TABLE p (id TEXT PRIMARY KEY, data TEXT)");
    std::string query = "INSERT INTO p (id, data) VALUES ";
    Json values = Json::array();
    // Each row takes two parameters, so 600 rows make one statement with 1200, well past the 999
    // of the test's name.
    for (int row = 0; row < 600; ++row) { // 1200 parameters
        query += row ? ", (?, ?)" : "(?, ?)";
        values.push_back("id" + std::to_string(row));
        values.push_back("d");
    }
    EXPECT_EQ(exec(query, values)[0], 600);
    EXPECT_EQ(select("SELECT COUNT(*) AS n FROM p")[0]["n"], 600);
}

TEST_F(SqlFacilityTest, FailuresCarrySqlitesOwnText) {
    load();
    // The first two texts come from SQLite while it prepares the statement. The third comes from
    // bind_values, which compares the counts before the statement runs.
    struct Case {
        const char* query;
        Json values;
        const char* text;
    } cases[] = {
        {"SELEC 1", Json::array(), "near \"SELEC\": syntax error"},
        {"SELECT * FROM missing", Json::array(), "no such table: missing"},
        {"SELECT ?", Json::array(), "the statement has 1 parameters but 0 values were given"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(select(c.query, c.values)["test_error"], c.text) << c.query;
    exec("CREATE TABLE u (id TEXT PRIMARY KEY)");
    exec("INSERT INTO u VALUES ('a')");
    // This failure arises while the statement runs, not when it is prepared, and must carry
    // SQLite's text too.
    EXPECT_EQ(exec("INSERT INTO u VALUES ('a')")["test_error"], "UNIQUE constraint failed: u.id");
}

TEST_F(SqlFacilityTest, StatementsThatWouldReachOtherFilesAreRefusedAndCreateNothing) {
    load();
    exec("CREATE TABLE notes (id TEXT PRIMARY KEY, data TEXT)");
    exec("INSERT INTO notes VALUES ('n1', 'a private note')");
    // Every path in the refused statements points here, so the folder being empty at the end shows
    // that none of them created a file.
    const auto outside = dir.path() / "outside";
    std::filesystem::create_directories(outside);
    const std::string copy = (outside / "copy.sqlite").string();
    const std::string other = (outside / "other.sqlite").string();
    // The facility's text, then SQLite's own: refused when the statement is prepared, or, for
    // VACUUM INTO, when it runs.
    const std::string refused = "statement refused: a database may not attach, detach or copy to other files";
    const std::string at_prepare = refused + " (not authorized)";
    const std::string at_run = refused + " (authorization denied)";
    // The case with two statements gets past SELECT 1, since run_query prepares them one at a
    // time, and fails on the ATTACH; the answer is then the error, without the rows already read.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ATTACH '" + other + "' AS other", at_prepare},
        {"VACUUM INTO '" + copy + "'", at_run},
        {"SELECT 1; ATTACH '" + other + "' AS other", at_prepare},
        {"DETACH main", at_prepare},
    };
    // Before any batch and after one, and inside one.
    for (int round = 0; round < 2; ++round) {
        for (const auto& [query, text] : cases) {
            EXPECT_EQ(exec(query)["test_error"], text) << query;
            EXPECT_EQ(select(query)["test_error"], text) << query;
        }
        transaction(Json::array({statement("INSERT INTO notes VALUES ('n' || ?, '')", Json::array({round}))}));
    }
    // The authorizer looks for ATTACH before it considers the batch, so the text is the same
    // inside a transaction.
    EXPECT_EQ(transaction(Json::array({statement("ATTACH '" + other + "' AS other")}))["test_error"], at_prepare);
    // Loading an extension stays impossible as well.
    EXPECT_TRUE(select("SELECT load_extension('" + other + "')").contains("test_error"));
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    EXPECT_EQ(select("SELECT data FROM notes")[0]["data"], "a private note");
}

// load is deliberately not called, so the lookup by name finds nothing for a statement and for a
// close alike.
TEST_F(SqlFacilityTest, CommandsOnADatabaseNotLoadedAreRefused) {
    EXPECT_EQ(select("SELECT 1")["test_error"], "database sqlite:quillmere.sqlite is not loaded");
    EXPECT_EQ(run("close", {{"db", kDb}})["test_error"], "database sqlite:quillmere.sqlite is not loaded");
}

TEST_F(SqlFacilityTest, DataSurvivesClosingAndANewFacility) {
    load();
    exec("CREATE TABLE keep (id TEXT PRIMARY KEY, data TEXT)");
    exec("INSERT INTO keep VALUES (?, ?)", {"k", "v"});
    // Without a db the command closes every open database. It answers after their workers ended,
    // so the new facility opens a file that the old connection has let go.
    EXPECT_EQ(run("close", Json::object()), true);
    facility = facilities::sql(); // as after a restart of the program
    load();
    EXPECT_EQ(select("SELECT data FROM keep WHERE id = ?", {"k"}), Json::parse(R"([{"data":"v"}])"));
}

TEST_F(SqlFacilityTest, StatementsRunInTheOrderTheyWereSent) {
    load();
    exec("CREATE TABLE seq (n INTEGER)");
    // Sent without waiting for the answers, as the page does; each insert reads the count so far.
    std::vector<std::shared_ptr<vessa::testing::AnswerBox>> boxes;
    // Insert number i finds i rows and stores i, from 0 up to 49. Two inserts that read the same
    // count would store one number twice and break the run.
    for (int i = 0; i < 50; ++i) {
        auto box = std::make_shared<vessa::testing::AnswerBox>();
        Json args = {{"db", kDb}, {"query", "INSERT INTO seq SELECT COUNT(*) FROM seq"}, {"values", Json::array()}};
        // Returns as soon as the statement is queued; the answer arrives in the box from the
        // database's worker.
        facility->invoke(app, "execute", Invoke("plugin:sql|execute", args, "main", box), {});
        boxes.push_back(box);
    }
    // Waiting starts after all fifty were sent, otherwise they would run one by one whatever the
    // queue did.
    for (auto& box : boxes)
        box->wait();
    auto rows = select("SELECT n FROM seq ORDER BY rowid");
    ASSERT_EQ(rows.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(rows[static_cast<std::size_t>(i)]["n"], i);
}

TEST_F(SqlFacilityTest, ATransactionRunsItsStatementsInOrderAndAnswersEachResult) {
    load();
    exec("CREATE TABLE t (id TEXT PRIMARY KEY, data TEXT)");
    exec("INSERT INTO t VALUES ('old', '')");
    auto answer =
        transaction({statement("DELETE FROM t"), statement("INSERT INTO t VALUES (?, ?), (?, ?)", {"a", "1", "b", "2"}),
                     // Sees the rows the statements before it wrote.
                     statement("INSERT INTO t SELECT 'n' || COUNT(*), '' FROM t")});
    // The DELETE removes one row and the last id is still 1 from 'old'. The two new rows take
    // rowids 1 and 2 in the emptied table. The last statement counts two rows, so it adds 'n2'
    // with rowid 3.
    EXPECT_EQ(answer, Json::parse("[[1, 1], [2, 2], [1, 3]]"));
    EXPECT_EQ(ids(), Json::parse(R"([{"id":"a"},{"id":"b"},{"id":"n2"}])"));
}

TEST_F(SqlFacilityTest, AFailingStatementUndoesTheWholeTransactionWithSqlitesText) {
    load();
    exec("CREATE TABLE t (id TEXT PRIMARY KEY, data TEXT)");
    exec("INSERT INTO t VALUES ('kept', '')");
    // Each case is the last statement of a batch whose first two succeed, so there is finished
    // work to undo whether it fails while being prepared, bound or run.
    struct Case {
        const char* name;
        Json last;
        const char* text;
    } cases[] = {
        {"constraint", statement("INSERT INTO t VALUES ('x', ''), ('x', '')"), "UNIQUE constraint failed: t.id"},
        {"syntax", statement("INSER INTO t VALUES ('y', '')"), "near \"INSER\": syntax error"},
        {"missing values", statement("INSERT INTO t VALUES (?, ?)", Json::array({"z"})),
         "the statement has 2 parameters but 1 values were given"},
        // A statement may not commit or roll back the work before it on its own.
        {"commit inside", statement("COMMIT"), "not authorized"},
        {"savepoint inside", statement("SAVEPOINT s"), "not authorized"},
    };
    for (const auto& c : cases) {
        auto answer = transaction({statement("DELETE FROM t"), statement("INSERT INTO t VALUES ('new', '')"), c.last});
        EXPECT_EQ(answer["test_error"], c.text) << c.name;
        // Finding 'kept' again, and no 'new', shows that both the DELETE and the INSERT before the
        // failure were rolled back.
        EXPECT_EQ(ids(), Json::parse(R"([{"id":"kept"}])")) << c.name;
    }
    // Back in autocommit mode: a plain statement afterwards is kept at once, and so is a new transaction.
    exec("INSERT INTO t VALUES ('after', '')");
    // The failed batches left no rows behind: 'kept' has rowid 1 and 'after' 2, so this insert
    // affects one row and gets id 3.
    EXPECT_EQ(transaction({statement("INSERT INTO t VALUES ('next', '')")}), Json::parse("[[1, 3]]"));
    EXPECT_EQ(ids(), Json::parse(R"([{"id":"kept"},{"id":"after"},{"id":"next"}])"));
    // The new facility is created first and the old one is then destroyed, which closes its
    // connection; the count below is read from the file through a fresh one.
    facility = facilities::sql(); // what another connection sees is what was committed
    load();
    EXPECT_EQ(select("SELECT COUNT(*) AS n FROM t")[0]["n"], 3);
}

TEST_F(SqlFacilityTest, TransactionArgumentsAreChecked) {
    load();
    // In turn: no list at all, an item without a query, a query that is a number, and values that
    // are text instead of a list.
    for (const Json& bad : {Json("DELETE FROM t"), Json::array({Json::object()}), Json::array({{{"query", 1}}}),
                            Json::array({{{"query", "SELECT 1"}, {"values", "x"}}})})
        EXPECT_TRUE(transaction(bad).contains("test_error")) << bad.dump();
    // An empty list is valid: the transaction begins and commits around nothing and has no results
    // to report.
    EXPECT_EQ(transaction(Json::array()), Json::array());
}

TEST_F(SqlFacilityTest, ATransactionKeepsItsPlaceAmongStatementsSentBeforeAndAfterIt) {
    load();
    exec("CREATE TABLE seq (n INTEGER)");
    // Queues a command and hands back its box without waiting. args is taken by value, so adding
    // the db does not touch the caller's object.
    auto send = [&](std::string_view command, Json args) {
        auto box = std::make_shared<vessa::testing::AnswerBox>();
        args["db"] = kDb;
        facility->invoke(app, command, Invoke("plugin:sql|" + std::string(command), args, "main", box), {});
        return box;
    };
    const std::string next = "INSERT INTO seq SELECT COUNT(*) FROM seq";
    auto first = send("execute", {{"query", next}, {"values", Json::array()}});
    auto batch = send("execute_transaction", {{"statements", Json::array({statement(next), statement(next)})}});
    auto last = send("execute", {{"query", next}, {"values", Json::array()}});
    for (auto* box : {first.get(), batch.get(), last.get()})
        box->wait();
    // The first insert stores 0, the batch 1 and 2, the last one 3. The batch's second insert
    // counts the row of its first although that is not committed yet, as both run on the same
    // connection.
    EXPECT_EQ(select("SELECT n FROM seq ORDER BY rowid"), Json::parse(R"([{"n":0},{"n":1},{"n":2},{"n":3}])"));
}

} // namespace
