/*
 * Works on paths purely as text, without touching the file system, so symbolic links are not
 * followed and ".." simply removes the segment before it. Joining and resolving first glue their
 * parts together with slashes and then let path_normalize tidy the result.
 */
#include "path_ops.h"

namespace vessa::builtin {

namespace {

// Skips empty segments, so "/a//b/" gives "a" and "b". The views point into path and must not
// outlive it.
std::vector<std::string_view> segments(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            out.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string_view last_segment(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/'))
        path.remove_suffix(1);
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string path_normalize(std::string_view path) {
    if (path.empty())
        return ".";
    bool absolute = path.starts_with('/');
    std::vector<std::string_view> kept;
    for (auto segment : segments(path)) {
        if (segment == ".")
            continue;
        // A ".." removes the last kept name. With none left it is dropped in an absolute path and
        // kept in a relative one: "/../a" gives "/a", "a/../../b" gives "../b".
        if (segment == "..") {
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (!absolute)
                kept.push_back(segment);
            continue;
        }
        kept.push_back(segment);
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            out.push_back('/');
        out.append(kept[i]);
    }
    if (out.empty())
        return ".";
    return out;
}

// A later absolute part does not restart the path: "/a" and "/b" give "/a/b".
std::string path_join(const std::vector<std::string>& parts) {
    std::string joined;
    for (const auto& part : parts) {
        if (part.empty())
            continue;
        if (!joined.empty())
            joined.push_back('/');
        joined += part;
    }
    return path_normalize(joined);
}

std::string path_resolve(const std::vector<std::string>& parts, std::string_view cwd) {
    std::string resolved;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (it->empty())
            continue;
        // Parts are prepended from the right: "/x", "/y", "z" becomes "z", then "/y/z", and stops
        // there without reading "/x".
        resolved = resolved.empty() ? *it : *it + "/" + resolved;
        if (it->starts_with('/'))
            return path_normalize(resolved);
    }
    return path_normalize(std::string(cwd) + "/" + resolved);
}

std::string path_dirname(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/'))
        path.remove_suffix(1);
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    if (slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

std::string path_basename(std::string_view path, std::string_view ext) {
    auto base = last_segment(path);
    if (base == "/")
        return "";
    // The size test keeps a name that consists of ext alone: ".txt" stays ".txt".
    if (!ext.empty() && base.size() > ext.size() && base.ends_with(ext))
        base.remove_suffix(ext.size());
    return std::string(base);
}

std::optional<std::string> path_extname(std::string_view path) {
    auto base = last_segment(path);
    auto dot = base.rfind('.');
    // A leading or trailing dot starts no extension: ".profile" and "name." give none, "a.tar.gz"
    // gives "gz".
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == base.size())
        return std::nullopt;
    return std::string(base.substr(dot + 1));
}

} // namespace vessa::builtin
