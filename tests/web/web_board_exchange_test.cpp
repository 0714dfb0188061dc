// The hand-over between the display's server thread and the simulator's: the airports
// asked for reach the board's work once each, folded as the board's work folds them,
// and a board reaches the server whole, once for each board the work publishes, only for
// the airport it is of.
#include "web/web_board_exchange.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "web/board_json.h"

namespace gantrel {
namespace {

// The board's work as the relay sees it: what it was asked for, and one board of one
// airport (as the work holds one at a time).
struct Work {
  std::vector<std::string> asked;
  std::unique_ptr<WebBoard> board = std::make_unique<WebBoard>();
  std::string board_key;  // the airport it is of, as asked; empty for none
};
Work* g_work = nullptr;

void Request(const char* icao, std::uint64_t) { g_work->asked.emplace_back(icao, kWebIcaoSize); }
const WebBoard* Current(const char* icao) {
  if (g_work->board_key.empty()) return nullptr;
  return std::string(icao, kWebIcaoSize) == g_work->board_key ? g_work->board.get() : nullptr;
}
constexpr WebBoardCalls kWorkCalls = {Request, Current};

std::string Key(const char* text) {
  std::string key(text);
  key.resize(kWebIcaoSize, '\0');
  return key;
}

std::string Json(const WebBoard& board) {
  std::unique_ptr<char[]> out(new char[kBoardJsonCapacity]);
  return std::string(out.get(), WriteBoardJson(board, out.get(), kBoardJsonCapacity));
}

void FillBoard(WebBoard* board, std::uint32_t serial, const char* icao, std::uint32_t departures) {
  board->serial = serial;
  board->valid = true;
  board->airport = AirportRecord{};
  std::memcpy(board->airport.icao, icao, 4);
  std::memcpy(board->airport.iata, "FRA", 3);
  std::snprintf(board->airport.city, sizeof board->airport.city, "Frankfurt");
  std::snprintf(board->clock_text, sizeof board->clock_text, "Thu 09:%02u GMT+1", serial % 60);
  board->departure_count = departures;
  for (std::uint32_t i = 0; i < departures; ++i) {
    WebFlight& flight = board->departures[i];
    flight = WebFlight{};
    std::snprintf(flight.row.flight_text, sizeof flight.row.flight_text, "LH %u", 100 + i);
    std::snprintf(flight.row.departure_time_text, sizeof flight.row.departure_time_text, "09:%02u", i % 60);
    std::snprintf(flight.status, sizeof flight.status, "Boarding");
  }
  board->arrival_count = 1;
  board->arrivals[0] = board->departures[0];
  board->airport_count = 1;
  board->airports[0] = AirportRecord{};
  board->airports[1] = board->airport;
}

class WebBoardExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearWebBoardExchange();
    g_work = &work_;
  }
  void TearDown() override {
    ClearWebBoardExchange();
    g_work = nullptr;
  }
  const WebBoard* Served(const char* icao) { return kWebExchangeBoardCalls.current(Key(icao).data()); }

  Work work_;
  std::uint64_t now_ms_ = 1000;
};

TEST_F(WebBoardExchangeTest, AsksReachTheBoardsWorkOnceEachAtTheNextRelay) {
  kWebExchangeBoardCalls.request(Key("EDDF").data(), 0);
  kWebExchangeBoardCalls.request(Key("eddf").data(), 0);
  kWebExchangeBoardCalls.request(Key("").data(), 0);
  EXPECT_TRUE(work_.asked.empty()) << "asked before the simulator's thread relayed";
  EXPECT_TRUE(RelayWebBoards(kWorkCalls, now_ms_));
  EXPECT_EQ(work_.asked, (std::vector<std::string>{Key("eddf"), Key("")}));
  // Nothing more was asked: the next relay hands nothing over and says so.
  EXPECT_FALSE(RelayWebBoards(kWorkCalls, now_ms_ += 20));
  EXPECT_EQ(work_.asked.size(), 2u);

  // More airports than the exchange holds between two relays: the latest are kept.
  for (const char* icao : {"KJFK", "EGLL", "LFPG", "LEMD", "LIRF"}) kWebExchangeBoardCalls.request(Key(icao).data(), 0);
  work_.asked.clear();
  EXPECT_TRUE(RelayWebBoards(kWorkCalls, now_ms_ += 20));
  EXPECT_EQ(work_.asked, (std::vector<std::string>{Key("egll"), Key("lfpg"), Key("lemd"), Key("lirf")}));
}

TEST_F(WebBoardExchangeTest, ABoardReachesTheServerWholeOnceForEachOneTheWorkPublishes) {
  kWebExchangeBoardCalls.request(Key("EDDF").data(), 0);
  EXPECT_EQ(Served("EDDF"), nullptr);
  RelayWebBoards(kWorkCalls, now_ms_);
  EXPECT_EQ(Served("EDDF"), nullptr) << "a board before the work had one";

  FillBoard(work_.board.get(), 1, "EDDF", 40);
  work_.board_key = Key("eddf");
  RelayWebBoards(kWorkCalls, now_ms_ += 20);
  const WebBoard* served = Served("EDDF");
  ASSERT_NE(served, nullptr);
  EXPECT_EQ(served->serial, 1u);
  EXPECT_EQ(Json(*served), Json(*work_.board));
  EXPECT_EQ(Served("KJFK"), nullptr) << "the board of another airport was given";

  // The server's copy stays as it was while the work's board changes under it, until
  // the relay hands the new one over; a board with fewer rows leaves none of the old.
  FillBoard(work_.board.get(), 2, "EDDF", 3);
  EXPECT_EQ(Served("EDDF")->serial, 1u);
  RelayWebBoards(kWorkCalls, now_ms_ += 20);
  served = Served("EDDF");
  EXPECT_EQ(served->serial, 2u);
  EXPECT_EQ(served->departure_count, 3u);
  EXPECT_EQ(Json(*served), Json(*work_.board));

  // An airport nobody asked for again in 15 s is no longer looked for.
  FillBoard(work_.board.get(), 3, "EDDF", 5);
  RelayWebBoards(kWorkCalls, now_ms_ += 15000);
  EXPECT_EQ(Served("EDDF")->serial, 2u);
  kWebExchangeBoardCalls.request(Key("EDDF").data(), 0);
  RelayWebBoards(kWorkCalls, now_ms_ += 20);
  EXPECT_EQ(Served("EDDF")->serial, 3u);

  // A cleared exchange, as at the display's stop, serves nothing it held.
  ClearWebBoardExchange();
  EXPECT_EQ(Served("EDDF"), nullptr);
}

}  // namespace
}  // namespace gantrel
