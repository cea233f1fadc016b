/*
 * Turns the endpoint's answer into a Release, or into the first error met. parse_manifest reads
 * the text as JSON and takes the fields in turn through required_text, which builds on
 * optional_text, so a Release is returned only once each field has passed. The signature is merely
 * required to be present here; its form and its match with the package are not looked at.
 */
#include "manifest.h"

#include <cctype>

#include <vessa/json.h>

namespace vessa::updater {

namespace {

Result<std::optional<std::string>> optional_text(const Json& manifest, const char* key) {
    auto it = manifest.find(key);
    if (it == manifest.end() || it->is_null())
        return std::optional<std::string>();
    if (!it->is_string())
        return Error(std::string("the release manifest's \"") + key + "\" is not text");
    return std::optional<std::string>(it->get<std::string>());
}

Result<std::string> required_text(const Json& manifest, const char* key) {
    auto text = VESSA_TRY(optional_text(manifest, key));
    // An empty string counts as missing, so "version": "" fails just as a manifest without a
    // version does.
    if (!text || text->empty())
        return Error(std::string("the release manifest has no \"") + key + "\"");
    return std::move(*text);
}

} // namespace

Result<Release> parse_manifest(std::string_view text) {
    Json manifest = Json::parse(text, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object())
        return Error("the release manifest is not a JSON object");
    Release release;
    auto version = VESSA_TRY(required_text(manifest, "version"));
    auto parsed = Version::parse(version);
    if (!parsed)
        return Error("the release manifest's version \"" + version + "\" is not a semantic version");
    release.version = std::move(*parsed);
    release.url = VESSA_TRY(required_text(manifest, "url"));
    auto scheme = release.url.substr(0, 8);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "https://")
        return Error("the release manifest's package address is not an https address");
    release.signature = VESSA_TRY(required_text(manifest, "signature"));
    release.notes = VESSA_TRY(optional_text(manifest, "notes"));
    if (auto date = VESSA_TRY(optional_text(manifest, "pub_date"))) {
        release.pub_date = ReleaseDate::parse_rfc3339(*date);
        if (!release.pub_date)
            return Error("the release manifest's pub_date \"" + *date + "\" is not an RFC 3339 date");
    }
    return release;
}

} // namespace vessa::updater
