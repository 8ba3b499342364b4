#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace plenvik {

class Http {
public:
    using ReplyHandler = std::function<void(std::string_view body)>;

    virtual ~Http() = default;

    /// Starts a GET request and returns at once. The body of a successful reply reaches `on_reply`
    /// between two takte, never from within this call. A request that fails is never answered.
    virtual void get(const std::string& url, ReplyHandler on_reply) = 0;
};

}  // namespace plenvik
