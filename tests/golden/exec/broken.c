/* A compile error: exit status 1 with the diagnostics. */
int x = ;
