// Feeds arbitrary bytes to the URL normaliser and the launch-URL classifier. Both take outside
// text (a deep link, a second launch's arguments), so neither may crash, read out of bounds or
// loop on any input. It also checks that normalising is stable: a serialisation that parses to
// something else would classify differently after a round trip.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "deep_link_classifier.h"
#include "url_normaliser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const quillmere::DeepLinkHosts hosts{{"app.quillmere.com", "app.quillmere-test.com"}};
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)quillmere::is_reader_deep_link(text, hosts);
    (void)quillmere::is_oauth_callback(text);
    (void)quillmere::is_app_link(text);
    if (auto url = quillmere::normalise_url(text)) {
        (void)quillmere::is_reader_deep_link(*url, hosts);
        auto again = quillmere::normalise_url(*url);
        if (!again || *again != *url)
            std::abort();
    }
    return 0;
}
