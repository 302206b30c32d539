// The user's "documents" and "application data" folders, the Linux way.
#pragma once

#include <string>

namespace platform {

// XDG_DOCUMENTS_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else
// $HOME/Documents. System form, no trailing backslash; empty when HOME is not set.
std::string GetDocumentsFolder();

// $XDG_DATA_HOME, else $HOME/.local/share. System form, no trailing backslash;
// empty when neither is set.
std::string GetApplicationDataFolder();

} // namespace platform
