// Checks of the built Windows module file itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/pe_file.h"

namespace gantrel {
namespace {

constexpr std::uint16_t kMachineI386 = 0x14C;
constexpr std::uint16_t kCharacteristicDll = 0x2000;

class WindowsModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(file_.Load(GANTREL_WINDOWS_MODULE, &error)) << error;
  }
  testing::PeFile file_;
};

TEST_F(WindowsModuleTest, IsA32BitI386Dll) {
  EXPECT_EQ(file_.machine(), kMachineI386);
  EXPECT_EQ(file_.optional_magic(), 0x10B);
  EXPECT_NE(file_.characteristics() & kCharacteristicDll, 0);
}

TEST_F(WindowsModuleTest, ExportsImportTableAndLinkageUndecoratedAndNothingElse) {
  std::vector<std::string> names = file_.export_names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ImportTable", "Linkage"}));
}

}  // namespace
}  // namespace gantrel
