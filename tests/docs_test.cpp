// The reference of the files (docs/format.md) and the README: every worked example in them is
// the real output of the tool, taken from a case folder that the case tests run; the pages
// must still show it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_tool.h"

namespace {

using namespace tapmem_test;

struct example {
  std::string source;  // <case>/<path> under tests/cases
  std::string shown;   // the text of the block that follows the marker
};

// The examples of `page`: a line "<!-- example: <case>/<path> -->", then a ```text block.
std::vector<example> examples_of(const std::string& page) {
  std::istringstream in(page);
  std::vector<example> found;
  const std::string open = "<!-- example: ", close = " -->";
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with(open) || !line.ends_with(close)) continue;
    example e{line.substr(open.size(), line.size() - open.size() - close.size()), ""};
    std::getline(in, line);
    EXPECT_EQ(line, "```text") << e.source;
    for (bool first = true; std::getline(in, line) && line != "```"; first = false) {
      e.shown += (first ? "" : "\n") + line;
    }
    found.push_back(e);
  }
  return found;
}

TEST(Docs, EveryExampleOfTheReferenceAndTheReadmeIsTheToolsOutput) {
  const struct {
    const char* page;
    std::size_t least;  // examples the page holds at least
  } pages[] = {{TAPMEM_DOCS "/format.md", 15}, {TAPMEM_DOCS "/../README.md", 3}};
  for (const auto& p : pages) {
    const std::vector<example> examples = examples_of(read_file(p.page));
    EXPECT_GE(examples.size(), p.least) << p.page;
    for (const example& e : examples) {
      const fs::path file = fs::path(TAPMEM_CASES) / e.source;
      ASSERT_TRUE(fs::exists(file)) << e.source;
      const std::string text = read_file(file);
      EXPECT_TRUE(text == e.shown + "\n" || text == e.shown)
          << e.source << " no longer matches " << p.page << "; run scripts/update-doc-examples.py";
    }
  }
}

}  // namespace
