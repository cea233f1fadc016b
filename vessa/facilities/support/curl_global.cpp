#include "curl_global.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

namespace vessa::facilities {

namespace {

bool initialise() {
    // This must come before libcurl's own initialisation, which would register the TLS library's
    // exit handler: only the first initialisation in the process decides whether there is one.
    // The memory it would free goes with the process anyway.
    if (OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) != 1)
        return false;
    return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

} // namespace

bool curl_ready() {
    // curl_global_init must not race with itself or with any other curl call; a function-local
    // static runs it exactly once, before the first handle of the process is made.
    static const bool ready = initialise();
    return ready;
}

} // namespace vessa::facilities
