#pragma once

// Parses an absolute URL the way the WHATWG URL Standard's basic parser does (without a base URL)
// and answers its serialisation, or nothing when the text is not an absolute URL.
//
// The forms that launch URLs take are covered in full: scheme lower-casing, special and opaque
// hosts, the special schemes' default ports, percent-encoding of the path, query and fragment with
// the Standard's encode sets (existing escapes are kept as written), backslashes in special URLs,
// "." and ".." segments (also written as "%2e"), opaque paths and the "/." guard of host-less paths.
// Two things are deliberately narrower than the Standard: a domain holding non-ASCII characters is
// refused rather than converted to Punycode, and an IPv6 host is lower-cased and checked for its
// characters but not rewritten into its shortest form. IPv4 hosts are written as four decimals.

#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

std::optional<std::string> normalise_url(std::string_view input);

} // namespace quillmere
