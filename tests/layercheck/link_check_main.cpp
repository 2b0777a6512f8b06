// The entry of a layer's link check: the program is never run; linking it
// with the whole archive of the layer is the check.
int main() { return 0; }
