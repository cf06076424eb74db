// The resolution an X11 desktop asks programs to draw at: Xft.dpi in the X
// resource database, 96 at 100 % and 192 at 200 %.
#pragma once

#include <optional>
#include <string_view>

namespace zk::ui {

// Xft.dpi from the text of an X resource database ("Xft.dpi:\t192\n..."),
// if it is set to a positive number.
std::optional<double> xftDpi(std::string_view resources);

// Xft.dpi of the X server that DISPLAY names, read once from a connection
// of our own (the database is a property of the root window); nothing where
// there is no server to ask or it does not say.
std::optional<double> serverXftDpi();

}  // namespace zk::ui
