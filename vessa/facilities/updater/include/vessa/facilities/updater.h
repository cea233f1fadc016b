#pragma once

// The updater facility: checks the configured endpoint for a newer release, downloads its package,
// verifies the minisign signature, replaces the running executable and restarts the program.
// Nothing here touches GTK; every step can be run on its own.
//
//   auto builder = VESSA_TRY(vessa::facilities::updater_builder(app));  // from the context record
//   VESSA_TRY(builder.header("authorization", "Bearer " + token));
//   auto updater = VESSA_TRY(builder.build());
//   if (auto update = VESSA_TRY(updater.check())) {
//       auto package = VESSA_TRY(update->download(on_chunk));
//       VESSA_TRY(update->install(package));
//       vessa::updater::relaunch(app, updater.executable());
//   }

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <vessa/app_handle.h>
#include <vessa/json.h>
#include <vessa/result.h>

namespace vessa::updater {

// Runs a program with bytes on its standard input and gives its exit status; an error only when
// it could not be started. The installer asks for an administrator through it.
class ElevationRunner {
public:
    virtual ~ElevationRunner() = default;
    virtual Result<int> run(const std::vector<std::string>& argv, std::span<const std::uint8_t> input) = 0;
};
// Starts the program directly (no shell), its output going where the program's goes.
std::shared_ptr<ElevationRunner> process_runner();

struct TransferLimits {
    std::chrono::milliseconds connect_timeout{std::chrono::seconds(10)};
    // A transfer that receives nothing for this long fails.
    std::chrono::milliseconds stall_timeout{std::chrono::seconds(60)};
    int max_redirects = 5;
};

struct UpdaterConfig {
    std::vector<std::string> endpoints; // with {{target}}, {{arch}} and {{current_version}}
    std::string pubkey;                 // Base64 of a minisign public-key file
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::chrono::milliseconds> timeout; // of a whole request
    std::optional<std::string> proxy;                 // none: direct, whatever the environment says
    std::string current_version;
    std::string target = "linux";
    std::string arch;                       // the kernel's machine name unless set
    std::filesystem::path executable;       // the real path of the program to replace
    std::string program_name = "quillmere"; // the one file the package holds
    std::filesystem::path extra_ca_file;    // trusted beside the system's authorities (development)
    std::uint64_t max_package_bytes = 256ull * 1024 * 1024;
    TransferLimits limits;
    std::shared_ptr<ElevationRunner> elevation;
};

// A chunk of the package as it arrives: its length, the bytes so far, the announced length.
using ChunkObserver =
    std::function<void(std::size_t chunk, std::uint64_t downloaded, std::optional<std::uint64_t> total)>;

// A newer release that the endpoint offered.
class Update {
public:
    std::string version;
    std::string current_version;
    std::optional<std::string> notes;
    std::optional<std::string> date; // "2025-03-05 8:07:09.0 +00:00:00"
    std::string download_url;
    std::string signature;

    // The package in memory, within the configured cap. A status outside 2xx fails with
    // "Download request failed with status: 404 Not Found".
    Result<std::vector<std::uint8_t>> download(const ChunkObserver& on_chunk) const;
    // Verifies the signature, unpacks the program and puts it in place of the executable. On any
    // failure the executable is left as it was.
    Result<void> install(std::span<const std::uint8_t> package) const;

private:
    friend class Updater;
    std::shared_ptr<const UpdaterConfig> m_config;
    std::shared_ptr<const std::string> m_ca_bundle;
};

class Updater {
public:
    // Asks the endpoints in order; nothing when none offers a version above the running one.
    Result<std::optional<Update>> check() const;
    const std::filesystem::path& executable() const { return m_config->executable; }
    const std::string& current_version() const { return m_config->current_version; }

private:
    friend class UpdaterBuilder;
    std::shared_ptr<const UpdaterConfig> m_config;
    std::shared_ptr<const std::string> m_ca_bundle;
};

class UpdaterBuilder {
public:
    explicit UpdaterBuilder(UpdaterConfig config) : m_config(std::move(config)) {}
    // The facility's settings from the context record ("endpoints", "pubkey", "headers",
    // "timeout" in seconds, "proxy").
    static Result<UpdaterBuilder> from_settings(const Json& settings, std::string current_version,
                                                std::filesystem::path executable);

    // Adds a request header to the check and the download. A value holding a control character
    // fails with "failed to parse header value".
    Result<void> header(std::string name, std::string value);
    UpdaterBuilder& extra_ca_file(std::filesystem::path file);
    UpdaterBuilder& elevation(std::shared_ptr<ElevationRunner> runner);
    UpdaterConfig& config() { return m_config; }

    // Fails when no endpoint is configured or the extra authority cannot be read.
    Result<Updater> build() const;

private:
    UpdaterConfig m_config;
};

// Ends the event loop as a normal close does and asks for `executable` to replace the process once
// the application has shut down (see take_relaunch_request).
void relaunch(AppHandle& app, std::filesystem::path executable);
// The executable asked for by relaunch, once; nothing when no relaunch was asked.
std::optional<std::filesystem::path> take_relaunch_request();
// Replaces the process image by `executable` with no argument but its path: the same process id,
// no descriptor carried over. Returns only on failure.
Error exec_relaunch(const std::filesystem::path& executable);

} // namespace vessa::updater

namespace vessa::facilities {

// The builder of the registered updater facility, configured from the context record and the
// executable resolved when the facility started.
Result<updater::UpdaterBuilder> updater_builder(AppHandle& app);

} // namespace vessa::facilities
