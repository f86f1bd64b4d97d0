/*
 * Gives each argument after the program's name as its bytes and their UTF-8 form.
 */
#include "cli/arguments.h"
#include "platform/code_page.h"

namespace sw {

std::vector<NamedPath> commandArguments(int argc, char** argv) {
  std::vector<NamedPath> args;
  for (int i = 1; i < argc; ++i) args.push_back({argv[i], toUtf8(argv[i])});
  return args;
}

}  // namespace sw
