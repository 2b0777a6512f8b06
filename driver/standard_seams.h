// The standard answers of the seams through which the lower layers ask the
// compiler above them: the image's hooks, memory layout and origin line
// reader, the assembler's code generator and names, the library index's link
// hooks, diagnostics and host, the preprocessor's front end and directive
// handlers, the project's options, link settings and shell, the directive
// handlers' compile entry. Every program has them set before main
// (driver/startup); a test may install other answers for a while.
#pragma once

void InstallStandardSeams();
