#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Numbers to and from text, always with a decimal point, whatever the player's locale writes.
namespace plenvik {

/// The shortest plain decimal that reads back as `zahl`; never with an exponent.
std::string dezimal(double zahl);

std::string mit_zwei_stellen(double zahl);

/// Nothing unless the whole text is one finite number.
std::optional<double> lies_zahl(std::string_view text);

}  // namespace plenvik
