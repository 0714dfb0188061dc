// Gantrel.ini's [web] section: what each line does to the settings, and what is said of
// the lines that cannot be used while the rest still applies.
#include "web/web_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/standin_os.h"
#include "tests/support/temp_folder.h"

namespace gantrel {
namespace {

// One row of the table: text is the whole file as bytes, and notes holds the exact messages
// expected, in file order. An empty notes list means the text must be read without complaint.
struct SettingsCase {
  const char* name;
  std::string text;
  WebSettings expected;
  std::vector<std::string> notes;
};

// Written out by hand rather than taken from DefaultWebSettings, so the empty-file case fails if
// the defaults change.
constexpr WebSettings kDefaults = {true, kLoopbackAddress, kDefaultWebPort};

TEST(WebSettingsTest, ReadsTheWebSection) {
  const SettingsCase cases[] = {
      {"an empty file", "", kDefaults, {}},
      {"all three", "[web]\nenabled=1\naddress=0.0.0.0\nport=8080\n", {true, 0, 8080}, {}},
      {"off", "[web]\r\nenabled=0\r\n", {false, kLoopbackAddress, kDefaultWebPort}, {}},
      {"words for on and off, in any case",
       "[WEB]\nEnabled = No\n",
       {false, kLoopbackAddress, kDefaultWebPort},
       {}},
      {"an address of the network",
       "[web]\naddress = 192.168.1.20\n",
       {true, 0xC0A80114, kDefaultWebPort},
       {}},
      {"localhost", "[web]\naddress=localhost\n", kDefaults, {}},
      {"port 0 lets the system choose", "[web]\nport=0\n", {true, kLoopbackAddress, 0}, {}},
      {"a byte order mark, CR line ends, comments and quotes",
       "\xEF\xBB\xBF; the display\r[web]\r# a comment\rport=\"9000\" ; mine\r",
       {true, kLoopbackAddress, 9000},
       {}},
      {"blanks and tabs around everything",
       "  [ web ]  \n\t port \t=\t 8300 \t\n",
       {true, kLoopbackAddress, 8300},
       {}},
      {"the last of two counts", "[web]\nport=1000\nport=2000\n", {true, kLoopbackAddress, 2000}, {}},
      {"other sections are left alone",
       "[other]\nport=1\nenabled=0\nnonsense\n[web]\nport=3000\n[more]\nport=4\n",
       {true, kLoopbackAddress, 3000},
       {}},
      {"no last line end", "[web]\nport=5000", {true, kLoopbackAddress, 5000}, {}},
      {"a line it cannot use leaves the rest",
       "[web]\nport=99999\naddress=0.0.0.0\n",
       {true, 0, kDefaultWebPort},
       {"line 2: port \"99999\" is not a number from 0 to 65535"}},
      {"every kind of line it cannot use",
       "[web]\nenabled=maybe\naddress=192.168.1\naddress=1.2.3.256\nport=-1\nport=80 80\ncolour=red\njust "
       "words\n"
       "[web\nport=7000\n",
       {true, kLoopbackAddress, 7000},
       {"line 2: enabled \"maybe\" is not 1 or 0",
        "line 3: address \"192.168.1\" is not an address such as 127.0.0.1 or 0.0.0.0",
        "line 4: address \"1.2.3.256\" is not an address such as 127.0.0.1 or 0.0.0.0",
        "line 5: port \"-1\" is not a number from 0 to 65535",
        "line 6: port \"80 80\" is not a number from 0 to 65535",
        "line 7: setting \"colour\" is not one of enabled, address and port",
        "line 8: the line \"just words\" is not a setting of the form name=value",
        "line 9: the section name \"[web\" has no closing ]"}},
      {"a byte that does not print is shown as an escape",
       "[web]\nport=8\x01"
       "0\n",
       kDefaults,
       {"line 2: port \"8\\x010\" is not a number from 0 to 65535"}},
      {"a long line is cut in the note",
       "[web]\nport=" + std::string(300, '9') + "\nport=1\n",
       {true, kLoopbackAddress, 1},
       {"line 2: the line \"port=99999999999999999999999999999999999...\" is too long"}},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // ReadWebSettings changes the settings it is handed, so they must start as the defaults: a
    // setting that is absent or unusable keeps the value already there.
    WebSettings settings = DefaultWebSettings();
    WebSettingsNotes notes{};
    ReadWebSettings(c.text.data(), c.text.size(), &settings, &notes);
    EXPECT_EQ(settings.enabled, c.expected.enabled);
    EXPECT_EQ(settings.address, c.expected.address);
    EXPECT_EQ(settings.port, c.expected.port);
    std::vector<std::string> said;
    // The count can exceed the number of notes kept, so the loop is held to both bounds to stay
    // inside the array.
    for (std::uint32_t i = 0; i < notes.count && i < kWebSettingsNoteCapacity; ++i)
      said.push_back(notes.notes[i]);
    EXPECT_EQ(said, c.notes);
    // Compared separately because the list above stops at the capacity and would not show notes
    // counted beyond it.
    EXPECT_EQ(notes.count, c.notes.size());
  }
}

TEST(WebSettingsTest, CountsTheNotesPastItsRoom) {
  std::string text = "[web]\n";
  for (int i = 0; i < 20; ++i) text += "port=x\n";
  WebSettings settings = DefaultWebSettings();
  WebSettingsNotes notes{};
  ReadWebSettings(text.data(), text.size(), &settings, &notes);
  EXPECT_EQ(notes.count, 20u);
  EXPECT_STREQ(notes.notes[kWebSettingsNoteCapacity - 1],
               "line 9: port \"x\" is not a number from 0 to 65535");
}

// Maps C:\Sim to a temporary folder, so a file written as Gauges/Gantrel.ini is loaded by its
// Windows path.
class WebSettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    standin::MapFolder("C:\\Sim", folder_.path().c_str());
  }
  void TearDown() override { standin::Reset(); }
  testing::TempFolder folder_;
};

