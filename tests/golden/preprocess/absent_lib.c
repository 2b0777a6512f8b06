/* The library file named by --lib does not exist. */
int x;
