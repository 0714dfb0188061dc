/*
 * Drives the request link through its cycle: open, queue reads and writes into a caller's block,
 * send it in one exchange, and find the values in the destinations named at queueing. A simulated
 * server answers, and some tests put a window procedure in its place to measure or rewrite the
 * block. The link is process-wide, so a test that wants a fresh opening closes it first; otherwise
 * OpenLink reports 1. The sizes follow from one layout: 16 bytes ahead of a read's data, 12 ahead
 * of a write's, and a 4-byte end word behind the last record.
 */
#include "host/offset_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/standin_os.h"
#include "sim/offset_server.h"
#include "tests/support/link_fixture.h"

namespace gantrel {
namespace {

using OffsetLinkTest = testing::LinkTest;

TEST_F(OffsetLinkTest, OpeningReadsTheIdentityAndWritesTheClientWord) {
  CloseLink();
  // Clearing here leaves just the writes of the opening below, so the count of one proves that the
  // opening writes the client word and nothing else.
  server_.ClearWrites();
  // 99 is no result the link is expected to give, so a 0 afterwards must have been stored by
  // OpenLink.
  std::uint32_t result = 99;
  ASSERT_TRUE(OpenLink(0, &result, g_request_block, kRequestBlockSize));
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(server_.client_word(), 0x044C);
  ASSERT_EQ(server_.writes().size(), 1u);
  EXPECT_EQ(server_.writes()[0].offset, 0x330Au);
}

TEST_F(OffsetLinkTest, RecordsThatExactlyFitAreTakenAndOneByteMoreIsRefused) {
  std::vector<std::uint8_t> data(1009, 0xAB);
  std::uint32_t result = 0;
  std::uint8_t before[kRequestBlockSize];

  // A refusal must leave the block byte for byte as it was, since records queued earlier would
  // still be waiting in it.
  std::memcpy(before, g_request_block, sizeof before);
  // 12 bytes of header, 1009 of data and the 4-byte end word make 1025, one more than the block's
  // 1024.
  EXPECT_FALSE(QueueWrite(0x4000, 1009, data.data(), &result));
  EXPECT_EQ(result, 15u);
  EXPECT_EQ(std::memcmp(before, g_request_block, sizeof before), 0);
  // A read's header is 4 bytes longer because of its destination field, so its limit is 4 lower:
  // 16 + 1005 + 4 = 1025 is refused, 1004 fits.
  EXPECT_FALSE(QueueRead(0x4000, 1005, data.data(), &result));
  EXPECT_EQ(result, 15u);
  EXPECT_EQ(std::memcmp(before, g_request_block, sizeof before), 0);

  EXPECT_TRUE(QueueWrite(0x4000, 1008, data.data(), &result));
  EXPECT_EQ(result, 0u);
  ASSERT_TRUE(ProcessRequests(&result));
  ASSERT_EQ(server_.writes().size(), 1u);
  EXPECT_EQ(server_.writes()[0].bytes.size(), 1008u);

  std::vector<std::uint8_t> read_back(1004, 0);
  server_.Store(0x5000, data.data(), 1004);
  EXPECT_TRUE(QueueRead(0x5000, 1004, read_back.data(), &result));
  ASSERT_TRUE(ProcessRequests(&result));
  EXPECT_EQ(read_back, std::vector<std::uint8_t>(1004, 0xAB));
}

// Both kinds of empty read still take a record and are served, so the walk over the answer has to
// step past them. The records start at 0, 20 and 36: the null destination still reserves its 4
// data bytes, the size of zero reserves none.
TEST_F(OffsetLinkTest, ANullDestinationOrSizeZeroTravelsAndCopiesNothing) {
  std::uint32_t result = 0;
  std::uint32_t value = 0x11111111;
  server_.StoreU32(0x6000, 0xCAFEBABE);
  EXPECT_TRUE(QueueRead(0x6000, 4, nullptr, &result));
  EXPECT_TRUE(QueueRead(0x6000, 0, &value, &result));
  EXPECT_TRUE(QueueRead(0x6000, 4, &value, &result));
  const std::uint32_t reads = server_.reads_served();
  ASSERT_TRUE(ProcessRequests(&result));
  EXPECT_EQ(server_.reads_served(), reads + 3);
  EXPECT_EQ(value, 0xCAFEBABEu);  // the third read arrives after the two empty ones
}

// The failed open is given the very block the link is using, so it must report 1 before touching
// it; the read afterwards shows that window and block still work.
TEST_F(OffsetLinkTest, ASecondOpenFailsAndLeavesTheLinkAsItWas) {
  std::uint32_t result = 0;
  EXPECT_FALSE(OpenLink(0, &result, g_request_block, kRequestBlockSize));
  EXPECT_EQ(result, 1u);
  std::uint32_t value = 0;
  server_.StoreU32(0x6000, 7);
  EXPECT_TRUE(QueueRead(0x6000, 4, &value, &result));
  EXPECT_TRUE(ProcessRequests(&result));
  EXPECT_EQ(value, 7u);
}

// The version has a lower bound, 0x19980005, and 0x30000000 passes as well. The simulator word
// needs 0xFADE in its upper half and carries the simulator's number in the lower: with 7
// requested, 0xFADE0004 gives 4 and result 8, while a request of 0 takes any number. A failed
// opening must leave the link closed, not half open.
TEST_F(OffsetLinkTest, OpeningFailsForEveryWrongServer) {
  const struct {
    const char* name;
    bool attached;
    std::uint32_t version;
    std::uint32_t simulator_word;
    std::uint32_t requested;
    std::uint32_t result;
  } cases[] = {
      {"no window", false, 0x19980005, 0xFADE0004, 0, 2},
      {"old version", true, 0x19980004, 0xFADE0004, 0, 7},
      {"no 0xFADE mark", true, 0x19980005, 0xFEED0004, 0, 7},
      {"another simulator", true, 0x19980005, 0xFADE0004, 7, 8},
      {"the requested simulator", true, 0x19980005, 0xFADE0007, 7, 0},
      {"any simulator", true, 0x30000000, 0xFADE0009, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case may have left the link open, and OpenLink would then report 1 whatever the
    // server says.
    CloseLink();
    if (c.attached) {
      server_.Attach();
    } else {
      server_.Detach();
    }
    server_.set_version(c.version);
    server_.set_simulator_word(c.simulator_word);
    std::uint32_t result = 99;
    EXPECT_EQ(OpenLink(c.requested, &result, g_request_block, kRequestBlockSize), c.result == 0);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(LinkIsOpen(), c.result == 0);
    if (c.result != 0) {
      std::uint32_t after = 0;
      // The null destination does not matter here: a closed link refuses with 9 before a record is
      // made.
      EXPECT_FALSE(QueueRead(0x238, 1, nullptr, &after));
      EXPECT_EQ(after, 9u);
    }
  }
}

// The opening exchange needs 58 bytes; a buffer too small for it is refused as no
// buffer, before anything is sent or written into it.
TEST_F(OffsetLinkTest, RefusesAMissingOrTooSmallBuffer) {
  constexpr std::uint8_t kUntouched = 0x5A;
  const struct {
    const char* name;
    bool buffer;
    std::uint32_t size;
    std::uint32_t result;
  } cases[] = {
      {"no buffer", false, 1024, 6},
      {"31 bytes", true, 31, 6},
      {"32 bytes", true, 32, 6},
      {"57 bytes, one short of the opening", true, 57, 6},
      {"58 bytes, the opening exactly", true, 58, 0},
      {"59 bytes", true, 59, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloseLink();
    // The vector keeps the full block size whatever size the link is told, so the bytes behind the
    // stated end exist and can be checked for the fill value.
    std::vector<std::uint8_t> buffer(kRequestBlockSize, kUntouched);
    const std::uint32_t blocks_before = server_.blocks_served();
    std::uint32_t result = 99;
    EXPECT_EQ(OpenLink(0, &result, c.buffer ? buffer.data() : nullptr, c.size), c.result == 0);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(LinkIsOpen(), c.result == 0);
    if (c.result != 0) {
      EXPECT_EQ(server_.blocks_served(), blocks_before);
      EXPECT_EQ(buffer, std::vector<std::uint8_t>(kRequestBlockSize, kUntouched));
      continue;
    }
    // Opened, the small block carries what fits and refuses what does not.
    std::uint32_t value = 0;
    server_.StoreU32(0x6000, 0x01020304);
    EXPECT_TRUE(QueueRead(0x6000, 4, &value, &result));
    // The data alone is as large as the whole block, so with the 16-byte header it cannot fit at
    // any size in the table. The 4-byte read queued before it must survive the refusal: it needs
    // 20 bytes and the end word, 24 of the 58.
    EXPECT_FALSE(QueueRead(0x6000, c.size, &value, &result));
    EXPECT_EQ(result, 15u);
    EXPECT_TRUE(ProcessRequests(&result));
    EXPECT_EQ(value, 0x01020304u);
    // This is the first byte behind the stated size, where an end word placed too late would show.
    EXPECT_EQ(buffer[c.size], kUntouched) << "the link wrote past the buffer it was given";
  }
}

// Reads and writes in one exchange, in any order and of any size: every read finds its
// record behind the writes before it and gets its own value.
TEST_F(OffsetLinkTest, ReadsQueuedAmongWritesInOneExchangeGetTheirValues) {
  // One queued request: a read if the flag is set, otherwise a write, with its count of data
  // bytes. Sizes need not be multiples of 4, so after a write of 2 the next record starts at 14
  // and a read there has its data at 30.
  struct Record {
    bool read;
    std::uint32_t size;
  };
  const struct {
    const char* name;
    std::vector<Record> records;
  } cases[] = {
      {"a read after a write", {{false, 2}, {true, 4}}},
      {"a read after a write of nothing", {{false, 0}, {true, 4}}},
      {"a read between writes", {{false, 8}, {true, 2}, {false, 4}}},
      {"writes and reads of odd sizes alternating",
       {{true, 3}, {false, 5}, {true, 1}, {false, 7}, {false, 1}, {true, 9}, {false, 2}, {true, 4}}},
      {"the nineteen writes of a follow step, then a read",
       {{false, 8}, {false, 8}, {false, 4}, {false, 4}, {false, 4}, {false, 4}, {false, 4},
        {false, 8}, {false, 8}, {false, 8}, {false, 8}, {false, 8}, {false, 8}, {false, 8},
        {false, 8}, {false, 8}, {false, 8}, {false, 8}, {false, 8}, {true, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<std::uint8_t>> destinations;
    std::vector<std::vector<std::uint8_t>> expected;
    // The link holds raw pointers into these buffers until the exchange, so the outer vector is
    // given its full room now and does not regrow in between.
    destinations.reserve(c.records.size());
    std::uint32_t result = 0;
    // The fill runs on from record to record, so a value taken from a neighbour or from a shifted
    // place differs from the expected one. The longest case uses 134 bytes, so the counter does
    // not wrap within a case.
    std::uint8_t fill = 1;
    for (std::size_t i = 0; i < c.records.size(); ++i) {
      const Record& record = c.records[i];
      // Records lie 0x20 apart, more than the largest size of 9, and writes go 0x1000 higher, so
      // no write can change what a read is to fetch.
      const std::uint32_t offset = 0x6000 + static_cast<std::uint32_t>(i) * 0x20;
      std::vector<std::uint8_t> bytes(record.size);
      for (std::uint8_t& byte : bytes) byte = fill++;
      if (record.read) {
        server_.Store(offset, bytes.data(), record.size);
        expected.push_back(bytes);
        destinations.emplace_back(record.size, 0);
        ASSERT_TRUE(QueueRead(offset, record.size, destinations.back().data(), &result));
      } else {
        ASSERT_TRUE(QueueWrite(offset + 0x1000, record.size, bytes.data(), &result));
      }
    }
    ASSERT_TRUE(ProcessRequests(&result));
    EXPECT_EQ(destinations, expected);
  }
}

// What the server is told with each block: the bytes of its records, without the end
// word behind them.
struct RecordingServer {
  // Borrowed from the test, which must keep the server alive as long as the window that uses this
  // record.
  sim::OffsetServer* server;
  std::vector<std::uintptr_t> used;
};

std::intptr_t RecordUsedBytes(void* context, std::uint32_t message, std::uintptr_t wparam,
                              std::intptr_t lparam) {
  auto* recording = static_cast<RecordingServer*>(context);
  // A message of another kind or without a block gets 0, which the link does not accept as an
  // answer, and is not recorded.
  if (message != kServerMessage || lparam == 0) return 0;
  recording->used.push_back(wparam);
  // Passing the block on to the real simulated server makes the exchange succeed, so the opening
  // and the later requests run normally while being measured.
  return recording->server->Serve(reinterpret_cast<std::uint8_t*>(lparam),
                                  static_cast<std::uint32_t>(wparam));
}

TEST_F(OffsetLinkTest, TheServerIsToldTheBytesOfTheRecords) {
  CloseLink();
  // The simulated server has to give up its window first, so that the opening finds the recording
  // window under the same class name.
  server_.Detach();
  RecordingServer recording{&server_, {}};
  WindowHandle window = standin::CreateWindow(kServerWindowClass, RecordUsedBytes, &recording);
  std::uint32_t result = 0;
  ASSERT_TRUE(OpenLink(0, &result, g_request_block, kRequestBlockSize));
  // The two reads take 20 bytes each and the write 14, which makes 54; with the end word that is
  // the 58 bytes an opening needs.
  EXPECT_EQ(recording.used, std::vector<std::uintptr_t>{54}) << "two reads of 4 and a write of 2";

  // Serves as source of the writes and destination of the reads, so it must hold the largest size
  // in the table.
  std::uint8_t bytes[1008] = {};
  const struct {
    const char* name;
    std::vector<std::uint32_t> reads;
    std::vector<std::uint32_t> writes;
    std::uintptr_t used;
  } cases[] = {
      {"one read of 4", {4}, {}, 20},
      {"one write of 2", {}, {2}, 14},
      {"a read of 1 and a write of 8", {1}, {8}, 17 + 20},
      {"a read of nothing", {0}, {}, 16},
      {"the largest write", {}, {1008}, 1020},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the 54 of the opening or the value of the case before, so one entry per exchange is
    // left to compare.
    recording.used.clear();
    for (const std::uint32_t size : c.reads) ASSERT_TRUE(QueueRead(0x6000, size, bytes, &result));
    for (const std::uint32_t size : c.writes) ASSERT_TRUE(QueueWrite(0x7000, size, bytes, &result));
    ASSERT_TRUE(ProcessRequests(&result));
    EXPECT_EQ(recording.used, std::vector<std::uintptr_t>{c.used});
  }
  // The link goes first because it still refers to the window, and the window goes before the
  // local record its procedure writes to.
  CloseLink();
  standin::DestroyWindow(window);
}

// Success is exactly 1, not just any nonzero answer, which is why 2 and -1 are tried beside 0. The
// server holds 0x1234 and the destination starts as 0x5555, so a copy made in spite of the bad
// answer would show.
TEST_F(OffsetLinkTest, AnAnswerOtherThanOneLeavesEveryDestinationUntouched) {
  const struct {
    const char* name;
    std::intptr_t answer;
  } cases[] = {
      {"no answer", 0},
      {"two", 2},
      {"minus one", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint32_t result = 0;
    std::uint32_t value = 0x5555;
    server_.StoreU32(0x6000, 0x1234);
    server_.set_answer(c.answer);
    EXPECT_TRUE(QueueRead(0x6000, 4, &value, &result));
    EXPECT_FALSE(ProcessRequests(&result));
    EXPECT_EQ(result, 13u);
    EXPECT_EQ(value, 0x5555u);
    // The block is empty again: nothing left to send.
    server_.set_answer(1);
    // The server would answer 1 now, so result 10 can come only from the empty block: a failed
    // exchange drops its records and does not send them again.
    EXPECT_FALSE(ProcessRequests(&result));
    EXPECT_EQ(result, 10u);
  }
}

TEST_F(OffsetLinkTest, ClosedLinkRefusesEveryCall) {
  CloseLink();
  std::uint32_t result = 0;
  std::uint32_t value = 0;
  EXPECT_FALSE(QueueRead(0x238, 1, &value, &result));
  EXPECT_EQ(result, 9u);
  EXPECT_FALSE(QueueWrite(0x830, 4, &value, &result));
  EXPECT_EQ(result, 9u);
  EXPECT_FALSE(ProcessRequests(&result));
  EXPECT_EQ(result, 9u);
}

// A server that rewrites the block it was handed: the walk must neither leave the
// block nor copy more than each destination was queued with.
std::intptr_t RewritingServer(void* context, std::uint32_t, std::uintptr_t, std::intptr_t lparam) {
  // The context carries the rewrite function itself, cast to a data pointer when the window was
  // created. The answer is 1 whatever was rewritten, since with any other the link would skip the
  // copying that is under test.
  auto* rewrite = reinterpret_cast<void (*)(std::uint8_t*)>(context);
  rewrite(reinterpret_cast<std::uint8_t*>(lparam));
  return 1;
}

TEST(OffsetLinkWalk, SurvivesAServerThatRewritesSizesAndKinds) {
  using Rewrite = void (*)(std::uint8_t*);
  const Rewrite rewrites[] = {
      [](std::uint8_t* block) {
        // Offset 8 is the size field of the first record. Adding the 16-byte header to 0xFFFFFFF0
        // gives 0 in 32 bits, so a bound checked after such a sum would pass and the walk would
        // not move on.
        const std::uint32_t huge = 0xFFFFFFF0u;
        std::memcpy(block + 8, &huge, 4);
      },
      [](std::uint8_t* block) {
        // Twice the queued size: copying 8 bytes instead of 4 would run over the guard behind the
        // value.
        const std::uint32_t bigger = 8;
        std::memcpy(block + 8, &bigger, 4);
      },
      [](std::uint8_t* block) { std::memset(block, 0x01, kRequestBlockSize); },
      [](std::uint8_t* block) { std::memset(block, 0x02, kRequestBlockSize); },
      [](std::uint8_t* block) {
        // Turns the read into a write, whose header is 12 bytes, so the walk would look for the
        // next record at 12 + 4 = 16, inside the read's data.
        const std::uint32_t write = 2;
        std::memcpy(block, &write, 4);
      },
  };
  for (Rewrite rewrite : rewrites) {
    CloseLink();
    standin::Reset();
    // The identity exchange is answered honestly first.
    sim::OffsetServer honest;
    ASSERT_TRUE(honest.Attach());
    ASSERT_TRUE(OpenLink(0, &g_link_result, g_request_block, kRequestBlockSize));
    honest.Detach();
    WindowHandle window =
        standin::CreateWindow(kServerWindowClass, RewritingServer, reinterpret_cast<void*>(rewrite));
    // The link keeps the window it found; make the new one sit in its place.
    ASSERT_EQ(window, standin::FindWindow(kServerWindowClass));
    // Two 32-bit members lie side by side without padding, so the first byte copied beyond the
    // value changes the guard.
    struct Guarded {
      std::uint32_t value;
      std::uint32_t guard;
    } guarded{0, 0xDEADBEEF};
    std::uint32_t result = 0;
    ASSERT_TRUE(QueueRead(0x238, 4, &guarded.value, &result));
    // The return value is left open, since the test asks just that the guard survives.
    ProcessRequests(&result);
    EXPECT_EQ(guarded.guard, 0xDEADBEEFu);
    CloseLink();
    standin::DestroyWindow(window);
  }
}

// The values a server puts in the block reach only the destinations of the reads
// queued, each from the record at the place and of the size it was queued with, and
// only while the record still names a destination. The server writes records as the
// block lays them out: kind, offset, size, destination field, then the data.
void StoreRecordWord(std::uint8_t* block, std::uint32_t at, std::uint32_t value) {
  // Copying bytes works at any alignment; the caller keeps the place and the 4 bytes from it
  // inside the block.
  std::memcpy(block + at, &value, sizeof value);
}

// Differs from 0 and from the values of the earlier exchange, so finding it in a variable proves a
// copy out of the rewritten block.
constexpr std::uint32_t kAnsweredValue = 0xCAFEBABE;

TEST(OffsetLinkWalk, CopiesOnlyIntoTheReadsQueuedWhereTheAnswerStillHoldsThem) {
  using Rewrite = void (*)(std::uint8_t*);
  const struct {
    const char* name;
    Rewrite rewrite;
    bool copied;  // the value reaches the read queued in this exchange
  } cases[] = {
      {"the value put in place", [](std::uint8_t* block) { StoreRecordWord(block, 16, kAnsweredValue); },
       true},
      {"the destination field cleared",
       [](std::uint8_t* block) {
         StoreRecordWord(block, 12, 0);
         StoreRecordWord(block, 16, kAnsweredValue);
       },
       false},
      {"the read moved behind a write of the server's own",
       [](std::uint8_t* block) {
         // The link's own destination field is carried over to the moved record, so the place
         // alone is wrong: the read was queued at 0 and now stands at 16, behind a write of 12 + 4
         // bytes.
         std::uint32_t destination = 0;
         std::memcpy(&destination, block + 12, sizeof destination);
         StoreRecordWord(block, 0, kRecordWrite);
         StoreRecordWord(block, 4, 0x238);
         StoreRecordWord(block, 8, 4);
         StoreRecordWord(block, 12, 0);
         StoreRecordWord(block, 16, kRecordRead);
         StoreRecordWord(block, 20, 0x238);
         StoreRecordWord(block, 24, 4);
         StoreRecordWord(block, 28, destination);
         StoreRecordWord(block, 32, kAnsweredValue);
         StoreRecordWord(block, 36, kRecordEnd);
       },
       false},
      {"a read added past the one queued, where an earlier exchange had one",
       [](std::uint8_t* block) {
         // The queued read is answered properly and must be copied, even though a second record
         // follows from 20, where the first one ends.
         StoreRecordWord(block, 16, kAnsweredValue);
         StoreRecordWord(block, 20, kRecordRead);
         StoreRecordWord(block, 24, 0x23C);
         StoreRecordWord(block, 28, 4);
         // Any nonzero field names a destination, so the added record is not skipped for a cleared
         // field; it must be ignored because this exchange queued one read.
         StoreRecordWord(block, 32, 1);
         StoreRecordWord(block, 36, kAnsweredValue);
         StoreRecordWord(block, 40, kRecordEnd);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloseLink();
    standin::Reset();
    sim::OffsetServer honest;
    ASSERT_TRUE(honest.Attach());
    ASSERT_TRUE(OpenLink(0, &g_link_result, g_request_block, kRequestBlockSize));
    // An earlier exchange of two reads, answered honestly: the second one's record lay
    // where the added one lies.
    std::uint32_t earlier[2] = {0, 0};
    std::uint32_t result = 0;
    honest.StoreU32(0x238, 0x11111111);
    honest.StoreU32(0x23C, 0x22222222);
    ASSERT_TRUE(QueueRead(0x238, 4, &earlier[0], &result));
    // The first read takes 20 bytes, so this one starts at 20, the place the last case fills
    // again. A list of destinations not emptied after the exchange would still point at the second
    // variable.
    ASSERT_TRUE(QueueRead(0x23C, 4, &earlier[1], &result));
    ASSERT_TRUE(ProcessRequests(&result));
    ASSERT_EQ(earlier[1], 0x22222222u);
    honest.Detach();

    WindowHandle window =
        standin::CreateWindow(kServerWindowClass, RewritingServer, reinterpret_cast<void*>(c.rewrite));
    ASSERT_EQ(window, standin::FindWindow(kServerWindowClass));
    std::uint32_t value = 0;
    ASSERT_TRUE(QueueRead(0x238, 4, &value, &result));
    // The exchange counts as successful even where nothing is copied, because the server did
    // answer 1.
    EXPECT_TRUE(ProcessRequests(&result));
    EXPECT_EQ(value, c.copied ? kAnsweredValue : 0u);
    EXPECT_EQ(earlier[0], 0x11111111u);
    EXPECT_EQ(earlier[1], 0x22222222u) << "a stale destination was written";
    CloseLink();
    standin::DestroyWindow(window);
  }
}

}  // namespace
}  // namespace gantrel
