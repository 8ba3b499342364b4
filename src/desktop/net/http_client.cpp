/*
 * Picks the client by whether the address is empty; the address itself goes no further, since get
 * takes whole URLs.
 */
#include "desktop/net/http_client.h"

#include "desktop/net/curl_client.h"
#include "desktop/net/local_client.h"

namespace plenvik {

std::unique_ptr<HttpClient> make_http_client(std::string_view address, const std::filesystem::path& folder) {
    if (address.empty()) {
        return std::make_unique<LocalClient>(folder / "rangliste.db");
    }
    return std::make_unique<CurlClient>();
}

}  // namespace plenvik