TEST_F(WebSettingsFileTest, AMissingFileGivesTheDefaults) {
  WebSettingsNotes notes{};
  // Starts as the opposite of what is expected, so the check passes only if the load writes it.
  bool found = true;
  const WebSettings settings = LoadWebSettings("C:\\Sim\\Gauges\\Gantrel.ini", &notes, &found);
  EXPECT_FALSE(found);
  EXPECT_TRUE(settings.enabled);
  EXPECT_EQ(settings.address, kLoopbackAddress);
  EXPECT_EQ(settings.port, kDefaultWebPort);
  EXPECT_EQ(notes.count, 0u);
}

TEST_F(WebSettingsFileTest, ReadsTheFileAndNoMoreThanItsLimitOfIt) {
  folder_.Write("Gauges/Gantrel.ini", "[web]\nport=9100\n");
  WebSettingsNotes notes{};
  bool found = false;
  WebSettings settings = LoadWebSettings("C:\\Sim\\Gauges\\Gantrel.ini", &notes, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(settings.port, 9100);

  // Past the limit a line is never half read: the cut line and what follows are left out.
  std::string big = "[web]\n";
  while (big.size() < kWebSettingsFileLimit - 4) big += "; padding padding padding\n";
  big += "port=12345\nport=9200\n";
  folder_.Write("Gauges/Gantrel.ini", big);
  // Cleared so that the single note expected below can come only from this second load.
  notes = WebSettingsNotes{};
  settings = LoadWebSettings("C:\\Sim\\Gauges\\Gantrel.ini", &notes, &found);
  // Neither port line took effect, nor did the 9100 of the first load carry over.
  EXPECT_EQ(settings.port, kDefaultWebPort);
  ASSERT_EQ(notes.count, 1u);
  // The limit is spelled out in this text, so changing kWebSettingsFileLimit means changing it
  // here too.
  EXPECT_STREQ(notes.notes[0], "the file is longer than 8192 bytes: what follows is not read");
}

}  // namespace
}  // namespace gantrel
