/*
 * Checks a package held in memory against a minisign signature and public key, with libsodium
 * doing the cryptography. verify_package decodes the configured key, parses the signature text and
 * hands both to verify, which compares key ids, then checks the signature over the data, then the
 * one over the trusted comment. The parsers settle line counts, prefixes and byte lengths before
 * copying, so verify works on fields of fixed size.
 */
#include "minisign.h"

#include <cstring>
#include <optional>
#include <vector>

#include <sodium.h>

namespace vessa::updater {

namespace {

bool sodium_ready() {
    // sodium_init runs once, on the first call, and its outcome is kept. It gives 1 when the
    // library was already initialised, which is success too.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
    if (!sodium_ready())
        return std::nullopt;
    // Room for the decoded bytes rounded up: 56 characters, the length of a key line, give 45
    // bytes for the 42 it holds.
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, the decoder may succeed after stopping at a foreign character, so the
    // end must be compared with the end of the text. No characters are ignored: a trailing line
    // break or space fails the decoding.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(length);
    return out;
}

// Splits into lines, accepting "\n" or "\r\n" and an optional final line break.
std::vector<std::string_view> lines_of(std::string_view text) {
    // The views point into the caller's text, which must outlive them. One final line break adds
    // no line, but a second one adds an empty line and so upsets the callers' exact line counts.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto at = text.find('\n');
        auto line = text.substr(0, at);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (at == std::string_view::npos)
            break;
        text.remove_prefix(at + 1);
    }
    return lines;
}

std::string hex_id(const std::array<std::uint8_t, 8>& id) {
    // minisign prints key ids as the little-endian number the 8 bytes form.
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // The highest byte comes first: bytes 01 02 03 04 05 06 07 08 print as 0807060504030201.
    for (int i = 7; i >= 0; --i) {
        out += digits[id[i] >> 4];
        out += digits[id[i] & 15];
    }
    return out;
}

constexpr std::string_view untrusted_prefix = "untrusted comment:";
constexpr std::string_view trusted_prefix = "trusted comment: ";

} // namespace

Result<PublicKey> PublicKey::from_key_file(std::string_view text) {
    auto lines = lines_of(text);
    if (lines.size() != 2 || !lines[0].starts_with(untrusted_prefix))
        return Error("the update public key is not a minisign public key");
    auto bytes = base64_decode(lines[1]);
    // Two algorithm letters, an 8-byte key id and the 32-byte key make 42 bytes, which is why the
    // copies below start at offsets 2 and 10.
    if (!bytes || bytes->size() != 2 + 8 + 32 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd')
        return Error("the update public key is not a minisign Ed25519 public key");
    PublicKey key;
    std::memcpy(key.key_id.data(), bytes->data() + 2, 8);
    std::memcpy(key.key.data(), bytes->data() + 10, 32);
    return key;
}

Result<PublicKey> PublicKey::from_config(std::string_view base64_key_file) {
    if (base64_key_file.empty())
        return Error("no update public key is configured");
    // Base64 is undone twice: here for the whole key file, then in from_key_file for its second
    // line.
    auto text = base64_decode(base64_key_file);
    if (!text)
        return Error("the update public key is not valid Base64");
    return from_key_file(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
}

Result<Signature> Signature::parse(std::string_view minisig_text) {
    auto lines = lines_of(minisig_text);
    if (lines.size() != 4 || !lines[0].starts_with(untrusted_prefix) || !lines[2].starts_with(trusted_prefix))
        return Error("the update signature is not a minisign signature");
    auto bytes = base64_decode(lines[1]);
    if (!bytes || bytes->size() != 2 + 8 + 64 || (*bytes)[0] != 'E')
        return Error("the update signature is not a minisign signature");
    Signature signature;
    if ((*bytes)[1] == 'D')
        signature.algorithm = SignatureAlgorithm::PreHashed;
    else if ((*bytes)[1] == 'd')
        signature.algorithm = SignatureAlgorithm::Legacy;
    else
        return Error("the update signature uses an unknown algorithm");
    std::memcpy(signature.key_id.data(), bytes->data() + 2, 8);
    std::memcpy(signature.signature.data(), bytes->data() + 10, 64);
    // Kept without its prefix, because verify rebuilds the signed bytes from the comment's text
    // alone.
    signature.trusted_comment = std::string(lines[2].substr(trusted_prefix.size()));
    auto global = base64_decode(lines[3]);
    if (!global || global->size() != 64)
        return Error("the update signature's trusted comment is not signed");
    std::memcpy(signature.global_signature.data(), global->data(), 64);
    return signature;
}

Result<void> verify(std::span<const std::uint8_t> data, const Signature& signature, const PublicKey& key) {
    if (!sodium_ready())
        return Error("the signature library could not be initialised");
    // Comparing ids gives a clearer error than a failed signature would. A matching id proves
    // nothing by itself; the checks below use the configured key.
    if (signature.key_id != key.key_id)
        return Error("the update was signed with another key (key id " + hex_id(signature.key_id) + ", expected " +
                     hex_id(key.key_id) + ")");
    int checked;
    if (signature.algorithm == SignatureAlgorithm::PreHashed) {
        // The pre-hashed form signs the 64-byte BLAKE2b digest of the data, the legacy form the
        // data itself, so the algorithm read from the signature decides what is checked.
        std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
        crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
        checked = crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(), key.key.data());
    } else {
        checked = crypto_sign_verify_detached(signature.signature.data(), data.data(), data.size(), key.key.data());
    }
    if (checked != 0)
        return Error("the update's signature does not match its contents");
    // The trusted comment is signed together with the file's signature.
    std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
    // The signed message is the 64 signature bytes followed directly by the comment, with no
    // separator.
    global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
    if (crypto_sign_verify_detached(signature.global_signature.data(), global.data(), global.size(), key.key.data()) !=
        0)
        return Error("the update signature's trusted comment was altered");
    return {};
}

Result<void> verify_package(std::span<const std::uint8_t> data, std::string_view minisig_text,
                            std::string_view base64_public_key_file) {
    auto key = VESSA_TRY(PublicKey::from_config(base64_public_key_file));
    auto signature = VESSA_TRY(Signature::parse(minisig_text));
    return verify(data, signature, key);
}

} // namespace vessa::updater
