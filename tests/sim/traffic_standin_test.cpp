// The traffic stand-in as the module meets it: aircraft within a great-circle radius
// of the user in a stable order, variables as set, unknown names and failed reads.
#include "sim/traffic_standin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gantrel {
namespace {

// Sets aircraft up through the methods of TrafficStandIn and reads them back as the module does,
// through the operations tables of ITrafficInfo and RegisteredCallback. InRadius asks for ids into
// a buffer with one marked slot more than the capacity, so a write into that slot shows, and
// returns as many ids as the call reported. The variable reads go by handles looked up from
// variable and unit names, and the last test covers how the module gets hold of the interface at
// all.
std::vector<ObjectId> InRadius(sim::TrafficStandIn& traffic, double radius_m, std::uint32_t capacity = 16) {
  ITrafficInfo* info = traffic.traffic_interface();
  std::vector<ObjectId> ids(capacity + 1, 0xDEAD);
  const std::uint32_t count = info->operations->GetObjectsInRadius(info, radius_m, capacity, ids.data());
  EXPECT_EQ(ids[capacity], 0xDEADu) << "wrote past the capacity";
  return std::vector<ObjectId>(ids.begin(), ids.begin() + count);
}

// Results keep the order of Add, not of distance: with room for two the answer is 30 and 10,
// though 20 is nearer than 30. The radius is inclusive, as 0 m finds the aircraft on the user's
// spot, and 2.1e7 m exceeds half the earth's circumference.
TEST(TrafficStandInTest, GivesTheAircraftWithinTheRadiusInTheOrderTheyCame) {
  sim::TrafficStandIn traffic;
  traffic.SetUserPosition(51.4700, -0.4543);  // Heathrow
  const struct {
    ObjectId id;
    double latitude, longitude;
  } aircraft[] = {
      {30, 51.1537, -0.1821},   // Gatwick, about 40 km
      {10, 51.4700, -0.4543},   // at the user
      {20, 51.4775, -0.4614},   // about 1 km
      {40, 40.6413, -73.7781},  // New York
      {50, 51.5048, 0.0495},    // London City, about 35 km
  };
  for (const auto& a : aircraft) {
    traffic.Add(a.id, "t", 0);
    traffic.SetNumber(a.id, "PLANE LATITUDE", a.latitude);
    traffic.SetNumber(a.id, "PLANE LONGITUDE", a.longitude);
  }
  const struct {
    const char* name;
    double radius_m;
    std::uint32_t capacity;
    std::vector<ObjectId> ids;
  } cases[] = {
      {"the user's own spot", 0.0, 16, {10}},
      {"1 nm", 1852.0, 16, {10, 20}},
      {"32 nm", 59264.0, 16, {30, 10, 20, 50}},
      {"32 nm, room for two", 59264.0, 2, {30, 10}},
      {"no room", 59264.0, 0, {}},
      {"the whole earth", 2.1e7, 16, {30, 10, 20, 40, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InRadius(traffic, c.radius_m, c.capacity), c.ids);
  }
  // Adding an id again after its removal puts it at the end of the order.
  traffic.Remove(10);
  traffic.Add(10, "t", 0);
  traffic.SetNumber(10, "PLANE LATITUDE", 51.4700);
  traffic.SetNumber(10, "PLANE LONGITUDE", -0.4543);
  EXPECT_EQ(InRadius(traffic, 59264.0), (std::vector<ObjectId>{30, 20, 50, 10}));
}

TEST(TrafficStandInTest, ReadsGiveWhatWasSetZeroOrEmptyWhenUnsetAndFailWhenTold) {
  sim::TrafficStandIn traffic;
  traffic.Add(7, "fs9\\traffic_a", 3);
  traffic.SetNumber(7, "ENG COMBUSTION", 1.0);
  traffic.SetText(7, "ATC ID", "G-ABCD");
  traffic.Fail(7, "LIGHT NAV");
  ITrafficInfo* info = traffic.traffic_interface();
  const auto& ops = *info->operations;
  const std::uint32_t boolean = ops.LookupUnits(info, "BOOL");
  const struct {
    const char* variable;
    ObjectId id;
    std::int32_t ok;
    double value;
  } numbers[] = {
      {"ENG COMBUSTION", 7, 1, 1.0},    {"SIM ON GROUND", 7, 1, 0.0},   {"LIGHT NAV", 7, 0, -1.0},
      {"NO SUCH VARIABLE", 7, 0, -1.0}, {"ENG COMBUSTION", 8, 0, -1.0},
  };
  for (const auto& n : numbers) {
    SCOPED_TRACE(std::string(n.variable) + " of " + std::to_string(n.id));
    // Stays -1 when the read fails, so a failure differs from an unset variable, which succeeds
    // with 0.
    double value = -1.0;
    EXPECT_EQ(ops.GetNumber(info, n.id, ops.LookupVariable(info, n.variable), boolean, &value, 1), n.ok);
    EXPECT_EQ(value, n.value);
  }
  char text[10] = "untouched";
  EXPECT_EQ(ops.GetString(info, 7, ops.LookupVariable(info, "ATC ID"), text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "G-ABCD");
  // The buffer still holds G-ABCD here, so the empty result shows that an unset text is written
  // out and not just skipped.
  EXPECT_EQ(ops.GetString(info, 7, ops.LookupVariable(info, "ATC TYPE"), text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "");
  // The result pointer is null, so the refusal of the unknown unit has to come before any value is
  // written.
  EXPECT_EQ(ops.GetNumber(info, 7, ops.LookupVariable(info, "ENG COMBUSTION"),
                          ops.LookupUnits(info, "FURLONGS"), nullptr, 1),
            0);
  char file[256] = {};
  std::int32_t index = -1;
  EXPECT_EQ(ops.GetTrafficFile(info, 7, file, sizeof file, &index), 1);
  EXPECT_STREQ(file, "fs9\\traffic_a");
  EXPECT_EQ(index, 3);
  traffic.FailTrafficFile(7);
  EXPECT_EQ(ops.GetTrafficFile(info, 7, file, sizeof file, &index), 0);
}

TEST(TrafficStandInTest, TheRegisteredObjectHandsOutTheInterfaceUnlessToldToRefuse) {
  sim::TrafficStandIn traffic;
  RegisteredCallback* callback = traffic.registered_callback();
  EXPECT_EQ(callback->operations->QueryInterface(callback, "ITrafficInfo"), traffic.traffic_interface());
  EXPECT_EQ(callback->operations->QueryInterface(callback, "IOtherInfo"), nullptr);
  traffic.set_refuse_interface(true);
  EXPECT_EQ(callback->operations->QueryInterface(callback, "ITrafficInfo"), nullptr);
}

}  // namespace
}  // namespace gantrel
