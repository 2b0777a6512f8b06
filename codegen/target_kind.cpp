/*
 * The compile targets the Quendle processor until another kind is stored.
 */
#include "codegen/target_kind.h"

i16 gTargetCpuKind = kCpuQuendle;
