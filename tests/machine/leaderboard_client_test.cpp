/*
 * Plays the leaderboard client against recorded HTTP requests that the tests answer by hand. The
 * fixture boots a cabinet, opens the window and lets takte pass until the first request is out. A
 * test then replies, passes more takte, and looks at the next URL, the window's text fields and
 * the stored record. Replies and takte are separate: a reply hands over a body, and the takte
 * after it give the client time to draw, save or ask again.
 */
#include <gmock/gmock.h>

#include "support/cabinet.h"

namespace plenvik {
namespace {

using namespace std::string_literals;
using testing::HasSubstr;

// Row backgrounds as 0xRRGGBB. Green marks the row whose fifth part is the player's own id; other
// rows, filled or not, are brown.
constexpr std::uint32_t brown = 0x2E2219;
constexpr std::uint32_t green = 0x008000;

/// Ids of the form that the service issues.
const std::string own_id = "40000000000000000047";
// Twenty digits do not fit a 64-bit integer, so ids have to stay text. This one begins and ends
// with 991, so that a row with the id 991 shows up any comparison of only a part.
const std::string new_id = "99100000000000000991";

// Builds rows of six parts with an empty id as the fifth, each closed by a semicolon so that a
// trailer can follow directly: rows(1) + "ok;3" is "1;Name;0;0;;1,00;ok;3".
std::string rows(int count) {
    std::string text;
    for (int rank = 1; rank <= count; ++rank) {
        text += std::to_string(rank) + ";Name;0;0;;1,00;";
    }
    return text;
}

/// A machine that has just sent the first request of an open leaderboard window.
struct Leaderboard : Cabinet {
    // The default record already holds a valid id, so the first request asks for the page. Tests
    // of the id request pass an empty record.
    explicit Leaderboard(Record stored = {{"kundenid", own_id}, {"rl_rang", 9.0}})
        : Cabinet(stored_game(std::move(stored))) {
        boot().tap(spot::leaderboard);
        // Waits for the request itself, so the tests can count their takte from it and not from
        // the start of the machine.
        while (http.requests.empty()) {
            takte(1);
        }
    }

    // The newest request; the constructor guarantees that there is one.
    const std::string& url() const { return http.requests.back().url; }

    // Replies to the newest request. Without a takt in between, several calls answer the same one.
    Leaderboard& answer(std::string_view body) {
        http.requests.back().reply(body);
        return *this;
    }

    const TextField& field(std::string_view name) const { return z.windows_rang->text_field(name); }

