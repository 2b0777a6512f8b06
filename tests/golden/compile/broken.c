/* A compile error: exit status 1 with the diagnostics, no image. */
int x = ;
