// C statements written on assembly lines: "c x = 1;" inside "#asm".
#pragma once

// Turns the rest of the current line, from the cursor, into a compound
// statement: '{' before it and '}' behind it, each with a source position
// (the '}' at the column after the line's last character).
void WrapAsmCStatement();

// Compiles the rest of the current line from rest (a position in it, behind
// the word "c") as one statement, confined to the line, in the frame of the
// function being compiled (only global names at the top level). The
// assembler calls it through its hook while the block compiler runs.
void CompileAsmCStatement(const char* rest);
