// Follow mode and radio tuning, frame by frame, against the stand-in offset server and
// traffic interface: the key events sent, the traffic reads made and every byte of the
// follow exchange.
#include "follow/follow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "board/board.h"
#include "host/host_services.h"
#include "sim/panel_host.h"
#include "sim/traffic_standin.h"
#include "tests/support/link_fixture.h"
#include "tests/support/temp_folder.h"

namespace gantrel {
namespace {

// An id other than 0, because a selected id of 0 counts as nothing selected. The expected call
// texts below spell out the digit 7 themselves, so changing this value breaks them.
constexpr ObjectId kFollowed = 7;
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// Each byte takes exactly four characters of the buffer: a space, two hex digits and the
// terminator. The leading space also separates the first byte from whatever the caller puts in
// front.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  char byte[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(byte, sizeof byte, " %02x", b);
    text += byte;
  }
  return text;
}

// A write becomes one line of text, so a mismatch prints offset and bytes together. Four bytes
// holding 25 at 0x574 read "0x0574: 19 00 00 00" on a little-endian machine.
std::string DescribeWrite(std::uint32_t offset, const std::vector<std::uint8_t>& bytes) {
  char head[16];
  std::snprintf(head, sizeof head, "0x%04X:", offset);
  return head + Hex(bytes);
}

// The type of the argument decides how many bytes are expected, so pass exactly the type that is
// written: 0.0 stands for eight bytes, a std::uint32_t for four. The bytes are copied as they lie
// in memory, which means 0.0 and -0.0 do not match although they compare equal as numbers.
template <typename T>
std::string ExpectedWrite(std::uint32_t offset, T value) {
  std::vector<std::uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return DescribeWrite(offset, bytes);
}

// Returns everything sent since the last ClearKeyEvents or Reset, in order, as "id value" in
// unpadded hex. Printing the value in hex makes BCD readable: 123.45 MHz shows as 0x2345.
std::vector<std::string> KeyEvents() {
  std::vector<std::string> events;
  char text[40];
  for (const sim::KeyEvent& event : sim::PanelHost::Instance().key_events()) {
    std::snprintf(text, sizeof text, "0x%X 0x%X", event.id, event.value);
    events.push_back(text);
  }
  return events;
}

// The values the follow step writes, as the offset server's encodings.
struct Encoded {
  // Proportional to degrees, with 90 degrees at 42957189152768000. 51.5 degrees therefore gives
  // 24581058237417244.
  std::int64_t latitude;
  // A full turn is 2^64, so 90 degrees is 2^62 = 4611686018427387904. 180 degrees would be 2^63,
  // one more than the type holds, and comes out as kInt64Min.
  std::int64_t longitude;
  // The part after the decimal point in units of 2^-32 metre: 25.75 m gives 0.75 * 2^32 =
  // 0xC0000000. Negative altitudes are expected to have 0 here.
  std::uint32_t altitude_fraction;
  // Whole metres cut off towards zero, as the low 32 bits: -3.5 m gives -3, which is 0xFFFFFFFD,
  // and -0.5 m gives 0.
  std::uint32_t altitude_whole;
  // For all three angles a full turn is 2^32 and the fraction is cut off towards zero. A pitch of
  // -2.5 degrees is -29826161.8 units, stored as -29826161 = 0xFE38E38F, while a heading of 360
  // wraps to 0.
  std::uint32_t pitch;
  std::uint32_t bank;
  std::uint32_t heading;
  // The body velocity times -2, so 5.0 becomes -10.0 and -3.0 becomes 6.0. A result beyond 20 in
  // magnitude is replaced by 0.0, exactly 20 is kept, and a reading of 0 is expected as -5.0.
  double velocity;
};

