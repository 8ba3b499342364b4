#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

namespace plenvik {

using StoredValue = std::variant<double, std::string>;
using Record = std::map<std::string, StoredValue, std::less<>>;

/// Keeps one record beyond the end of the program. No call reports a failure: play goes on.
class Store {
public:
    virtual ~Store() = default;

    /// What was flushed last; empty at the first start.
    virtual Record load() = 0;

    /// Replaces the record, whole or not at all, and returns once it would survive a crash.
    virtual void flush(const Record& record) = 0;

    /// How much of what load() gave the machine could take.
    enum class Taken { in_part, nothing };

    /// The machine could not take all of what load() gave. Before the next flush replaces it, that
    /// record is kept where the player can find it.
    virtual void keep_aside(Taken taken) = 0;

    /// Whether the last flush was kept, so that the next start goes on from it: false while saving fails,
    /// and where the stored game could not be read at the start and so is not saved over.
    virtual bool saves() const = 0;
};

}  // namespace plenvik
