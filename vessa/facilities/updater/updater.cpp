// The updater's steps: the builder from the settings, the check against the endpoints, the
// download into memory and the installation of a verified package.

#include <sys/utsname.h>

#include <vessa/facilities/updater.h>

#include "https_get.h"
#include "install.h"
#include "manifest.h"
#include "minisign.h"
#include "package.h"
#include "semver.h"

namespace vessa::updater {

namespace {

constexpr std::string_view user_agent = "vessa-updater/1.0.0";

// Gives the kernel's name for the hardware, such as x86_64; build() uses it when the configuration
// names no architecture.
std::string machine_name() {
    utsname names{};
    return ::uname(&names) == 0 ? std::string(names.machine) : std::string("unknown");
}

// The search goes on behind the inserted value, so a value that contains the placeholder itself is
// not replaced again and cannot keep the loop running.
void replace_all(std::string& text, std::string_view placeholder, const std::string& value) {
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

// HTTP header names ignore case. The sizes are compared first because std::equal reads as many
// characters from name as key has.
bool has_header(const std::vector<std::pair<std::string, std::string>>& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(),
                                                    [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return true;
    }
    return false;
}

// Builds the request for both the check and the download. Configured headers come first, and the
// given Accept is added only if they hold none in any spelling. The bundle is passed as a plain
// pointer, null without an extra authority, so its owner has to outlive the request.
GetRequest request_for(const UpdaterConfig& config, const std::string* ca_bundle, std::string url,
                       std::string_view accept) {
    GetRequest request;
    request.url = std::move(url);
    request.headers = config.headers;
    if (!has_header(request.headers, "accept"))
        request.headers.emplace_back("Accept", std::string(accept));
    request.limits = config.limits;
    request.timeout = config.timeout;
    request.proxy = config.proxy;
    request.user_agent = std::string(user_agent);
    request.ca_bundle = ca_bundle;
    return request;
}

// Accepts the characters HTTP allows in a token and refuses an empty name. The unsigned parameter
// matters, because isalnum is undefined for negative values.
bool is_header_name(std::string_view name) {
    constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::ranges::all_of(name, [&](unsigned char c) {
        return std::isalnum(c) || extra.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

// Tab is the only control character let through. Refusing carriage return and line feed keeps a
// value from starting a header line of its own. An empty value passes, and so do bytes from 0x80
// up.
bool is_header_value(std::string_view value) {
    return std::ranges::all_of(value, [](unsigned char c) { return c == '\t' || (c >= 0x20 && c != 0x7f); });
}

} // namespace

// Only settings that are not an object and an endpoint that is not text are errors here. Other
// entries of the wrong type are passed over and leave the default in place, and an empty list of
// endpoints is reported later, by build().
Result<UpdaterBuilder> UpdaterBuilder::from_settings(const Json& settings, std::string current_version,
                                                     std::filesystem::path executable) {
    UpdaterConfig config;
    config.current_version = std::move(current_version);
    config.executable = std::move(executable);
    if (!settings.is_object())
        return Error("the updater is not configured");
    if (auto it = settings.find("endpoints"); it != settings.end() && it->is_array()) {
        for (const auto& endpoint : *it) {
            if (!endpoint.is_string())
                return Error("an update endpoint is not text");
            config.endpoints.push_back(endpoint.get<std::string>());
        }
    }
    if (auto it = settings.find("pubkey"); it != settings.end() && it->is_string())
        config.pubkey = it->get<std::string>();
    if (auto it = settings.find("headers"); it != settings.end() && it->is_object()) {
        for (const auto& [name, value] : it->items()) {
            if (value.is_string())
                config.headers.emplace_back(name, value.get<std::string>());
        }
    }
    // The setting is in seconds and may have a fraction: 2.5 becomes 2500 ms. Zero or less leaves
    // the default.
    if (auto it = settings.find("timeout"); it != settings.end() && it->is_number() && it->get<double>() > 0)
        config.timeout = std::chrono::milliseconds(static_cast<long long>(it->get<double>() * 1000));
    if (auto it = settings.find("proxy"); it != settings.end() && it->is_string() && !it->get<std::string>().empty())
        config.proxy = it->get<std::string>();
    return UpdaterBuilder(std::move(config));
}

// Both checks come before the append, so a refused header leaves the builder as it was.
Result<void> UpdaterBuilder::header(std::string name, std::string value) {
    if (!is_header_name(name))
        return Error("invalid HTTP header name");
    if (!is_header_value(value))
        return Error("failed to parse header value");
    m_config.headers.emplace_back(std::move(name), std::move(value));
    return {};
}

// An empty path removes an authority set earlier, as build() then skips the bundle.
UpdaterBuilder& UpdaterBuilder::extra_ca_file(std::filesystem::path file) {
    m_config.extra_ca_file = std::move(file);
    return *this;
}

UpdaterBuilder& UpdaterBuilder::elevation(std::shared_ptr<ElevationRunner> runner) {
    m_config.elevation = std::move(runner);
    return *this;
}

Result<Updater> UpdaterBuilder::build() const {
    if (m_config.endpoints.empty())
        return Error("no update endpoint is configured");
    // A copy, so later changes to the builder do not reach an Updater already built, and one
    // builder can build several. The defaults below are filled into the copy alone.
    auto config = std::make_shared<UpdaterConfig>(m_config);
    if (config->arch.empty())
        config->arch = machine_name();
    if (!config->elevation)
        config->elevation = process_runner();
    Updater updater;
    // Without an extra authority the pointer stays null, and requests then carry no bundle.
    if (!config->extra_ca_file.empty())
        updater.m_ca_bundle = std::make_shared<const std::string>(VESSA_TRY(ca_bundle_with(config->extra_ca_file)));
    updater.m_config = std::move(config);
    return updater;
}

// Asks the endpoints in order, and the first to answer 200 or 204 decides. A failed transfer or
// another status moves on to the next. The result is an error, an empty optional when there is
// nothing newer, or an Update that carries all it needs to download and install.
Result<std::optional<Update>> Updater::check() const {
    const auto& config = *m_config;
    auto current = Version::parse(config.current_version);
    if (!current)
        return Error("the running version \"" + config.current_version + "\" is not a semantic version");

    // This first text is returned only if the list is empty, which build() has already refused;
    // otherwise each failure replaces it.
    Error last("no update endpoint is configured");
    for (const auto& endpoint : config.endpoints) {
        std::string url = endpoint;
        replace_all(url, "{{current_version}}", config.current_version);
        replace_all(url, "{{target}}", config.target);
        replace_all(url, "{{arch}}", config.arch);

        std::string body;
        // The head is accepted whatever its status, because the status is judged after the
        // transfer, where a failure can still lead to the next endpoint.
        ResponseSink sink{
            [](const ResponseHead&) -> Result<void> { return {}; },
            [&body](std::span<const std::uint8_t> chunk) -> Result<void> {
                // A manifest is a few kilobytes; anything far larger is not one.
                if (body.size() + chunk.size() > 1024 * 1024)
                    return Error("the release manifest is too large");
                body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
                return {};
            },
        };
        auto status = https_get(request_for(config, m_ca_bundle.get(), url, "application/json"), sink);
        if (!status) {
            // The next endpoint may answer; the last failure is the one reported.
            last = status.release_error();
            continue;
        }
        // "No content" means no update, and the remaining endpoints are not asked.
        if (*status == 204)
            return std::optional<Update>();
        if (*status != 200) {
            last = Error("the update endpoint answered " + status_text(*status));
            continue;
        }
        // A manifest that cannot be read ends the check with its error; unlike a failed transfer
        // it does not lead to the next endpoint.
        auto release = VESSA_TRY(parse_manifest(body));
        // Equal versions end here too: with 6.1.14 running, neither 6.1.14 nor 6.1.14-rc.1 is
        // offered.
        if (!(release.version > *current))
            return std::optional<Update>();
        Update update;
        update.version = release.version.text();
        update.current_version = config.current_version;
        update.notes = release.notes;
        if (release.pub_date)
            update.date = release.pub_date->display();
        update.download_url = release.url;
        update.signature = release.signature;
        // Shared, not borrowed, so the Update stays usable after the Updater is gone.
        update.m_config = m_config;
        update.m_ca_bundle = m_ca_bundle;
        return std::optional<Update>(std::move(update));
    }
    return last;
}

// Collects the package in memory. The head callback judges status and announced length, and the
// chunk callback counts, reports and stores. The signature is not checked here, so the bytes count
// as unverified until install() has looked at them.
Result<std::vector<std::uint8_t>> Update::download(const ChunkObserver& on_chunk) const {
    const auto& config = *m_config;
    std::vector<std::uint8_t> package;
    std::optional<std::uint64_t> total;
    std::uint64_t downloaded = 0;
    auto too_large = [&] {
        return Error("the update package is larger than " + std::to_string(config.max_package_bytes) + " bytes");
    };
    ResponseSink sink{
        [&](const ResponseHead& head) -> Result<void> {
            if (head.status < 200 || head.status > 299)
                return Error("Download request failed with status: " + status_text(head.status));
            // Stays empty when the server announces no length, as with a chunked body; the
            // observer then gets no total.
            total = head.content_length;
            if (total) {
                // The announced length is checked before anything is allocated for it.
                if (*total > config.max_package_bytes)
                    return too_large();
                package.reserve(static_cast<std::size_t>(*total));
            }
            return {};
        },
        [&](std::span<const std::uint8_t> chunk) -> Result<void> {
            // Needed even after the check of the head, since the length may not have been
            // announced. A package of exactly the cap passes, one more byte does not.
            if (downloaded + chunk.size() > config.max_package_bytes)
                return too_large();
            downloaded += chunk.size();
            // The observer may be empty. It gets the chunk's size, the sum so far with this chunk
            // included, and the total if known.
            if (on_chunk)
                on_chunk(chunk.size(), downloaded, total);
            package.insert(package.end(), chunk.begin(), chunk.end());
            return {};
        },
    };
    VESSA_TRY(https_get(request_for(config, m_ca_bundle.get(), download_url, "application/octet-stream"), sink));
    // Catches a body that ended early, for example ten bytes of an announced 1000.
    if (total && downloaded != *total)
        return Error("the update package ended after " + std::to_string(downloaded) + " of " + std::to_string(*total) +
                     " bytes");
    return package;
}

// The order matters: the signature is checked over the very bytes that are unpacked next, and an
// error at any step returns before the following one. Nothing is unpacked from a package that
// failed the check, and the installed program is left alone unless unpacking succeeded.
Result<void> Update::install(std::span<const std::uint8_t> package) const {
    const auto& config = *m_config;
    VESSA_TRY(verify_package(package, signature, config.pubkey));
    auto program = VESSA_TRY(unpack_program(package, config.program_name, config.max_package_bytes));
    return install_program(config.executable, program, *config.elevation);
}

} // namespace vessa::updater