// Builds the list in the order the writes must arrive, since the vectors are compared element by
// element: seven encoded values, six zero doubles, the velocity, then five more zero doubles, 19
// in all.
std::vector<std::string> ExpectedExchange(const Encoded& e) {
  std::vector<std::string> writes = {
      ExpectedWrite(0x560, e.latitude),
      ExpectedWrite(0x568, e.longitude),
      ExpectedWrite(0x570, e.altitude_fraction),
      ExpectedWrite(0x574, e.altitude_whole),
      ExpectedWrite(0x578, e.pitch),
      ExpectedWrite(0x57C, e.bank),
      ExpectedWrite(0x580, e.heading),
  };
  // Both loops include their end offset. Together with the velocity at 0x3090 they cover twelve
  // adjacent doubles from 0x3060 up to the end of the one at 0x30B8.
  for (std::uint32_t offset = 0x3060; offset <= 0x3088; offset += 8)
    writes.push_back(ExpectedWrite(offset, 0.0));
  writes.push_back(ExpectedWrite(0x3090, e.velocity));
  for (std::uint32_t offset = 0x3098; offset <= 0x30B8; offset += 8)
    writes.push_back(ExpectedWrite(offset, 0.0));
  return writes;
}

// Angles are in degrees, altitude in metres and velocity in feet per second, matching the units
// the follow step asks for. The tables fill this by position, and heading, bank, pitch is the
// reverse of the pitch, bank, heading order in Encoded.
struct AircraftValues {
  double latitude;
  double longitude;
  double altitude;
  double heading;
  double bank;
  double pitch;
  double velocity;
};

class FollowTest : public testing::LinkTest {
 protected:
  // The folder, the panel table and the traffic callback are in place before StartUp runs. The
  // write and call records are cleared after it, so a test counts just what its own frames cause.
  // The globals outlive each fixture and are reset here, otherwise a frequency left by an earlier
  // test could suppress a key event.
  void SetUp() override {
    LinkTest::SetUp();
    standin::SetMessageBoxEcho(false);
    // The simulator folder lies in a folder of our own, where no traffic file exists.
    standin::MapFolder("C:\\Sim", sim_folder_.path().c_str());
    sim::PanelHost::Instance().Reset();
    ImportTable.panels.pointer = sim::PanelHost::Instance().table();
    sim::PanelHost::Instance().Register("ITrafficInfo", traffic_.registered_callback());
    StartUp();
    server_.ClearWrites();
    traffic_.ClearCalls();
    g_board_state = BoardState{};
    g_board.row_count = 0;
    g_last_com_bcd = 0;
  }

  // Runs while traffic_ and sim_folder_ still exist, because the fixture is destroyed after
  // TearDown. The globals are emptied here first, and the base class is torn down last, the
  // reverse of SetUp.
  void TearDown() override {
    g_board_state = BoardState{};
    g_host = HostHandles{};
    ImportTable.panels.pointer = nullptr;
    LinkTest::TearDown();
  }

  // Supplies the seven values of the follow step but no COM frequency. A test that also turns
  // radio tuning on has to call SetFrequency as well.
  void SetAircraft(ObjectId id, const AircraftValues& v) {
    traffic_.Add(id, "Scenery\\World\\traffic", 0);
    traffic_.SetNumber(id, "PLANE LATITUDE", v.latitude);
    traffic_.SetNumber(id, "PLANE LONGITUDE", v.longitude);
    traffic_.SetNumber(id, "PLANE ALTITUDE", v.altitude);
    traffic_.SetNumber(id, "PLANE HEADING DEGREES TRUE", v.heading);
    traffic_.SetNumber(id, "PLANE BANK DEGREES", v.bank);
    traffic_.SetNumber(id, "PLANE PITCH DEGREES", v.pitch);
    traffic_.SetNumber(id, "VELOCITY BODY Z", v.velocity);
  }

  // Adds the aircraft just when it is missing, so this works alone or after SetAircraft without
  // adding the same id twice.
  void SetFrequency(ObjectId id, double hertz) {
    if (!traffic_.Find(id)) traffic_.Add(id, "Scenery\\World\\traffic", 0);
    traffic_.SetNumber(id, "COM ACTIVE FREQUENCY", hertz);
  }

  // Leaves refresh_pending and the rest of the board state alone, so a test may set those before
  // or after this call.
  void TurnOn(bool follow, bool radio_tuning, ObjectId selected) {
    g_board_state.power = true;
    g_board_state.follow = follow;
    g_board_state.radio_tuning = radio_tuning;
    g_board_state.selected_id = selected;
  }

  // Keeps the order of arrival, which lets a comparison with ExpectedExchange check sequence,
  // offsets, sizes and bytes at once.
  std::vector<std::string> Writes() const {
    std::vector<std::string> writes;
    for (const auto& write : server_.writes()) writes.push_back(DescribeWrite(write.offset, write.bytes));
    return writes;
  }

