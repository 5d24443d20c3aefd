#pragma once
// What is made from the settings table for the page, the README and the
// Windows package's README (packaging/windows-README.txt).

#include <string>

namespace launch {

// settings.js for the web page: the options its query takes, and the
// controls above the screen with their choices and defaults.
std::string PageScript();

// The READMEs' tables, each between a line "<!-- settings table: NAME -->"
// and "<!-- end of settings table -->": in markdown "options" (plasma-demo's),
// "variables" (gx.dll's) and "profiles" (the devices); in plain text
// "variables as plain text" (gx.dll's, for the Windows package, whose
// packaging drops the marker lines).
std::string ReadmeTable(const std::string& name);

// `readme` with every table replaced by the one the table makes now. Throws
// std::runtime_error naming a table that is unknown or not closed.
std::string WithReadmeTables(const std::string& readme);

}  // namespace launch
