#pragma once

// Verification of minisign signatures with libsodium. The public key is the Base64 text of a
// minisign public-key file (an untrusted comment, then the key line); the signature is the text of
// a .minisig file. Both the pre-hashed form ("ED", BLAKE2b-512 of the file, the tool's default)
// and the legacy form ("Ed", the file itself) are accepted, and the trusted comment's global
// signature must hold as well.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <vessa/result.h>

namespace vessa::updater {

struct PublicKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> key{};

    // From the Base64 of the key file, as the configuration carries it.
    static Result<PublicKey> from_config(std::string_view base64_key_file);
    // From the key file's text itself.
    static Result<PublicKey> from_key_file(std::string_view text);
};

enum class SignatureAlgorithm { PreHashed, Legacy };

struct Signature {
    SignatureAlgorithm algorithm = SignatureAlgorithm::PreHashed;
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 64> signature{};
    std::string trusted_comment;
    std::array<std::uint8_t, 64> global_signature{};

    static Result<Signature> parse(std::string_view minisig_text);
};

// Succeeds only when the signature was made by `key` over exactly `data`.
Result<void> verify(std::span<const std::uint8_t> data, const Signature& signature, const PublicKey& key);

// Parses both and verifies: the one call the installer makes.
Result<void> verify_package(std::span<const std::uint8_t> data, std::string_view minisig_text,
                            std::string_view base64_public_key_file);

} // namespace vessa::updater