  void Frame() { FollowGaugeCallback(nullptr, kServiceFrame, 0); }

  testing::TempFolder sim_folder_;
  sim::TrafficStandIn traffic_;
};

// The digits of the value in from_base are reused as digits in to_base, with no check that they
// fit: 0xFF has two digits of 15, giving 15 * 10 + 15 = 165, and the digit 8 in base 2 stays 8.
TEST(RebaseDigitsTest, WritesTheDigitsOfOneBaseInAnother) {
  const struct {
    std::uint32_t value, from_base, to_base, expected;
  } cases[] = {
      {2345, 10, 16, 0x2345},
      {1810, 10, 16, 0x1810},
      {0, 10, 16, 0},
      {9, 10, 16, 9},
      {1000, 10, 16, 0x1000},
      {0x2345, 16, 10, 2345},
      {0xFF, 16, 10, 165},
      {5, 2, 10, 101},
      {8, 10, 2, 8},
      // Ten digits rewritten in base 16 need 40 bits; the result keeps the low 32.
      {4294967295u, 10, 16, 0x94967295u},
      // Bases without digits leave the value as it is instead of dividing by zero or
      // never running out of digits.
      {1234, 1, 16, 1234},
      {1234, 0, 16, 1234},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " from base " + std::to_string(c.from_base) + " to base " +
                 std::to_string(c.to_base));
    EXPECT_EQ(RebaseDigits(c.value, c.from_base, c.to_base), c.expected);
  }
}

