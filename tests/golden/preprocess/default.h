/* The library every program compile uses. */
int default_h_loaded;
