/*
 * Plans an answer from the file's size alone, without opening the file. The Range header is parsed
 * against that size, the outcome picks the status and the body pieces, and Content-Length is
 * summed from those pieces at the end. The pieces form the body in list order.
 */
#include "file_answer.h"

namespace vessa {

std::uint64_t FileAnswer::body_length() const {
    std::uint64_t total = 0;
    for (const auto& piece : body)
        total += piece.from_file ? piece.range.length() : piece.text.size();
    return total;
}

std::vector<std::pair<std::string, std::string>> cors_headers(std::string_view origin) {
    return {
        {"Access-Control-Allow-Origin", std::string(origin)},
        {"Access-Control-Expose-Headers", "Content-Range, Accept-Ranges, Content-Length, Content-Type"},
        {"Vary", "Origin"},
    };
}

FileAnswer plan_file_answer(std::uint64_t file_size, std::string_view range_header, std::string_view content_type,
                            std::string_view origin) {
    FileAnswer answer;
    answer.headers = cors_headers(origin);
    answer.headers.emplace_back("Accept-Ranges", "bytes");
    auto request = parse_range_header(range_header, file_size);

    switch (request.kind) {
    case RangeRequest::Kind::Unsatisfiable:
        answer.status = 416;
        answer.headers.emplace_back("Content-Range", unsatisfied_content_range(file_size));
        break;
    case RangeRequest::Kind::Whole:
        answer.status = 200;
        answer.headers.emplace_back("Content-Type", std::string(content_type));
        // Ranges include their last byte, so an empty file has none: 0 - 1 would wrap to a huge
        // end. It gets a 200 with no piece and length 0.
        if (file_size > 0)
            answer.body.push_back({{}, true, {0, file_size - 1}});
        answer.whole_file = true;
        break;
    case RangeRequest::Kind::Partial:
        answer.status = 206;
        // Partial comes with at least one range, as the parser reports none as Unsatisfiable. For
        // "bytes=0-99" of a 1000-byte file, Content-Range is "bytes 0-99/1000" and the length 100.
        if (request.ranges.size() == 1) {
            answer.headers.emplace_back("Content-Type", std::string(content_type));
            answer.headers.emplace_back("Content-Range", content_range(request.ranges.front(), file_size));
            answer.body.push_back({{}, true, request.ranges.front()});
        } else {
            auto multipart = multipart_byteranges(request.ranges, file_size, content_type, make_multipart_boundary());
            answer.headers.emplace_back("Content-Type", multipart.content_type);
            for (auto& part : multipart.parts) {
                answer.body.push_back({std::move(part.head), false, {}});
                answer.body.push_back({{}, true, part.range});
            }
            answer.body.push_back({std::move(multipart.tail), false, {}});
        }
        break;
    }
    // Must follow the last piece added; a 416 has none and gets 0.
    answer.headers.emplace_back("Content-Length", std::to_string(answer.body_length()));
    return answer;
}

} // namespace vessa
