/* Reads ROM, CC_VER and TARGETCPU with no definition of its own. */
int rom = ROM;
int version = CC_VER;
#if TARGETCPU == QNK
quendle_bios();
#endif
