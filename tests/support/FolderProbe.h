// The folder probe (tests/programs/FolderProbe.cpp) copied to a path of the
// test's choice, so that the product-folder functions see that exe name and
// folder.
#pragma once

#include <map>
#include <string>
#include <vector>

// Copies the probe to path, runs it with the requests and returns the
// answers by request (a failure to copy or start is reported to the test).
std::map<std::string, std::string> RunFolderProbe(const std::string& path, const std::vector<std::string>& requests);