TEST_F(FollowTest, RadioTuningSendsTheFrequencyInFourBcdDigitsOnceItChanges) {
  const struct {
    const char* name;
    // The reading is rounded to a whole hertz before the band limits apply: 117999999.6 counts as
    // 118000000 and is sent, while 117999999.0 is refused.
    double hertz;
    std::vector<std::string> sent;
  } cases[] = {
      {"123.45 MHz", 123450000.0, {"0x100AB 0x2345"}},
      {"118.10 MHz", 118100000.0, {"0x100AB 0x1810"}},
      {"135.975 MHz loses its third decimal", 135975000.0, {"0x100AB 0x3597"}},
      {"118.00 MHz", 118000000.0, {"0x100AB 0x1800"}},
      {"136.975 MHz, the top of the band", 136975000.0, {"0x100AB 0x3697"}},
      {"a hair below 118 MHz is its nearest hertz, in the band", 117999999.6, {"0x100AB 0x1800"}},
      {"a hair above 136.975 MHz is its nearest hertz, in the band", 136975000.4, {"0x100AB 0x3697"}},
      {"one hertz below the band", 117999999.0, {}},
      {"one hertz above the band", 136975001.0, {}},
      {"a reading of 0 is never sent", 0.0, {}},
      {"100.00 MHz converts to 0 and is not sent either", 100000000.0, {}},
      {"an unreadable value converts to 0", std::numeric_limits<double>::quiet_NaN(), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Makes each case independent of the one before. It also means that a conversion to 0 equals
    // the stored value, so the case with a real frequency already stored is covered separately by
    // AFrequencyThatConvertsToZeroIsNeverSent.
    g_last_com_bcd = 0;
    sim::PanelHost::Instance().ClearKeyEvents();
    SetFrequency(kFollowed, c.hertz);
    TurnOn(false, true, kFollowed);
    Frame();
    EXPECT_EQ(KeyEvents(), c.sent);
    // The events are not cleared between the two frames, so a repeated send would show up as a
    // second entry.
    Frame();
    EXPECT_EQ(KeyEvents(), c.sent) << "the same frequency is sent only once";
  }
}

// Every 25 kHz channel, read as the exact number of hertz and as its megahertz times
// 1 000 000 in doubles (a hair off whole hertz), tunes the radio to the channel's own
// first five digits: 128.200 MHz to 128.20, 136.975 MHz to 136.97.
TEST_F(FollowTest, RadioTuningTunesEveryChannelToItsOwnFirstFiveDigits) {
  constexpr std::uint32_t kFirstChannelKhz = 118000;
  constexpr std::uint32_t kLastChannelKhz = 136975;
  constexpr std::uint32_t kChannelSpacingKhz = 25;
  std::vector<std::string> mistuned;
  std::uint32_t channels = 0;
  for (std::uint32_t khz = kFirstChannelKhz; khz <= kLastChannelKhz; khz += kChannelSpacingKhz) {
    ++channels;
    // "128200": the digits after the leading 1, up to the tens of kilohertz, read as BCD.
    char digits[8];
    // Six digits and the terminator fit in the buffer. Skipping the leading 1 and taking four
    // characters drops the last digit: "136975" gives "3697", which strtoul reads as 0x3697.
    std::snprintf(digits, sizeof digits, "%u", khz);
    const std::string radio(digits + 1, 4);
    char expected[24];
    std::snprintf(expected, sizeof expected, "0x100AB 0x%lX", std::strtoul(radio.c_str(), nullptr, 16));
    // The second form goes through a division and a multiplication and may land slightly beside
    // the whole number. Were such a value just under 128200000 cut off instead of rounded, the
    // radio would get 0x2819 instead of 0x2820.
    const double readings[] = {khz * 1000.0, khz / 1000.0 * 1000000.0};
    for (const double hertz : readings) {
      g_last_com_bcd = 0;
      sim::PanelHost::Instance().ClearKeyEvents();
      SetFrequency(kFollowed, hertz);
      TurnOn(false, true, kFollowed);
      Frame();
      const std::vector<std::string> sent = KeyEvents();
      // Compares the whole list, so a missing event and a surplus one both count as mistuned,
      // although the message quotes just the first event.
      if (sent != std::vector<std::string>{expected}) {
        char line[96];
        std::snprintf(line, sizeof line, "%.6f Hz sent %s, not %s", hertz,
                      sent.empty() ? "nothing" : sent[0].c_str(), expected);
        mistuned.push_back(line);
      }
    }
  }
  // (136975 - 118000) / 25 + 1 = 760. The count guards against a loop that passes because it
  // covers too few channels.
  EXPECT_EQ(channels, 760u);
  // Failures are collected and compared once, so a single run names every mistuned channel.
  EXPECT_EQ(mistuned, std::vector<std::string>{});
}

// A reading that converts to 0 (none, one outside the COM band, a NaN) is not sent even
// after a real frequency was: the radio keeps the last one sent, so coming back to it
// sends nothing.
TEST_F(FollowTest, AFrequencyThatConvertsToZeroIsNeverSent) {
  const struct {
    const char* name;
    double hertz;
    std::vector<std::string> sent;
  } steps[] = {
      {"123.45 MHz", 123450000.0, {"0x100AB 0x2345"}},
      {"a reading of 0", 0.0, {}},
      {"100.00 MHz", 100000000.0, {}},
      {"200.00 MHz", 200000000.0, {}},
      {"-123.45 MHz", -123450000.0, {}},
      {"2 147 483 648 Hz", 2147483648.0, {}},
      {"117.975 MHz, below the band", 117975000.0, {}},
      {"137.000 MHz, above the band", 137000000.0, {}},
      {"218.10 MHz, whose last digits are of the band", 218100000.0, {}},
      {"NaN", std::numeric_limits<double>::quiet_NaN(), {}},
      {"an infinity", std::numeric_limits<double>::infinity(), {}},
      {"back on 123.45 MHz, where the radio still is", 123450000.0, {}},
      {"118.10 MHz", 118100000.0, {"0x100AB 0x1810"}},
      {"0 again", 0.0, {}},
  };
  // Unlike the table of single frequencies, the steps share one state: g_last_com_bcd is
  // deliberately not reset between them, and each expectation depends on the steps before it.
  TurnOn(false, true, kFollowed);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    sim::PanelHost::Instance().ClearKeyEvents();
    SetFrequency(kFollowed, step.hertz);
    Frame();
    EXPECT_EQ(KeyEvents(), step.sent);
  }
  // The closing reading of 0 must leave the stored value at the last frequency sent. If it were
  // overwritten with 0, returning to 118.10 MHz would send the event again.
  EXPECT_EQ(g_last_com_bcd, 0x1810u);
}

