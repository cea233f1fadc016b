/*
 * Produces the inputs of the updater's tests: signatures from the minisign program run on a
 * temporary file, archives written in memory through libarchive, and answers from an HTTPS server
 * on loopback. Key pairs and TLS files are read from the folder that UPDATER_TEST_KEYS names, so
 * they have to exist before the tests run. The server listens on a thread of its own and logs
 * requests under a mutex, and tests read a copy of that log. A failed signing or an unusable
 * server certificate throws, which ends the test with a clear reason.
 */
#include "updater_testing.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <archive.h>
#include <archive_entry.h>

namespace vessa::updater::testing {

namespace {

// Takes three bytes at a time as one 24-bit number and writes it as four 6-bit digits. A single
// byte 0x4D gives the number 0x4D0000, whose first digits are 19 and 16, so the result is "TQ==".
// Empty data gives empty text.
std::string base64(const std::vector<std::uint8_t>& data) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        std::uint32_t n = data[i] << 16;
        if (i + 1 < data.size())
            n |= data[i + 1] << 8;
        if (i + 2 < data.size())
            n |= data[i + 2];
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        // The third digit needs a second byte and the fourth a third one; where the byte is
        // missing, padding stands in.
        out += i + 1 < data.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < data.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

// The stream closes on return, so the file is complete on disk before minisign is started on it.
void write_file(const std::filesystem::path& file, const std::vector<std::uint8_t>& data) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

} // namespace

std::filesystem::path keys_folder() { return UPDATER_TEST_KEYS; }

std::filesystem::path ca_file() { return keys_folder() / "tls" / "ca.pem"; }

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// A file that cannot be opened gives an empty result and no error; minisign_sign relies on this to
// notice a missing signature.
std::vector<std::uint8_t> read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Encodes the whole file, its comment line included, not just the key line.
std::string pubkey_base64(const std::string& pair) {
    return base64(read_file(keys_folder() / "keys" / (pair + ".pub")));
}

std::string minisign_sign(const std::vector<std::uint8_t>& data, const std::string& pair, bool legacy) {
    // mkdtemp writes the real name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char folder_template[] = "/tmp/qm-minisign-XXXXXX";
    std::filesystem::path folder = ::mkdtemp(folder_template);
    auto file = folder / "package.tar.gz";
    write_file(file, data);
    auto key = (keys_folder() / "keys" / (pair + ".key")).string();
    pid_t child = ::fork();
    if (child == 0) {
        // Runs in the child only and keeps minisign's output out of the test log. If execl fails
        // it returns, and _exit(127) ends the child without running the exit handlers it inherited
        // from the test program.
        std::freopen("/dev/null", "w", stdout);
        if (legacy)
            ::execl(QM_MINISIGN, QM_MINISIGN, "-S", "-l", "-s", key.c_str(), "-m", file.c_str(), "-t",
                    "signed for the tests", nullptr);
        else
            ::execl(QM_MINISIGN, QM_MINISIGN, "-S", "-s", key.c_str(), "-m", file.c_str(), "-t", "signed for the tests",
                    nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    auto signature = read_file(folder.string() + "/package.tar.gz.minisig");
    // Removed before the outcome is judged, so a failed signing leaves no folder behind either.
    std::filesystem::remove_all(folder);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || signature.empty())
        throw std::runtime_error("minisign could not sign the test package");
    return {signature.begin(), signature.end()};
}

std::vector<std::uint8_t> make_archive(const std::vector<ArchiveEntry>& entries, ArchiveFormat format) {
    archive* a = archive_write_new();
    if (format == ArchiveFormat::Zip) {
        archive_write_set_format_zip(a);
    } else {
        archive_write_set_format_pax_restricted(a);
        if (format == ArchiveFormat::TarGz)
            archive_write_add_filter_gzip(a);
    }
    // libarchive writes into this memory and cannot enlarge it, so the size is settled before the
    // archive is opened. An entry of 3,000,000 bytes, for example, raises it to 6,065,536.
    std::vector<std::uint8_t> buffer(4 * 1024 * 1024 + 65536);
    std::size_t used = 0;
    for (const auto& e : entries)
        if (e.content.size() + 65536 > buffer.size() / 2)
            buffer.resize(e.content.size() * 2 + 65536);
    archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
    for (const auto& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.c_str());
        // A fixed time, so the entries do not differ from run to run.
        archive_entry_set_mtime(entry, 1700000000, 0);
        switch (e.kind) {
        case ArchiveEntry::Kind::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0755);
            // Set before the header is written, because a tar header states the size ahead of the
            // data.
            archive_entry_set_size(entry, static_cast<la_int64_t>(e.content.size()));
            break;
        case ArchiveEntry::Kind::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_set_symlink(entry, e.content.c_str());
            break;
        case ArchiveEntry::Kind::Directory:
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
            break;
        case ArchiveEntry::Kind::Hardlink:
            // A hard link is a regular entry that carries a target and no data of its own.
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, e.content.c_str());
            break;
        }
        archive_write_header(a, entry);
        // For the link kinds, content is the target and was already stored in the header, so it
        // must not be written as data.
        if (e.kind == ArchiveEntry::Kind::File && !e.content.empty())
            archive_write_data(a, e.content.data(), e.content.size());
        archive_entry_free(entry);
    }
    // Closing flushes what the filter and format still hold, and only then is the used count
    // final. The buffer is therefore cut to size afterwards.
    archive_write_close(a);
    archive_write_free(a);
    buffer.resize(used);
    return buffer;
}

HttpsServer::HttpsServer() {
    auto tls = keys_folder() / "tls";
    m_server = std::make_unique<httplib::SSLServer>((tls / "server.pem").c_str(), (tls / "server.key").c_str());
    if (!m_server->is_valid())
        throw std::runtime_error("the test HTTPS server could not load its certificate");
    // Recorded before the request is handled: a logger runs after the answer has gone out, so a
    // client could read its answer while the log still lacked the request.
    m_server->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        SeenRequest seen;
        seen.host = request.get_header_value("Host");
        seen.path = request.target;
        for (const auto& [name, value] : request.headers)
            seen.headers.emplace(name, value);
        // The entry is filled in before the lock is taken, so server threads hold it only for the
        // append.
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(seen));
        // Lets the request go on to the handler that the test registered.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Binding comes before the thread starts, so the port is known as soon as the constructor
    // returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Waits for the accept loop, so that neither a first request nor a stop() in the destructor
    // can come before it runs.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpsServer::~HttpsServer() {
    // Stopping makes the listening call return, so the join can finish; destroying a thread that
    // is still joinable would end the program.
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

std::string HttpsServer::origin(const std::string& host) const {
    return "https://" + host + ":" + std::to_string(m_port);
}

// Returns a copy, so a test can look through it while the server goes on logging.
std::vector<SeenRequest> HttpsServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

} // namespace vessa::updater::testing
