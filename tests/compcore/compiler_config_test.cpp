/*
 * Checks the reader and writer of the parameter file: the defaults, the line patterns and the
 * refusal of symbol capacities. A test writes a small file, reads it into the gCfg globals and
 * compares them, the text written back or the refusals. These globals outlive a test, so the
 * fixture restores the defaults by reading a path that does not exist.
 */
#include "driver/compiler_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "image/memory_map.h"
#include "support/addr24.h"

namespace {

namespace fs = std::filesystem;

class CompilerConfigTest : public testing::Test {
 protected:
  CompilerConfigTest() : path_(fs::temp_directory_path() / ("vek_cfg_" + std::to_string(getpid()) + ".cfg")) {}
  ~CompilerConfigTest() override {
    fs::remove(path_);
    ReadCompilerConfig("/nonexistent/vek.cfg");  // back to the defaults
  }
  void WriteFile(const std::string& text) { std::ofstream(path_) << text; }
  std::string ReadFile() {
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path path_;
};

// The rows mix number bases: ustk = 800 stands for 0x800, while sym = 4000 is decimal.
constexpr const char* kDefaultFile =
    "error = 1\nindex = 1\nptr   = 1\nstack = 0\nsize  = 0\nwarn  = 2\nlit   = 15000\nmac   = 0\n"
    "sym   = 4000\nustk  = 800\nastk  = d0\nheap  = 0\nfree  = 0\nlogr  = 2\nlogx  = e\nlogxs = 600\n"
    "logrs = a00\nroms  = 2\nrome  = f\nromx  = b\nromg  = 0\nramcfg= 1\nrams  = 80\nrame  = a0\nramx  = c\n"
    "ramg  = 0\nromc  = 0\ntcprot= 1\ntcdmtn= 1\ntcptr = 1\ncchexf= 0\nccsvrm= 0\n";

TEST_F(CompilerConfigTest, MissingFileGivesTheDefaultFileByteForByte) {
  EXPECT_EQ(ReadCompilerConfig(path_.c_str()), 0);
  WriteCompilerConfig(path_.c_str());
  EXPECT_EQ(ReadFile(), kDefaultFile);
}

// ptr=5 matches without blanks, and the unknown key does not keep sym after it from being read.
// logxs must not be taken for logx, which keeps its default 0xe.
TEST_F(CompilerConfigTest, LinesAreReadWithTheRowPatterns) {
  WriteFile("ptr=5\nwarn = 1\nramcfg = 7\nlogxs = 700\nustk  = 1000\nbogus = 3\nsym   = 6000\n");
  ReadCompilerConfig(path_.c_str());
  EXPECT_EQ(gCfgPtr, 5);
  EXPECT_EQ(gCfgWarn, 1);
  EXPECT_EQ(gCfgRamcfg, 1);  // a blank before '=' where the key fills six places does not match
  EXPECT_EQ(gCfgLogxs, 0x700);
  EXPECT_EQ(gCfgLogx, 0xe);
  EXPECT_EQ(gCfgUstk, 0x1000);
  EXPECT_EQ(gCfgSym, 6000);
  EXPECT_EQ(gCfgIndex, 1);
  WriteCompilerConfig(path_.c_str());
  std::string written = ReadFile();
  EXPECT_NE(written.find("logxs = 700\n"), std::string::npos);
  EXPECT_NE(written.find("ustk  = 1000\n"), std::string::npos);
  // The writer puts out all 32 rows, not only those the file had.
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 32);
}

TEST_F(CompilerConfigTest, AKeyAloneEndsTheSearchForThatLine) {
  WriteFile("warn\r\nsize = 1\r\n");
  ReadCompilerConfig(path_.c_str());
  // A key without a value leaves the default, and reading goes on with the next line.
  EXPECT_EQ(gCfgWarn, 2);
  EXPECT_EQ(gCfgSize, 1);  // a CR before the newline is blank space to the pattern
}

// The value is kept in 16 signed bits, so 40000 is refused as 40000 - 65536 = -25536. The pair 127
// and 128 marks the lowest capacity accepted.
TEST_F(CompilerConfigTest, SymbolCapacityTheTablesCannotUseIsRefused) {
  const struct {
    const char* line;
    int refused;
  } cases[] = {{"sym = 0\n", 0}, {"sym = 40000\n", -25536}, {"sym = -5\n", -5}, {"sym = 127\n", 127}};
  for (const auto& c : cases) {
    WriteFile(c.line);
    ReadCompilerConfig(path_.c_str());
    EXPECT_EQ(gCfgSym, 4000) << c.line;
    std::vector<ConfigRefusal> refusals = TakeConfigRefusals();
    ASSERT_EQ(refusals.size(), 1u) << c.line;
    EXPECT_EQ(refusals[0].key, "sym");
    EXPECT_EQ(refusals[0].value, c.refused);
    // Taking the refusals empties the list, so one file's refusal cannot show up in the next case.
    EXPECT_TRUE(TakeConfigRefusals().empty());
  }
  WriteFile("sym = 128\n");
  ReadCompilerConfig(path_.c_str());
  EXPECT_EQ(gCfgSym, 128);
  EXPECT_TRUE(TakeConfigRefusals().empty());
}

}  // namespace
