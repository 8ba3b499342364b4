// The machine started from a stored game read from the input, and played for a while. Each line is a key,
// then "=" and a text, or "#" and a number.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/cabinet.h"

namespace plenvik {
namespace {

Record record_of(std::string_view input) {
    Record record;
    while (!input.empty()) {
        const std::string_view line = input.substr(0, input.find('\n'));
        input.remove_prefix(std::min(line.size() + 1, input.size()));
        const std::size_t mark = line.find_first_of("=#");
        if (mark == std::string_view::npos) {
            continue;
        }
        const std::string value(line.substr(mark + 1));
        record.insert_or_assign(
            std::string(line.substr(0, mark)),
            line[mark] == '=' ? StoredValue(value) : StoredValue(std::strtod(value.c_str(), nullptr)));
    }
    return record;
}

}  // namespace
}  // namespace plenvik

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace plenvik;
    Cabinet cabinet(record_of({reinterpret_cast<const char*>(data), size}));
    cabinet.boot().tap(spot::start).takte(100).tap(spot::autostart).takte(200);
    return 0;
}
