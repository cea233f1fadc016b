/*
 * Produces the icon's pixels, either decoded from a PNG and scaled or as a square of one opaque
 * colour. Both ways give 256 * 256 * 4 = 262144 bytes. Width and height are scaled independently,
 * so a source that is not square is stretched, not cropped or padded.
 */
#include "icon.h"

#include <algorithm>

#include <png.h>

namespace vessa::tools {

Result<std::vector<std::uint8_t>> icon_from_png(const std::filesystem::path& png) {
    png_image image{};
    // libpng requires a zeroed structure with its version set before the read begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png.c_str()))
        return Error("cannot read the icon " + png.string() + ": " + image.message);
    // Makes libpng convert palette, grey and 16-bit sources to four bytes per pixel. It has to
    // come before PNG_IMAGE_SIZE, which depends on the format.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> source(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, source.data(), 0, nullptr)) {
        png_image_free(&image);
        return Error("cannot decode the icon " + png.string() + ": " + image.message);
    }
    const std::size_t width = image.width, height = image.height;
    if (width == 0 || height == 0)
        return Error("the icon " + png.string() + " is empty");

    // Each target pixel averages the source pixels whose centres fall inside it (a box filter),
    // or takes the nearest one when the source is smaller than the icon.
    std::vector<std::uint8_t> icon(ICON_SIZE * ICON_SIZE * 4);
    for (std::size_t y = 0; y < ICON_SIZE; ++y) {
        const std::size_t y0 = y * height / ICON_SIZE;
        // The max gives each target row at least one source row, so the count below is never zero.
        // With 512 source rows, row 3 averages rows 6 and 7; with 64, row 5 starts at 1 and its
        // end is raised from 1 to 2.
        const std::size_t y1 = std::max(y0 + 1, (y + 1) * height / ICON_SIZE);
        for (std::size_t x = 0; x < ICON_SIZE; ++x) {
            const std::size_t x0 = x * width / ICON_SIZE;
            const std::size_t x1 = std::max(x0 + 1, (x + 1) * width / ICON_SIZE);
            unsigned long sum[4] = {0, 0, 0, 0};
            for (std::size_t sy = y0; sy < y1; ++sy) {
                for (std::size_t sx = x0; sx < x1; ++sx) {
                    for (int c = 0; c < 4; ++c)
                        sum[c] += source[(sy * width + sx) * 4 + c];
                }
            }
            const unsigned long count = (y1 - y0) * (x1 - x0);
            for (int c = 0; c < 4; ++c)
                icon[(y * ICON_SIZE + x) * 4 + c] = static_cast<std::uint8_t>(sum[c] / count);
        }
    }
    return icon;
}

std::vector<std::uint8_t> placeholder_icon() {
    std::vector<std::uint8_t> icon(ICON_SIZE * ICON_SIZE * 4);
    for (std::size_t i = 0; i < icon.size(); i += 4) {
        icon[i] = 0x00;
        icon[i + 1] = 0x56;
        icon[i + 2] = 0xa4;
        icon[i + 3] = 0xff;
    }
    return icon;
}

} // namespace vessa::tools
