#pragma once
// The include layering of src/: which folder may include which (one table, in layering.cpp), and
// the check that reads every source under a tree's src/ against it.

#include <filesystem>
#include <string>
#include <vector>

namespace architecture {

// One message per `#include` of a .h or .cpp under `root`/src/ that reaches up or across (naming
// the file, its line, the include and the rule it breaks), and one per folder the table has no
// rule for; empty when the tree keeps its layers. A quoted include is resolved as the compiler
// resolves it; one that names no file under src/ (a system or generated header) is not ours.
std::vector<std::string> LayeringViolations(const std::filesystem::path& root);

}  // namespace architecture
