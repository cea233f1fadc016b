#pragma once

// The answer to a request for a file of the disk (the asset protocol and its loopback twin): the
// status and headers for the file's size and the request's Range header, and the body as a list
// of pieces so that a back end reads only the requested bytes of the file.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <vessa/http_range.h>

namespace vessa {

struct FileAnswer {
    struct Piece {
        std::string text; // literal bytes (multipart framing), when `from_file` is false
        bool from_file = false;
        ByteRange range; // bytes of the file, when `from_file` is true
    };
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<Piece> body;
    bool whole_file = false; // the body is the entire file
    std::uint64_t body_length() const;
};

// `origin` is the page origin allowed to read the answer across origins (CORS).
FileAnswer plan_file_answer(std::uint64_t file_size, std::string_view range_header, std::string_view content_type,
                            std::string_view origin);

// The same CORS headers, for refusals and preflight answers.
std::vector<std::pair<std::string, std::string>> cors_headers(std::string_view origin);

} // namespace vessa
