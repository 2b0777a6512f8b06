// A lower layer of the probe that calls up into the higher one.
int ProbeHigh();

int ProbeLow() { return ProbeHigh() + 1; }
