#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plenvik {

using UrlVariable = std::pair<std::string_view, std::string_view>;

/// `adresse` with the variables URL-encoded as its query.
std::string mit_variablen(std::string_view adresse, std::initializer_list<UrlVariable> variablen);

/// The value of one variable of a URL-encoded text. Nothing if it is absent, has a broken escape, or is
/// not UTF-8 without control characters.
std::optional<std::string> lies_variable(std::string_view text, std::string_view name);

/// The pieces between the separators; an empty text is one empty piece.
std::vector<std::string_view> zerlege(std::string_view text, char trenner);

/// The first `zeichen` characters of a UTF-8 text.
std::string_view kuerze(std::string_view text, std::size_t zeichen);

}  // namespace plenvik
