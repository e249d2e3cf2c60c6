#pragma once

#include <string>
#include <utility>
#include <vector>

struct AppState;

// The program's folder (VODIVIV_HOME when set, else the executable's folder), its own executable and the web
// addresses (the build's, each overridden by the environment variable of the same name when that is set).
void SetUpFromEnvironment(AppState &state, const std::string &executableFolder, const std::string &executablePath);

// The environment a program started at login needs to find the same folder: VODIVIV_HOME when it is set.
std::vector<std::pair<std::string, std::string>> AutostartVariables();
