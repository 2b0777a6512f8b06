/* Three different words, one to a line, so a line is recognisable wherever it ends up. */
alpha
beta
gamma
