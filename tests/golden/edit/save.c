/* Two lines of plain text rather than C statements. */
one
two
