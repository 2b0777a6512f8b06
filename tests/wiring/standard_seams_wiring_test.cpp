// Every seam through which a lower layer asks a higher one has the system's
// own answer from start-up, and a reset of the session keeps it.
#include <gtest/gtest.h>

#include "asm/asm_names.h"
#include "asm/asm_names_memory.h"
#include "asm/assembler_host.h"
#include "codegen/asm_names_compiler.h"
#include "codegen/compiler_assembler_host.h"
#include "codegen/compiler_image_hooks.h"
#include "compcore/input/seam_directive_handlers.h"
#include "compcore/input/seam_front_end.h"
#include "compcore/libraries/library_diagnostics.h"
#include "compcore/libraries/library_host.h"
#include "compcore/libraries/library_input_seam.h"
#include "compcore/project/project_seams.h"
#include "driver/compile_entry.h"
#include "driver/library_compiler_hooks.h"
#include "driver/memory_layout.h"
#include "driver/project_default_seams.h"
#include "frontend/compiler_origin_line.h"
#include "frontend/directive_handlers.h"
#include "frontend/front_end_compiler.h"
#include "frontend/seam_compile_entry.h"
#include "image/image_hooks.h"
#include "image/memory_map.h"
#include "image/origin_line.h"
#include "support/session_reset.h"

namespace {

// Most seams are compared by address, so a second object of the right type would not pass.
void ExpectStandardAnswers() {
  EXPECT_EQ(&ImageHost(), &CompilerImageHost());
  EXPECT_EQ(&GetMemoryLayoutHost(), &CompilerMemoryLayout());
  EXPECT_EQ(&GetOriginLine(), &CompilerOriginLine());
  EXPECT_EQ(&AsmHost(), &CompilerAsmHost());
  EXPECT_EQ(&AsmNames(), &CompilerAsmNameTable());
  EXPECT_EQ(&LibLink(), &CompilerLinkHooks());
  EXPECT_EQ(&LibDiag(), &CompilerLibDiagnostics());
  EXPECT_EQ(&LibHost(), &AppLibHost());
  // The front end and the directive handlers are checked by type alone; an object of a derived
  // class would pass as well.
  EXPECT_NE(dynamic_cast<CompilerFrontEnd*>(&FrontEnd()), nullptr);
  EXPECT_NE(dynamic_cast<CompilerDirectiveHandlers*>(&Directives()), nullptr);
  EXPECT_EQ(&ProjectCompiler(), &DefaultProjectCompiler());
  EXPECT_EQ(&ProjectLink(), &DefaultProjectLink());
  EXPECT_EQ(&ProjectShellSeam(), &DefaultProjectShell());
  EXPECT_EQ(&CompileEntry(), &CompilerEntry());
}

// The reset comes first so that a host installed by an earlier test in the same process cannot
// decide the result.
TEST(StandardSeams, EverySeamHasTheSystemsAnswer) {
  ResetCompileSession();
  ExpectStandardAnswers();
}

// Does nothing when called; the test below needs only an object whose address differs from that of
// CompilerEntry().
class QuietCompileEntry final : public CompileEntryHost {
 public:
  void SetRebuildNeeded(u8) override {}
  void SetConfiguredRamSegment(u8) override {}
};

// Both replacements are locals installed by address, so the reset must drop them before the test
// returns, or the seams would point at dead objects.
TEST(StandardSeams, TheSessionResetPutsTheStandardAnswersBack) {
  QuietCompileEntry entry;
  MemoryAsmNames names;
  SetCompileEntryHost(&entry);
  SetAsmNameTable(&names);
  // Shows that the replacements took hold; without this the final check would pass even if the
  // setters did nothing.
  EXPECT_EQ(&CompileEntry(), &entry);
  EXPECT_EQ(&AsmNames(), &names);
  ResetCompileSession();
  ExpectStandardAnswers();
}

}  // namespace
