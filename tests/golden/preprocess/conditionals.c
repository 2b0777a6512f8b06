/* LEVEL is 2, so level_high and nested_ok survive; the skipped HIDDEN defines nothing. */
#define LEVEL 2
#if LEVEL > 1
level_high();
#elif LEVEL > 0
level_low();
#else
level_none();
#endif
#ifdef LEVEL
#ifndef MISSING
nested_ok();
#else
nested_bad();
#endif
#endif
#if 0
#error never reported
#define HIDDEN 1
#endif
#ifdef HIDDEN
hidden();
#endif
# if 0
#endif
#else
#ifdef(
