/*
 * Connects the lower layers to the compiler above them by registering the address of one
 * implementation for each seam. Nothing is compiled here; the objects do their work later, when a
 * layer calls through its seam. Since only addresses are handed over, each object has to outlive
 * the use of its seam.
 */
#include "driver/standard_seams.h"

#include "asm/asm_names.h"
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

void InstallStandardSeams() {
  SetStandardImageHooks(&CompilerImageHost());
  SetStandardMemoryLayoutHost(&CompilerMemoryLayout());
  SetStandardOriginLine(&CompilerOriginLine());
  SetStandardAssemblerHost(&CompilerAsmHost());
  SetStandardAsmNameTable(&CompilerAsmNameTable());
  SetStandardLibraryLinkHooks(&CompilerLinkHooks());
  SetStandardLibraryDiagnostics(&CompilerLibDiagnostics());
  SetStandardLibraryHost(&AppLibHost());
  // Static, so that the addresses registered below stay valid after this function returns; a
  // second call registers the same two objects again.
  static CompilerFrontEnd frontEnd;
  static CompilerDirectiveHandlers directives;
  SetStandardFrontEndServices(&frontEnd);
  SetStandardDirectiveHandlers(&directives);
  ProjectSeams project;
  project.compiler = &DefaultProjectCompiler();
  project.link = &DefaultProjectLink();
  project.shell = &DefaultProjectShell();
  SetStandardProjectSeams(project);
  SetStandardCompileEntryHost(&CompilerEntry());
}
