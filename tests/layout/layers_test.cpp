// The source folders form layers: a file may include headers of its own folder
// and of the folders below it, never of a folder above. The compiler core is
// split by job, and its sub-folders sit at their own places in the order; the
// assembler sits just above the image, the front end and the build driver
// above code generation. (The libraries of the folders are checked the same
// way when they are linked, cmake/VekLayers.cmake.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// From the bottom up.
const std::vector<std::string> kLayers = {
    "platform",
    "resources",
    "support",
    "isa",
    "image",
    "asm",
    "compcore/libraries",
    "compcore/expr",
    "compcore/input",
    "compcore/funcdesc",
    "compcore/symbols",
    "compcore/project",
    "codegen",
    "frontend",
    "driver",
    "link",
    "debug",
    "sim",
    "session",
    "gui/panes",
    "gui/settings",
    "gui/editor",
    "gui/messages",
    "gui/debugviews",
    "gui/datamodels",
    "gui/shellmodels",
    "gui/optionmodels",
    "gui/app",
    "gui/widgets",
    "gui/dialogs",
    "gui/shell",
    "gui/program",
    "tools",
};

int LayerOf(const std::string &path) {
  int best = -1;
  size_t bestLength = 0;
  for (size_t i = 0; i < kLayers.size(); ++i) {
    const std::string &layer = kLayers[i];
    if (path.compare(0, layer.size(), layer) == 0 &&
        path.size() > layer.size() && path[layer.size()] == '/' &&
        layer.size() > bestLength) {
      best = static_cast<int>(i);
      bestLength = layer.size();
    }
  }
  return best;
}

bool IsSource(const fs::path &p) {
  std::string ext = p.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".g";
}

struct Include {
  std::string file;
  std::string target;
};

std::vector<Include> ProjectIncludes(const fs::path &root) {
  static const std::regex kInclude(R"(^\s*#\s*include\s+"([^"]+/[^"]+)\")");
  std::vector<Include> out;
  std::set<std::string> tops;
  for (const std::string &layer : kLayers)
    tops.insert(layer.substr(0, layer.find('/')));
  for (const std::string &top : tops) {
    if (!fs::exists(root / top))
      continue;
    for (const auto &entry : fs::recursive_directory_iterator(root / top)) {
      if (!entry.is_regular_file() || !IsSource(entry.path()))
        continue;
      std::ifstream in(entry.path());
      std::string line;
      std::smatch m;
      while (std::getline(in, line)) {
        if (std::regex_search(line, m, kInclude))
          out.push_back(
              {fs::relative(entry.path(), root).generic_string(), m[1].str()});
      }
    }
  }
  return out;
}

} // namespace

TEST(Layers, EveryFolderHasItsPlace) {
  const fs::path root = VEK_SOURCE_DIR;
  for (const auto &include : ProjectIncludes(root))
    EXPECT_GE(LayerOf(include.file), 0) << include.file;
}

TEST(Layers, NoFolderIncludesAFolderAboveIt) {
  const fs::path root = VEK_SOURCE_DIR;
  std::vector<Include> includes = ProjectIncludes(root);
  ASSERT_GT(includes.size(), 100u);
  for (const auto &include : includes) {
    int from = LayerOf(include.file);
    int to = LayerOf(include.target);
    if (to < 0)
      continue; // a system or generated header
    EXPECT_LE(to, from) << include.file << " includes " << include.target
                        << " from a layer above it";
  }
}

TEST(Layers, TheCheckSeesAnUpwardInclude) {
  EXPECT_GT(LayerOf("codegen/x.h"), LayerOf("compcore/input/x.h"));
  EXPECT_LT(LayerOf("codegen/x.h"), LayerOf("frontend/x.h"));
  EXPECT_GT(LayerOf("asm/x.h"), LayerOf("image/x.h"));
  EXPECT_LT(LayerOf("asm/x.h"), LayerOf("compcore/libraries/x.h"));
  EXPECT_EQ(LayerOf("compcore/x.h"), -1);
  EXPECT_EQ(LayerOf("platformx/x.h"), -1);
}