// The comparison is with the last frequency sent, not with one remembered per aircraft. Going from
// 7 to 8 is silent, but returning to 7 after 9 sends 0x2345 again because 0x1870 was sent in
// between. The events accumulate through the whole test.
TEST_F(FollowTest, SwitchingBetweenAircraftOnOneFrequencySendsNothing) {
  SetFrequency(7, 123450000.0);
  SetFrequency(8, 123450000.0);
  SetFrequency(9, 118700000.0);
  TurnOn(false, true, 7);
  Frame();
  g_board_state.selected_id = 8;
  Frame();
  EXPECT_EQ(KeyEvents(), std::vector<std::string>{"0x100AB 0x2345"});
  g_board_state.selected_id = 9;
  Frame();
  g_board_state.selected_id = 7;
  Frame();
  EXPECT_EQ(KeyEvents(), (std::vector<std::string>{"0x100AB 0x2345", "0x100AB 0x1870", "0x100AB 0x2345"}));
}

TEST_F(FollowTest, OneFrameReadsTheFrequencyThenTheSevenValuesInOrder) {
  SetAircraft(kFollowed, {51.5, -0.45, 25.75, 270.0, 0.0, -2.5, 5.0});
  SetFrequency(kFollowed, 123450000.0);
  TurnOn(true, true, kFollowed);
  Frame();
  // Each text holds the id, the variable name, the unit and a final number. Some variable names
  // end in DEGREES themselves, hence the doubled word for bank and pitch.
  const std::vector<std::string> expected = {
      "GetNumber 7 COM ACTIVE FREQUENCY NUMBER 1",
      "GetNumber 7 PLANE LATITUDE DEGREES 0",
      "GetNumber 7 PLANE LONGITUDE DEGREES 0",
      "GetNumber 7 PLANE ALTITUDE METERS 0",
      "GetNumber 7 PLANE HEADING DEGREES TRUE DEGREES 0",
      "GetNumber 7 PLANE BANK DEGREES DEGREES 0",
      "GetNumber 7 PLANE PITCH DEGREES DEGREES 0",
      "GetNumber 7 VELOCITY BODY Z FEET PER SECOND 0",
  };
  EXPECT_EQ(traffic_.calls(), expected);
  EXPECT_EQ(KeyEvents(), std::vector<std::string>{"0x100AB 0x2345"});
  EXPECT_EQ(server_.writes().size(), 19u);
}

