/* Array initialisers: padding, open arrays, nesting, trailing commas. */
const int t[4] = { 1, 2 };
const int w[4] = { 1, 2, };
const int open[] = { 5, 6, 7 };
const char bytes[3] = { 1, 2, 3 };
const int grid[2][3] = { { 1, 2, 3 }, { 4, 5, 6 } };
const int flat[2][2] = { 1, 2, 3, 4 };
const int partial[2][2] = { { 9 } };
const long longs[2] = { 1, -1 };
