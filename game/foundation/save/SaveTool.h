#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// The `save` command of the app, for inspecting and repairing record files with the
// configured SaveStorage settings (configure them first). `args` are the words after
// "save" (a leading "save" is skipped):
//   show <identifier>              the record's JSON, pretty-printed
//   decode <file>                  any record file, plain or encrypted
//   encode <identifier> <json>     write a record in the stored format
//   list                           the records present, with sizes
// Returns 0 on success, 1 on failure, 2 on a usage error. Never prints the pass phrase.
int RunSaveTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
