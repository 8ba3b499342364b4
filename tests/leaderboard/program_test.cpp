#include <future>

#include <gmock/gmock.h>
#include <httplib.h>

#include "leaderboard/requests.h"
#include "leaderboard/service_process.h"
#include "support/temp_folder.h"

namespace plenvik {
namespace {

class ServiceProgram : public testing::Test {
protected:
    httplib::Client client() const { return httplib::Client("127.0.0.1", service.port()); }
    static int status(const httplib::Result& result) { return result ? result->status : 0; }

    TempFolder folder;
    ServiceProcess service{folder.path() / "board.db"};
};

TEST_F(ServiceProgram, ServesItsTwoPathsAndNothingElse) {
    EXPECT_EQ(status(client().Get(id_request)), 200);
    EXPECT_EQ(status(client().Get(page_request(10))), 200);
    EXPECT_EQ(status(client().Get(page_request(10, {{"rl_coins", "-1"}}))), 400);
    EXPECT_EQ(status(client().Get(page_request(10, {{"rl_name", std::string(9000, 'x')}}))), 414);
    EXPECT_EQ(status(client().Get("/board.db")), 404);
    EXPECT_EQ(status(client().Head(page_request(10))), 405);
    EXPECT_TRUE(service.stop());
}

TEST_F(ServiceProgram, DoesNotReadAFloodOfHeaders) {
    httplib::Headers flood;
    for (int count = 0; count < 100; ++count) {
        flood.emplace("Filler", std::string(1000, 'x'));
    }
    std::signal(SIGPIPE, SIG_IGN);  // The service hangs up while these are being sent.
    EXPECT_NE(status(client().Get(id_request, flood)), 200);
    EXPECT_EQ(status(client().Get(id_request)), 200);
}

TEST_F(ServiceProgram, EntersEveryPlayerOfABurst) {
    std::vector<std::future<int>> statuses;
    for (int player = 10; player < 50; ++player) {
        statuses.push_back(std::async(std::launch::async,
                                      [this, player] { return status(client().Get(page_request(player))); }));
    }
    for (auto& answered : statuses) {
        EXPECT_EQ(answered.get(), 200);
    }
    const httplib::Result last = client().Get(page_request(50));
    ASSERT_TRUE(last);
    EXPECT_THAT(last->body, testing::EndsWith("ok%3B41"));
}

TEST_F(ServiceProgram, DoesNotShareItsPort) {
    EXPECT_EQ(ServiceProcess(folder.path() / "other.db", service.port()).port(), 0);
}

}  // namespace
}  // namespace plenvik
