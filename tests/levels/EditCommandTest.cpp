// SPDX-License-Identifier: GPL-2.0-or-later
// krox-levels edit: the editor's place is looked up beside the program; without a
// web build or an installed site it says where it looked and how to get one.
#include <gtest/gtest.h>

#include <sstream>

#include "Commands.h"

namespace krox::levels {
namespace {

TEST(EditCommand, SaysWhereItLookedWhenNoEditorIsThere) {
  // The test program stands in build/tests/, where no site is.
  std::ostringstream out, err;
  EXPECT_EQ(RunCommand({"edit"}, out, err), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("share/games/krox/web/editor.html"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("tools/web.sh --build-only"), std::string::npos) << err.str();
  std::ostringstream out2, err2;
  EXPECT_EQ(RunCommand({"edit", "extra"}, out2, err2), 2);
}

}  // namespace
}  // namespace krox::levels
