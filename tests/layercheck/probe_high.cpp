// The higher layer of the probe: it calls down, as it may.
int ProbeLow();

int ProbeHigh() { return 1; }
int ProbeBoth() { return ProbeLow(); }
