#pragma once

// What the updater's tests share: signatures made by the real minisign with the run's keys,
// archives made with libarchive, and an HTTPS server on loopback with the run's test authority.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace vessa::updater::testing {

std::filesystem::path keys_folder();
// Base64 of the public-key file of the pair "build" or "other", as the configuration holds it.
std::string pubkey_base64(const std::string& pair);
// The .minisig text for `data` signed with the pair's secret key; legacy signs the file itself
// instead of its BLAKE2b-512 hash.
std::string minisign_sign(const std::vector<std::uint8_t>& data, const std::string& pair, bool legacy = false);
std::filesystem::path ca_file();

struct ArchiveEntry {
    enum class Kind { File, Symlink, Directory, Hardlink };
    std::string path;
    Kind kind = Kind::File;
    std::string content; // a file's bytes, or a link's target
};
enum class ArchiveFormat { TarGz, Tar, Zip };
std::vector<std::uint8_t> make_archive(const std::vector<ArchiveEntry>& entries,
                                       ArchiveFormat format = ArchiveFormat::TarGz);

std::vector<std::uint8_t> bytes_of(std::string_view text);
std::vector<std::uint8_t> read_file(const std::filesystem::path& file);

struct SeenRequest {
    std::string host; // as the Host header named it
    std::string path; // with the query
    std::multimap<std::string, std::string, httplib::detail::ci> headers;
    bool has(const std::string& name) const { return headers.count(name) > 0; }
    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// An HTTPS server on 127.0.0.1 (also reachable as "localhost", another origin) with a free port.
class HttpsServer {
public:
    HttpsServer();
    ~HttpsServer();
    httplib::SSLServer& server() { return *m_server; }
    int port() const { return m_port; }
    std::string origin(const std::string& host = "127.0.0.1") const;
    std::vector<SeenRequest> requests() const;

private:
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<SeenRequest> m_requests;
};

} // namespace vessa::updater::testing