TEST_F(FollowTest, TheFollowStepWritesNineteenValuesInOneExchange) {
  // Negating it below flips the sign bit, so both signs of NaN go through the velocity limit.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    AircraftValues aircraft;
    // The most negative 64-bit integer has 32 zero low bits. That fits the row of values beyond
    // every range, where latitude and longitude are kInt64Min but the 32-bit fields are 0. In the
    // same way 5.0e9 m keeps 5000000000 - 4294967296 = 705032704 = 0x2A05F200.
    Encoded expected;
  } cases[] = {
      {"over London, climbing out on heading 270",
       {51.5, -0.45, 25.75, 270.0, 0.0, -2.5, 5.0},
       {24581058237417244, -23058430092136940, 0xC0000000, 25, 0xFE38E38F, 0, 0xC0000000, -10.0}},
      {"below sea level on heading 360, too fast to hand on",
       {0.0, 0.0, -3.5, 360.0, 90.0, 0.0, 12.0},
       {0, 0, 0, 0xFFFFFFFD, 0, 0x40000000, 0, 0.0}},
      {"south pole, date line, banked left, a magnitude of exactly 20",
       {-90.0, 180.0, 1000.0, 90.0, -90.0, 10.0, 10.0},
       {-42957189152768000, kInt64Min, 0, 1000, 0x071C71C7, 0xC0000000, 0x40000000, -20.0}},
      {"standing still half a metre up",
       {0.0, 90.0, 0.5, 0.0, 0.0, 0.0, 0.0},
       {0, 4611686018427387904, 0x80000000, 0, 0, 0, 0, -5.0}},
      {"rolling backwards", {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -3.0}, {0, 0, 0, 0, 0, 0, 0, 6.0}},
      {"half a metre below the sea stays below it, in whole metres",
       {0.0, 0.0, -0.5, 0.0, 0.0, 0.0, 5.0},
       {0, 0, 0, 0, 0, 0, 0, -10.0}},
      {"values beyond every range become the most negative value",
       {nan, 1.0e6, nan, inf, 1.0e300, -inf, 5.0},
       {kInt64Min, kInt64Min, 0, 0, 0, 0, 0, -10.0}},
      {"an altitude beyond 32 bits keeps its low 32 bits and no fraction",
       {0.0, 0.0, 5.0e9, 0.0, 0.0, 0.0, 5.0},
       {0, 0, 0, 0x2A05F200, 0, 0, 0, -10.0}},
      // NaN passes no magnitude test; it is handed on as the 0.0 of a velocity too fast.
      {"a NaN velocity", {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, nan}, {0, 0, 0, 0, 0, 0, 0, 0.0}},
      {"a negative NaN velocity", {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -nan}, {0, 0, 0, 0, 0, 0, 0, 0.0}},
      {"an infinite velocity", {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -inf}, {0, 0, 0, 0, 0, 0, 0, 0.0}},
      {"a velocity that doubles past the largest double",
       {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, std::numeric_limits<double>::max()},
       {0, 0, 0, 0, 0, 0, 0, 0.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetAircraft(kFollowed, c.aircraft);
    TurnOn(true, false, kFollowed);
    server_.ClearWrites();
    // The test looks at the difference across one frame. A rise of exactly 1 shows that all 19
    // writes travelled in a single block.
    const std::uint32_t blocks_before = server_.blocks_served();
    Frame();
    EXPECT_EQ(Writes(), ExpectedExchange(c.expected));
    EXPECT_EQ(server_.blocks_served(), blocks_before + 1);
  }
}

TEST_F(FollowTest, AFailedReadEndsTheFrameWithNothingWritten) {
  // Must stay in the order the frame reads them, because the index of the failing variable is used
  // below to work out how many reads take place.
  const char* const variables[] = {
      "COM ACTIVE FREQUENCY",       "PLANE LATITUDE",     "PLANE LONGITUDE",     "PLANE ALTITUDE",
      "PLANE HEADING DEGREES TRUE", "PLANE BANK DEGREES", "PLANE PITCH DEGREES", "VELOCITY BODY Z",
  };
  for (std::size_t failing = 0; failing < std::size(variables); ++failing) {
    SCOPED_TRACE(variables[failing]);
    // The failure set in the previous round must be gone, or the frame would stop at that earlier
    // variable and the read count would be too low.
    traffic_.Clear();
    SetAircraft(kFollowed, {51.5, -0.45, 25.75, 270.0, 0.0, -2.5, 5.0});
    SetFrequency(kFollowed, 123450000.0);
    traffic_.Fail(kFollowed, variables[failing]);
    TurnOn(true, true, kFollowed);
    g_board_state.refresh_pending = true;
    g_last_com_bcd = 0;
    sim::PanelHost::Instance().ClearKeyEvents();
    traffic_.ClearCalls();
    const std::uint32_t blocks_before = server_.blocks_served();
    Frame();
    // The failing read is itself recorded and nothing follows it, hence index + 1. This has to be
    // an ASSERT because the next line calls back(), which is undefined on an empty vector.
    ASSERT_EQ(traffic_.calls().size(), failing + 1);
    EXPECT_NE(traffic_.calls().back().find(variables[failing]), std::string::npos) << traffic_.calls().back();
    EXPECT_TRUE(server_.writes().empty());
    EXPECT_EQ(server_.blocks_served(), blocks_before);
    // The refresh comes after a completed follow step, so a frame cut short must leave the request
    // standing for a later one.
    EXPECT_TRUE(g_board_state.refresh_pending);
    // Radio tuning comes first, so only a failed frequency read keeps it from sending.
    EXPECT_EQ(KeyEvents(),
              failing == 0 ? std::vector<std::string>{} : std::vector<std::string>{"0x100AB 0x2345"});
  }
}

TEST_F(FollowTest, EachFunctionRunsOnlyWithThePowerItsFlagAndASelection) {
  const struct {
    const char* name;
    bool power, follow, radio_tuning;
    ObjectId selected;
    std::size_t writes;
    std::vector<std::string> keys;
    // With follow alone there are seven reads and one refresh call, 8 in all; radio tuning adds
    // its frequency read for 9. The rows where nothing runs expect no traffic call whatever.
    std::size_t traffic_calls;
    bool still_pending;
  } cases[] = {
      {"power off with both flags set", false, true, true, kFollowed, 0, {}, 0, true},
      {"nothing selected", true, true, true, 0, 0, {}, 0, true},
      {"both off", true, false, false, kFollowed, 0, {}, 0, true},
      // Seven reads, then the refresh that was pending.
      {"follow alone", true, true, false, kFollowed, 19, {}, 8, false},
      {"follow and radio tuning", true, true, true, kFollowed, 19, {"0x100AB 0x2345"}, 9, false},
  };
  SetAircraft(kFollowed, {51.5, -0.45, 25.75, 270.0, 0.0, -2.5, 5.0});
  SetFrequency(kFollowed, 123450000.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from a fresh state because a completed follow step clears refresh_pending, which
    // would otherwise carry over into the next row.
    g_board_state = BoardState{};
    g_board_state.power = c.power;
    g_board_state.follow = c.follow;
    g_board_state.radio_tuning = c.radio_tuning;
    g_board_state.selected_id = c.selected;
    g_board_state.refresh_pending = true;
    g_last_com_bcd = 0;
    sim::PanelHost::Instance().ClearKeyEvents();
    server_.ClearWrites();
    traffic_.ClearCalls();
    Frame();
    EXPECT_EQ(server_.writes().size(), c.writes);
    EXPECT_EQ(KeyEvents(), c.keys);
    EXPECT_EQ(traffic_.calls().size(), c.traffic_calls);
    EXPECT_EQ(g_board_state.refresh_pending, c.still_pending);
  }
}

TEST_F(FollowTest, APendingRefreshRunsOnceAfterACompletedFollowStep) {
  SetAircraft(kFollowed, {51.5, -0.45, 25.75, 270.0, 0.0, -2.5, 5.0});
  TurnOn(true, false, kFollowed);
  g_board_state.refresh_pending = true;
  g_board.row_count = 3;
  Frame();
  EXPECT_FALSE(g_board_state.refresh_pending);
  // Seven reads plus the refresh. Checking that the last entry is the radius query shows that the
  // refresh comes after the reads. ASSERT protects the back() call that follows.
  ASSERT_EQ(traffic_.calls().size(), 8u);
  EXPECT_EQ(traffic_.calls().back(), "GetObjectsInRadius 7408.0 500");
  EXPECT_EQ(server_.writes().size(), 19u);

  traffic_.ClearCalls();
  Frame();
  EXPECT_EQ(traffic_.calls().size(), 7u) << "no second refresh";
}

TEST_F(FollowTest, ServiceSeventeenSendsItsKeyEventAndOtherCodesAreIgnored) {
  SetAircraft(kFollowed, {51.5, -0.45, 25.75, 270.0, 0.0, -2.5, 5.0});
  SetFrequency(kFollowed, 123450000.0);
  // The key event must go out with the power off too, unlike radio tuning and following, which
  // need it on.
  for (bool power : {false, true}) {
    SCOPED_TRACE(power ? "power on" : "power off");
    g_board_state.power = power;
    sim::PanelHost::Instance().ClearKeyEvents();
    FollowGaugeCallback(nullptr, kServiceKeyEventRequest, 0);
    EXPECT_EQ(KeyEvents(), std::vector<std::string>{"0x10173 0x0"});
  }
  // Everything a frame could act on is switched on, with a refresh pending, so a code wrongly
  // treated as a frame would leave a visible trace in one of the checks below.
  TurnOn(true, true, kFollowed);
  g_board_state.refresh_pending = true;
  for (std::int32_t code : {-10, 0, 2, 4, 9, 11, 12, 16, 18}) {
    SCOPED_TRACE(code);
    sim::PanelHost::Instance().ClearKeyEvents();
    server_.ClearWrites();
    traffic_.ClearCalls();
    FollowGaugeCallback(nullptr, code, 0);
    EXPECT_TRUE(KeyEvents().empty());
    EXPECT_TRUE(server_.writes().empty());
    EXPECT_TRUE(traffic_.calls().empty());
    EXPECT_TRUE(g_board_state.refresh_pending);
  }
}

}  // namespace
}  // namespace gantrel
