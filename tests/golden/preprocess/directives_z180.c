/* On the Z180 the Quendle origin directives are ordinary lines for the compiler; #corg, its own, is not obsolete. */
#define ORG 0x1000
#rcodorg rootcode 0 ORG apply
#xcodorg xmemcode 0 ORG
#corg ORG
#pragma Zilog180 CompileBIOS CompileProgram