    // Takes the child's place as a stage position, which holds as long as the window lies at the
    // origin.
    void tap_child(std::string_view name) { tap(z.windows_rang->child(name).place + Point{10, 10}); }
};

TEST(LeaderboardClient, FetchesAnIdThenSendsItsTotalsAndDrawsThePage) {
    // The coins exceed 32 bits and must arrive in the URL as plain digits, without an exponent.
    Leaderboard board({{"rl_coins", 12'345'678'900.0},
                       {"rl_titan", 1.0},
                       {"rl_latinum", 9.0},
                       {"rl_rang", hoechster_rang}});
    EXPECT_EQ(board.url(), "/plenvik_x/kundenid.php?kundenid=");

    // The separator comes escaped as %3B and the body ends in a line break, so this id is found
    // only if the text is decoded and the end trimmed.
    board.answer("daten=" + new_id + "%3Bok\r\n").takte(22);
    EXPECT_EQ(board.url(), "/plenvik_x/rangliste.php?kundenid=" + new_id +
                               "&rl_coins=12345678900&rl_titan=1&rl_latinum=9&rl_name=Android" + new_id +
                               "&rl_rang=999999999&rl_pages=0&sending=ok");

    EXPECT_EQ(board.store.record.at("kundenid"), StoredValue(new_id)) << "before the window is closed";

    // Another parameter stands before daten, and a plus sign means a blank. The second row carries
    // new_id and turns green; the first has 991 and stays brown.
    board.answer("x=1&daten=1;J%C3%BCrgen+K;12;3;991;8,40;2;Android47;9;1;" + new_id + ";6,10;ok;2")
        .takte(30);
    EXPECT_EQ(board.field("n1").text, "Jürgen K");
    EXPECT_EQ(board.field("n1").background, brown);
    EXPECT_EQ(board.field("c2").text, "6,10");
    EXPECT_EQ(board.field("r2").background, green);
    EXPECT_EQ(board.field("r3").text, "");
    EXPECT_EQ(board.field("r12").background, brown);
    EXPECT_EQ(board.field("ra").text, "Dein Rang 2");
    // Thirty takte after the answer there is still no third request: a good reply ends the
    // repeats.
    EXPECT_EQ(board.http.requests.size(), 2);

    board.tap_child("rss_close");
    board.run_to(einstieg::leerlauf + 1);
    EXPECT_EQ(board.stored("rl_rang"), 2);
}

TEST(LeaderboardClient, ASlowReplyToAnEarlierSendStillCounts) {
    Leaderboard board;
    // The first request and three repeats, one for every twelve takte without an answer.
    EXPECT_EQ(board.takte(36).http.requests.size(), 4);
    board.http.requests.front().reply("daten=" + rows(12) + "ok;40");
    board.takte(40);
    EXPECT_EQ(board.field("r12").text, "12");
    EXPECT_EQ(board.http.requests.size(), 4);
}

TEST(LeaderboardClient, ABadReplyChangesNothingAndIsAskedForAgain) {
    // Missing or foreign text, a row cut short, no trailer, more than twelve rows, broken percent
    // codes, and bytes that are not UTF-8: a lone lead byte, an overlong zero, a surrogate, a
    // stray continuation byte and a five-byte form. The suffix s keeps what follows the zero byte
    // in the last body.
    for (const std::string& body :
         {""s, "daten="s, "<html>ok;3</html>"s, "daten=fehler;3"s, "daten=1;Name;0;0;;1,00;o"s,
          "daten=" + rows(2), "daten=" + rows(13) + "ok;3", "daten=" + rows(50'000), "daten=ok;3;%"s,
          "daten=ok;3;%4"s, "daten=ok;3;%zz"s, "daten=ok;3;%C3"s, "daten=ok;3;%C0%80"s,
          "daten=ok;3;%ED%A0%80"s, "daten=ok;3;%80"s, "daten=ok;3;%F8%88%80%80%80"s,
          "daten=ok;3;\0\xff\x01"s}) {
        SCOPED_TRACE(body.substr(0, 40));
        Leaderboard board;
        board.answer(body).takte(12);
        EXPECT_EQ(board.http.requests.size(), 2);
        EXPECT_EQ(board.z.rl_rang, 9);
        EXPECT_EQ(board.field("r1").text, "");
    }
}

TEST(LeaderboardClient, AnOverlongNameIsCutBetweenCharacters) {
    std::string name;
    for (int i = 0; i < 500; ++i) {
        name += "€";
    }
    Leaderboard board;
    board.answer("daten=1;" + name + ";0;0;;1;ok;1").takte(13);
    // The euro sign takes three bytes in UTF-8, so 24 characters are 72 bytes. A limit counted in
    // bytes could split one.
    EXPECT_EQ(board.field("n1").text, name.substr(0, 24 * "€"s.size()));
}

TEST(LeaderboardClient, TheRankChangesOnlyToAWholeNumberOfNineDigitsAtMost) {
    // The row before each trailer is good and must be drawn even though the rank is refused. The
    // last trailer is a seven in Arabic-Indic digits, which is no ASCII digit.
    for (const char* trailer :
         {"ok", "ok;", "ok;erster", "ok;nan", "ok;inf", "ok;1e999", "ok;3x", "ok;-7", "ok;-0", "ok;0.5",
          "ok;7.0", "ok;1e300", "ok;1e3", "ok;+7", "ok; 7", "ok;1000000000", "ok;0x10", "ok;\xd9\xa7"}) {
        Leaderboard board;
        board.answer("daten=" + rows(1) + trailer).takte(13);
        EXPECT_EQ(board.field("r1").text, "1") << trailer;
        EXPECT_EQ(board.z.rl_rang, 9) << trailer;
        EXPECT_EQ(board.field("ra").text, "Dein Rang 9") << trailer;
    }
    // Zero, leading zeros and nine digits are accepted. Naming std::pair once fixes the type for
    // the entries after it.
    for (const auto& [trailer, rank] :
         {std::pair{"ok;0", "0"}, {"ok;007", "7"}, {"ok;999999999", "999999999"}}) {
        Leaderboard board;
        board.answer("daten=" + rows(1) + trailer).takte(13);
        EXPECT_EQ(board.field("ra").text, "Dein Rang "s + rank) << trailer;
    }
}

TEST(LeaderboardClient, OnlyTheFirstIdOfTheFormThatTheServiceIssuesIsTaken) {
    Leaderboard board{Record{}};
    // No takt passes here, so all these bodies answer one request. Near misses have 19 or 21
    // digits, or 20 characters of which one is a letter or a sign; a good id without ok is refused
    // too.
    for (const std::string& body :
         {"daten=Datenbankfehler"s, "daten=5;fehler"s, "daten=;ok"s, ""s,
          "daten=" + std::string(5000, '1') + ";ok", "daten=hello;ok"s, "daten=991;ok"s,
          "daten=" + new_id.substr(1) + ";ok", "daten=" + new_id + "1;ok",
          "daten=" + new_id.substr(1) + "a;ok", "daten=+" + new_id.substr(1) + ";ok",
          "daten=" + new_id + ";fehler", "daten=" + new_id.substr(2) + "%D9%A7;ok"}) {
        EXPECT_EQ(board.answer(body).z.kundenid, "") << body.substr(0, 40);
    }
    // Once an id is taken, neither a second valid one nor an empty reply may replace it.
    board.answer("daten=" + new_id + ";ok").answer("daten=" + own_id + ";ok").answer("").takte(22);
    EXPECT_EQ(board.z.kundenid, new_id);
    EXPECT_THAT(board.url(), HasSubstr("rl_name=Android" + new_id + "&"));
}

/// An id that the service refuses was stored by a client that took any text, such as a portal's page.
TEST(LeaderboardClient, AStoredIdThatTheServiceWouldRefuseIsReplaced) {
    const std::string page_request = "/plenvik_x/rangliste.php?kundenid=" + new_id +
                                     "&rl_coins=0&rl_titan=0&rl_latinum=0&rl_name=Android" + new_id +
                                     "&rl_rang=0&rl_pages=0&sending=ok";
    for (const std::string& stored : {"hello"s, "47"s, own_id + "0", own_id.substr(1) + "x"}) {
        // The stored name was formed from the bad id, so it must change along with it.
        Leaderboard board({{"kundenid", stored}, {"rl_name", "Android" + stored}});
        EXPECT_EQ(board.url(), "/plenvik_x/kundenid.php?kundenid=") << stored;
        board.answer("daten=" + new_id + ";ok").takte(22);
        EXPECT_EQ(board.url(), page_request);
        EXPECT_EQ(board.store.record.at("kundenid"), StoredValue(new_id));
    }
}

TEST(LeaderboardClient, SendsTheStoredIdAndNameAsTheyAre) {
    // Unescaped, the ampersand would end the name early in the query.
    Leaderboard board({{"kundenid", own_id}, {"rl_name", "Jürgen & K;1"}, {"rl_coins", 840.0}});
    EXPECT_EQ(board.url(), "/plenvik_x/rangliste.php?kundenid=" + own_id +
                               "&rl_coins=840&rl_titan=0&rl_latinum=0&rl_name=J%C3%BCrgen%20%26%20K%3B1"
                               "&rl_rang=0&rl_pages=0&sending=ok");
}

TEST(LeaderboardClient, AReplyToAReplacedRequestIsIgnored) {
    Leaderboard board;
    board.answer("daten=" + rows(1) + "ok;1").takte(15);
    board.tap_child("rl_rechts");
    // Answers the first page's request a second time, now that page 1 has been asked for. Were it
    // accepted, row 2 would be filled and the rank would be 5.
    board.takte(6).http.requests.front().reply("daten=" + rows(2) + "ok;5");
    board.takte(12);
    EXPECT_THAT(board.url(), HasSubstr("rl_pages=1&"));
    EXPECT_EQ(board.http.requests.size(), 3);
    EXPECT_EQ(board.field("r2").text, "");
    EXPECT_EQ(board.z.rl_rang, 1);

    // One tap more than there are pages to go back; the page number must stop at 0.
    board.tap_child("rl_links");
    board.tap_child("rl_links");
    EXPECT_THAT(board.takte(12).http.requests.back().url, HasSubstr("rl_pages=0&"));
}

TEST(LeaderboardClient, ClosingTheWindowEndsTheWaitForAnId) {
    Leaderboard board{Record{}};
    board.takte(10);
    board.tap_child("rss_close");
    board.run_to(einstieg::leerlauf);
    EXPECT_THAT(board.url(), HasSubstr("rangliste.php"));

    // The id arrives after the window has closed and must be dropped.
    board.http.requests.front().reply("daten=" + new_id + ";ok");
    EXPECT_FALSE(board.z.rangliste_ok);
    EXPECT_EQ(board.z.kundenid, "");
}

TEST(LeaderboardClient, AWindowOpenedAgainAtOnceStillAsksForItsId) {
    Leaderboard board{Record{}};
    board.takte(10);
    board.tap_child("rss_close");
    // Stops at the sending step and not at leerlauf as the test above does, so the window is
    // opened again while the closing is still being worked off.
    board.run_to(einstieg::rangliste_senden);
    board.tap(spot::leaderboard).takte(40);
    ASSERT_TRUE(board.z.windows_rangliste);
    EXPECT_THAT(board.url(), HasSubstr("kundenid.php"));
}

}  // namespace
}  // namespace plenvik
