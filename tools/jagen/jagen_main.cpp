// jagen ROOT: writes the default tiny Japanese language directory under ROOT.
#include <cstdio>

#include "tools/jagen/ja_language_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: jagen ROOT\n");
    return 2;
  }
  jagen::JaFixture fixture;
  fixture.apJoinPos = {"助詞", "助動詞"};
  if (!jagen::WriteJaLanguage(argv[1], fixture)) {
    std::fprintf(stderr, "jagen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
