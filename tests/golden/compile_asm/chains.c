/* Chains: #makechain declares one, #funcchain adds a function to it. */
#makechain mychain
#funcchain mychain chained
#makechain
#funcchain mychain
int x;
