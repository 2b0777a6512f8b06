/* A single word of plain text, with no C in it. */
one
