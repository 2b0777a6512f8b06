/* Refused: #if takes no defined (neither defined(NAME) nor defined NAME) and
   no undefined name (C takes it as 0). Write #ifdef NAME and #ifndef NAME,
   and define each name an #if tests. */
#define FAST 1

#if defined(FAST)
int speed;
#endif

#if defined FAST
int rate;
#endif

#if SLOW
int delay;
#endif

main()
{
   printf("compiled\n");
}
