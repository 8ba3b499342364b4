// The machine's reading of URL-encoded variables, with what each of its helpers promises.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/promise.h"
#include "shell/url_variablen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace plenvik;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::optional<std::string> daten = lies_variable(input, "daten");

    // A value that is sent comes back unchanged, if it can be read at all.
    const std::string sent = mit_variablen("", {{"daten", input}, {"x", "1"}});
    const std::optional<std::string> received = lies_variable(std::string_view(sent).substr(1), "daten");
    hold(!received || *received == input);
    hold(!daten || lies_variable(mit_variablen("", {{"daten", *daten}}).substr(1), "daten") == daten);

    const std::vector<std::string_view> pieces = zerlege(input, ';');
    std::string joined(pieces.front());
    for (const std::string_view piece : std::span(pieces).subspan(1)) {
        joined.append(";").append(piece);
    }
    hold(joined == input);

    for (std::size_t characters = 0; characters < 4; ++characters) {
        hold(input.starts_with(kuerze(input, characters)));
    }
    return 0;
}
