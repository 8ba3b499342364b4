// The leaderboard service's answer to a request; and that the game can read each good answer.

#include <cstdint>
#include <string_view>

#include "fuzz/promise.h"
#include "leaderboard/service.h"
#include "shell/rangliste_protokoll.h"
#include "support/temp_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace plenvik;
    // Both are made at the first input and kept for later ones, so what the service stores can
    // carry over. The folder comes first because statics are destroyed in reverse order, and the
    // database lies in it.
    static const TempFolder folder;
    static leaderboard::Service service(folder.path() / "board.db");
    const std::string_view target(reinterpret_cast<const char*>(data), size);

    const leaderboard::Reply reply = service.answer(target);
    if (reply.status != leaderboard::Status::ok) {
        // A refusal must carry no text.
        hold(reply.body.empty());
    } else if (target.starts_with("/plenvik_x/kundenid.php")) {
        hold(lies_kundenid(reply.body).has_value());
    } else {
        const auto page = lies_seite(reply.body);
        hold(page && page->eigener_rang);
    }
    return 0;
}
