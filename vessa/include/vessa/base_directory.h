#pragma once

// The page API's directory numbers, shared by the path commands ("resolve_directory") and the
// file-system commands ("baseDir"). The page-side enum in vessa/api lists the same names with the
// same numbers; a test holds the two together.

#include <optional>
#include <string_view>

namespace vessa {

enum class BaseDirectory : int {
    Audio = 1,
    Cache,
    Config,
    Data,
    LocalData,
    Document,
    Download,
    Picture,
    Public,
    Video,
    Resource,
    Temp,
    AppConfig,
    AppData,
    AppLocalData,
    AppCache,
    AppLog,
    Desktop,
    Executable,
    Font,
    Home,
    Runtime,
    Template,
};

struct BaseDirectoryName {
    BaseDirectory directory;
    std::string_view name;
};

// Every directory with its name on the page, in number order.
inline constexpr BaseDirectoryName base_directory_names[] = {
    {BaseDirectory::Audio, "Audio"},
    {BaseDirectory::Cache, "Cache"},
    {BaseDirectory::Config, "Config"},
    {BaseDirectory::Data, "Data"},
    {BaseDirectory::LocalData, "LocalData"},
    {BaseDirectory::Document, "Document"},
    {BaseDirectory::Download, "Download"},
    {BaseDirectory::Picture, "Picture"},
    {BaseDirectory::Public, "Public"},
    {BaseDirectory::Video, "Video"},
    {BaseDirectory::Resource, "Resource"},
    {BaseDirectory::Temp, "Temp"},
    {BaseDirectory::AppConfig, "AppConfig"},
    {BaseDirectory::AppData, "AppData"},
    {BaseDirectory::AppLocalData, "AppLocalData"},
    {BaseDirectory::AppCache, "AppCache"},
    {BaseDirectory::AppLog, "AppLog"},
    {BaseDirectory::Desktop, "Desktop"},
    {BaseDirectory::Executable, "Executable"},
    {BaseDirectory::Font, "Font"},
    {BaseDirectory::Home, "Home"},
    {BaseDirectory::Runtime, "Runtime"},
    {BaseDirectory::Template, "Template"},
};

// The directory of a number the page sent, or none for a number outside the enum.
constexpr std::optional<BaseDirectory> base_directory_from_number(long long number) {
    for (const auto& entry : base_directory_names)
        if (static_cast<long long>(entry.directory) == number)
            return entry.directory;
    return std::nullopt;
}

} // namespace vessa
