/* A lone name without type or semicolon, not a complete declaration. */
x
